// The DIB decoder: parses the headers, checks every size and offset against the bytes it was
// given, and converts the pixel data (1, 4, 8, 16, 24, 32 bits per pixel, RLE4, RLE8) into
// packed R,G,B rows, bottom row first.
#include "render/dib_decoder.h"

#include <stdlib.h>
#include <string.h>

namespace {

const uint8_t kFileType[2] = {'B', 'M'};  // the first two bytes of a file with a file header
const size_t kFileHeaderBytes = 14;
const size_t kPixelOffsetField = 10;  // file header: 32-bit offset of the pixel data

// Bitmap header fields, by byte offset from the start of the header. The core header has
// 16-bit width and height; the information header has 32-bit ones and more fields.
const size_t kHeaderSizeField = 0;
const size_t kCoreWidthField = 4;
const size_t kCoreHeightField = 6;
const size_t kCoreBitsPerPixelField = 10;
const size_t kInfoWidthField = 4;
const size_t kInfoHeightField = 8;
const size_t kInfoBitsPerPixelField = 14;
const size_t kInfoCompressionField = 16;
const size_t kInfoColoursUsedField = 32;

const uint32_t kCoreHeaderBytes = 12;
const uint32_t kInfoHeaderBytes = 40;
const uint32_t kCoreEntryBytes = 3;  // colour table entry: B,G,R
const uint32_t kInfoEntryBytes = 4;  // colour table entry: B,G,R,reserved

const uint32_t kCompressionNone = 0;
const uint32_t kCompressionRle8 = 1;
const uint32_t kCompressionRle4 = 2;

// RLE escape codes, the byte after a zero count.
const uint8_t kRleEndOfLine = 0;
const uint8_t kRleEndOfBitmap = 1;
const uint8_t kRleDelta = 2;

const int kMaxPaletteEntries = 256;

struct DibLayout {
  int32_t width;                           // pixels
  int32_t height;                          // pixels, > 0: rows stored bottom row first
  uint32_t bitsPerPixel;                   // 1, 4, 8, 16, 24 or 32
  uint32_t compression;                    // kCompressionNone, kCompressionRle8 or kCompressionRle4
  uint8_t palette[kMaxPaletteEntries][3];  // R,G,B; entries the file does not give are black
  const uint8_t* data;                     // the pixel data, up to the end of the file
  size_t dataSize;                         // bytes
};

// What the bitmap header says, before any of it is checked against the file.
struct DibHeader {
  size_t start;          // byte offset of the bitmap header in the file
  uint32_t bytes;        // kCoreHeaderBytes or kInfoHeaderBytes
  uint32_t coloursUsed;  // 0: as many as the depth has
  uint32_t entryBytes;   // kCoreEntryBytes or kInfoEntryBytes
  bool hasFileHeader;    // "BM": the pixel data's offset is in the file header
};

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t ReadU32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

bool IsAcceptedEncoding(uint32_t bitsPerPixel, uint32_t compression) {
  switch (compression) {
    case kCompressionNone:
      return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 16 ||
             bitsPerPixel == 24 || bitsPerPixel == 32;
    case kCompressionRle8:
      return bitsPerPixel == 8;
    case kCompressionRle4:
      return bitsPerPixel == 4;
    default:  // bit fields, embedded JPEG or PNG, and anything unknown
      return false;
  }
}

// Finds the bitmap header and reads its size, dimensions, depth and compression.
DibFailure ReadHeader(const uint8_t* bytes, size_t size, DibHeader* header, DibLayout* layout) {
  if (size == 0) return DibFailure::kCannotRead;
  header->hasFileHeader = size >= 2 && memcmp(bytes, kFileType, 2) == 0;
  header->start = header->hasFileHeader ? kFileHeaderBytes : 0;
  if (size < header->start + 4) return DibFailure::kUnknownFormat;
  const uint8_t* h = bytes + header->start;
  header->bytes = ReadU32(h + kHeaderSizeField);
  if (header->bytes != kCoreHeaderBytes && header->bytes != kInfoHeaderBytes) {
    return DibFailure::kUnknownFormat;
  }
  if (size - header->start < header->bytes) return DibFailure::kUnknownFormat;
  if (header->bytes == kCoreHeaderBytes) {
    layout->width = ReadU16(h + kCoreWidthField);
    layout->height = ReadU16(h + kCoreHeightField);
    layout->bitsPerPixel = ReadU16(h + kCoreBitsPerPixelField);
    layout->compression = kCompressionNone;
    header->coloursUsed = 0;
    header->entryBytes = kCoreEntryBytes;
  } else {
    layout->width = static_cast<int32_t>(ReadU32(h + kInfoWidthField));
    layout->height = static_cast<int32_t>(ReadU32(h + kInfoHeightField));
    layout->bitsPerPixel = ReadU16(h + kInfoBitsPerPixelField);
    layout->compression = ReadU32(h + kInfoCompressionField);
    header->coloursUsed = ReadU32(h + kInfoColoursUsedField);
    header->entryBytes = kInfoEntryBytes;
  }
  return DibFailure::kNone;
}

// Refuses what cannot be decoded at all, and a pixel block over the bound.
DibFailure CheckImage(const DibLayout& layout) {
  if (!IsAcceptedEncoding(layout.bitsPerPixel, layout.compression)) {
    return DibFailure::kConversion;
  }
  // Top-down files (negative height) are not supported, and an empty image is no image.
  if (layout.width <= 0 || layout.height <= 0) return DibFailure::kConversion;
  if (uint64_t{3} * static_cast<uint64_t>(layout.width) * static_cast<uint64_t>(layout.height) >
      kMaxDibPixelBytes) {
    return DibFailure::kOutOfMemory;
  }
  return DibFailure::kNone;
}

// Reads the colour table and locates the pixel data behind it.
DibFailure ReadColoursAndData(const uint8_t* bytes, size_t size, const DibHeader& header,
                              DibLayout* layout) {
  // Depths up to 8 bits look colours up; deeper ones may carry a table they do not use.
  uint64_t tableEntries = header.coloursUsed;
  uint64_t paletteEntries = 0;
  if (layout->bitsPerPixel <= 8) {
    const uint32_t maxEntries = 1u << layout->bitsPerPixel;
    if (header.coloursUsed > maxEntries) return DibFailure::kConversion;
    if (header.coloursUsed == 0) tableEntries = maxEntries;
    paletteEntries = tableEntries;
  }
  const uint64_t tableStart = header.start + header.bytes;
  const uint64_t paletteEnd = tableStart + paletteEntries * header.entryBytes;
  if (paletteEnd > size) return DibFailure::kConversion;
  memset(layout->palette, 0, sizeof layout->palette);
  for (uint64_t i = 0; i < paletteEntries; ++i) {
    const uint8_t* entry = bytes + tableStart + i * header.entryBytes;  // B,G,R[,reserved]
    layout->palette[i][0] = entry[2];
    layout->palette[i][1] = entry[1];
    layout->palette[i][2] = entry[0];
  }
  const uint64_t tableEnd = tableStart + tableEntries * header.entryBytes;
  const uint64_t dataStart = header.hasFileHeader ? ReadU32(bytes + kPixelOffsetField) : tableEnd;
  if (dataStart < paletteEnd || dataStart > size) return DibFailure::kConversion;
  layout->data = bytes + dataStart;
  layout->dataSize = size - static_cast<size_t>(dataStart);
  return DibFailure::kNone;
}

uint64_t RowBits(const DibLayout& layout) {
  return static_cast<uint64_t>(layout.width) * layout.bitsPerPixel;
}

uint64_t RowStride(const DibLayout& layout) { return (RowBits(layout) + 31) / 32 * 4; }

// Whether every row of an uncompressed image is in the file. The last row's padding may be
// missing; its pixels may not.
bool HoldsEveryRow(const DibLayout& layout) {
  const uint64_t needed = RowStride(layout) * (layout.height - 1) + (RowBits(layout) + 7) / 8;
  return needed <= layout.dataSize;
}

// Reads the headers and the colour table, locates the pixel data, and refuses an
// uncompressed image whose rows the file cannot hold, all before any pixel block exists.
DibFailure ParseLayout(const uint8_t* bytes, size_t size, DibLayout* layout) {
  DibHeader header;
  DibFailure failure = ReadHeader(bytes, size, &header, layout);
  if (failure == DibFailure::kNone) failure = CheckImage(*layout);
  if (failure == DibFailure::kNone) failure = ReadColoursAndData(bytes, size, header, layout);
  if (failure != DibFailure::kNone) return failure;
  if (layout->compression == kCompressionNone && !HoldsEveryRow(*layout)) {
    return DibFailure::kConversion;
  }
  return DibFailure::kNone;
}

uint8_t Expand5Bits(unsigned v) { return static_cast<uint8_t>(v << 3 | v >> 2); }

// Converts one uncompressed row of width pixels from src into packed R,G,B at dst.
void ConvertRow(const DibLayout& layout, const uint8_t* src, uint8_t* dst) {
  const int32_t width = layout.width;
  switch (layout.bitsPerPixel) {
    case 1:
      for (int32_t x = 0; x < width; ++x, dst += 3) {
        memcpy(dst, layout.palette[src[x >> 3] >> (7 - (x & 7)) & 1], 3);
      }
      break;
    case 4:
      for (int32_t x = 0; x < width; ++x, dst += 3) {
        const uint8_t pair = src[x >> 1];
        memcpy(dst, layout.palette[x & 1 ? pair & 0x0F : pair >> 4], 3);
      }
      break;
    case 8:
      for (int32_t x = 0; x < width; ++x, dst += 3) memcpy(dst, layout.palette[src[x]], 3);
      break;
    case 16:  // x5-5-5, little-endian
      for (int32_t x = 0; x < width; ++x, src += 2, dst += 3) {
        const unsigned v = ReadU16(src);
        dst[0] = Expand5Bits(v >> 10 & 0x1F);
        dst[1] = Expand5Bits(v >> 5 & 0x1F);
        dst[2] = Expand5Bits(v & 0x1F);
      }
      break;
    default:  // 24 and 32: B,G,R[,ignored]
      const int step = static_cast<int>(layout.bitsPerPixel / 8);
      for (int32_t x = 0; x < width; ++x, src += step, dst += 3) {
        dst[0] = src[2];
        dst[1] = src[1];
        dst[2] = src[0];
      }
      break;
  }
}

// Every row is in the file: ParseLayout has checked.
void DecodeUncompressed(const DibLayout& layout, uint8_t* pixels) {
  const uint64_t stride = RowStride(layout);
  const size_t rowBytes = static_cast<size_t>(layout.width) * 3;
  for (int32_t y = 0; y < layout.height; ++y) {
    ConvertRow(layout, layout.data + y * stride, pixels + y * rowBytes);
  }
}

// Where a run-length stream has got to: its next code, and the pixel that code writes first.
// x runs from 0 to width (past the row's last pixel), y from 0 to height (past the last row).
struct RleCursor {
  const uint8_t* next;
  const uint8_t* end;  // of the file
  int32_t x;
  int32_t y;
};

// How many of n pixels from the cursor on are inside the row; the rest are clipped, as
// GDI clips them (a run never wraps into the next row).
int PixelsInRow(const DibLayout& layout, const RleCursor& at, int n) {
  return n < layout.width - at.x ? n : layout.width - at.x;
}

uint8_t* PixelAt(const DibLayout& layout, uint8_t* pixels, const RleCursor& at) {
  return pixels + (static_cast<size_t>(at.y) * layout.width + at.x) * 3;
}

// An encoded run: count pixels of the colour in colours; RLE4 alternates its two nibbles.
void PaintEncodedRun(const DibLayout& layout, uint8_t* pixels, RleCursor* at, int count,
                     uint8_t colours) {
  const int n = PixelsInRow(layout, *at, count);
  uint8_t* dst = PixelAt(layout, pixels, *at);
  const bool nibbles = layout.compression == kCompressionRle4;
  const uint8_t first = nibbles ? colours >> 4 : colours;
  const uint8_t second = nibbles ? colours & 0x0F : colours;
  for (int i = 0; i < n; ++i, dst += 3) memcpy(dst, layout.palette[i & 1 ? second : first], 3);
  at->x += n;
}

// An absolute run: count pixels stored as they are (RLE4: two a byte), padded to a 16-bit
// boundary. Its bytes are consumed in full even where its pixels are clipped. False when the
// file ends inside the run.
bool PaintAbsoluteRun(const DibLayout& layout, uint8_t* pixels, RleCursor* at, int count) {
  const bool nibbles = layout.compression == kCompressionRle4;
  const ptrdiff_t runBytes = nibbles ? (count + 1) / 2 : count;
  const ptrdiff_t left = at->end - at->next;
  if (left < runBytes) return false;
  const uint8_t* run = at->next;
  const int n = PixelsInRow(layout, *at, count);
  uint8_t* dst = PixelAt(layout, pixels, *at);
  for (int i = 0; i < n; ++i, dst += 3) {
    const uint8_t index = !nibbles ? run[i] : i & 1 ? run[i >> 1] & 0x0F : run[i >> 1] >> 4;
    memcpy(dst, layout.palette[index], 3);
  }
  at->x += n;
  const ptrdiff_t padded = runBytes + (runBytes & 1);
  at->next += padded < left ? padded : left;  // a missing pad byte just ends the stream
  return true;
}

// A delta: right and up by the next two bytes, stopping at the row's end. False when the
// file ends inside the code.
bool MoveByDelta(const DibLayout& layout, RleCursor* at) {
  if (at->end - at->next < 2) return false;
  const int right = at->next[0];
  const int up = at->next[1];
  at->next += 2;
  at->x += PixelsInRow(layout, *at, right);
  at->y += up < layout.height - at->y ? up : layout.height - at->y;
  return true;
}

// Run-length encoded pixels, decoded as GDI decodes them. Pixels the stream never reaches
// (skipped by a delta, an end of line or the end of the bitmap, or left when the file ends)
// stay black. Runs and deltas are clipped at the row's end; an end of line or a delta that
// leaves the last row, an end of the bitmap, and the end of the file all end the decoding.
// Mended: such streams, which GDI decodes, were refused as damaged.
void DecodeRunLength(const DibLayout& layout, uint8_t* pixels) {
  RleCursor at = {layout.data, layout.data + layout.dataSize, 0, 0};
  while (at.y < layout.height && at.end - at.next >= 2) {
    const uint8_t count = at.next[0];
    const uint8_t code = at.next[1];
    at.next += 2;
    if (count > 0) {
      PaintEncodedRun(layout, pixels, &at, count, code);
    } else if (code == kRleEndOfLine) {
      at.x = 0;
      ++at.y;
    } else if (code == kRleEndOfBitmap) {
      return;
    } else if (code == kRleDelta) {
      if (!MoveByDelta(layout, &at)) return;
    } else if (!PaintAbsoluteRun(layout, pixels, &at, code)) {
      return;
    }
  }
}

}  // namespace

ImageRGB* DecodeDib(const uint8_t* bytes, size_t size, DibFailure* failure) {
  DibLayout layout;
  *failure = ParseLayout(bytes, size, &layout);
  if (*failure != DibFailure::kNone) return nullptr;

  ImageRGB* image = static_cast<ImageRGB*>(malloc(sizeof(ImageRGB)));
  if (!image) {
    *failure = DibFailure::kOutOfMemory;
    return nullptr;
  }
  image->width = layout.width;
  image->height = layout.height;
  const size_t pixelBytes = static_cast<size_t>(layout.width) * layout.height * 3;
  const bool runLength = layout.compression != kCompressionNone;
  // Run-length streams may skip pixels, which must then read as black.
  image->pixels = static_cast<uint8_t*>(runLength ? calloc(pixelBytes, 1) : malloc(pixelBytes));
  if (!image->pixels) {
    FreeImageRGB(image);
    *failure = DibFailure::kOutOfMemory;
    return nullptr;
  }
  if (runLength) {
    DecodeRunLength(layout, image->pixels);
  } else {
    DecodeUncompressed(layout, image->pixels);
  }
  return image;
}

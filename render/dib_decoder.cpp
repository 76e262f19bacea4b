// The DIB decoder: parses the headers, checks every size and offset against the bytes it was
// given, and converts the pixel data (1, 4, 8, 16, 24, 32 bits per pixel, RLE4, RLE8) into
// packed R,G,B rows, bottom row first. Anything it cannot do safely it refuses.
#include "render/dib_decoder.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const size_t kFileHeaderBytes = 14;
const size_t kPixelOffsetField = 10;  // byte of the file header holding the pixel data offset
const uint32_t kCoreHeaderBytes = 12;
const uint32_t kInfoHeaderBytes = 40;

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

// Reads the headers and the colour table and locates the pixel data.
DibFailure ParseLayout(const uint8_t* bytes, size_t size, DibLayout* layout) {
  if (size == 0) return DibFailure::kCannotRead;
  const bool hasFileHeader = size >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
  const size_t headerStart = hasFileHeader ? kFileHeaderBytes : 0;
  if (size < headerStart + 4) return DibFailure::kUnknownFormat;
  const uint32_t headerBytes = ReadU32(bytes + headerStart);
  if (headerBytes != kCoreHeaderBytes && headerBytes != kInfoHeaderBytes) {
    return DibFailure::kUnknownFormat;
  }
  if (size - headerStart < headerBytes) return DibFailure::kUnknownFormat;

  const uint8_t* header = bytes + headerStart;
  uint32_t coloursUsed = 0;
  uint32_t paletteEntryBytes = 0;
  if (headerBytes == kCoreHeaderBytes) {
    layout->width = ReadU16(header + 4);
    layout->height = ReadU16(header + 6);
    layout->bitsPerPixel = ReadU16(header + 10);
    layout->compression = kCompressionNone;
    paletteEntryBytes = 3;
  } else {
    layout->width = static_cast<int32_t>(ReadU32(header + 4));
    layout->height = static_cast<int32_t>(ReadU32(header + 8));
    layout->bitsPerPixel = ReadU16(header + 14);
    layout->compression = ReadU32(header + 16);
    coloursUsed = ReadU32(header + 32);
    paletteEntryBytes = 4;
  }
  if (!IsAcceptedEncoding(layout->bitsPerPixel, layout->compression)) {
    return DibFailure::kConversion;
  }
  // Top-down files (negative height) are not supported, and an empty image is no image.
  if (layout->width <= 0 || layout->height <= 0) return DibFailure::kConversion;
  if (uint64_t{3} * static_cast<uint64_t>(layout->width) * static_cast<uint64_t>(layout->height) >
      kMaxDibPixelBytes) {
    return DibFailure::kOutOfMemory;
  }

  // Depths up to 8 bits look colours up; deeper ones may carry a table they do not use.
  uint64_t tableEntries = coloursUsed;
  uint64_t paletteEntries = 0;
  if (layout->bitsPerPixel <= 8) {
    const uint32_t maxEntries = 1u << layout->bitsPerPixel;
    if (coloursUsed > maxEntries) return DibFailure::kConversion;
    if (coloursUsed == 0) tableEntries = maxEntries;
    paletteEntries = tableEntries;
  }
  const uint64_t tableStart = headerStart + headerBytes;
  const uint64_t paletteEnd = tableStart + paletteEntries * paletteEntryBytes;
  const uint64_t tableEnd = tableStart + tableEntries * paletteEntryBytes;
  if (paletteEnd > size) return DibFailure::kConversion;
  memset(layout->palette, 0, sizeof layout->palette);
  for (uint64_t i = 0; i < paletteEntries; ++i) {
    const uint8_t* entry = bytes + tableStart + i * paletteEntryBytes;  // B,G,R[,reserved]
    layout->palette[i][0] = entry[2];
    layout->palette[i][1] = entry[1];
    layout->palette[i][2] = entry[0];
  }

  const uint64_t dataStart = hasFileHeader ? ReadU32(bytes + kPixelOffsetField) : tableEnd;
  if (dataStart < paletteEnd || dataStart > size) return DibFailure::kConversion;
  layout->data = bytes + dataStart;
  layout->dataSize = size - static_cast<size_t>(dataStart);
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

DibFailure DecodeUncompressed(const DibLayout& layout, uint8_t* pixels) {
  const uint64_t bitsPerRow = static_cast<uint64_t>(layout.width) * layout.bitsPerPixel;
  const uint64_t stride = (bitsPerRow + 31) / 32 * 4;  // rows are padded to 4 bytes
  // The last row's padding may be missing; its pixels may not.
  const uint64_t needed = stride * (layout.height - 1) + (bitsPerRow + 7) / 8;
  if (needed > layout.dataSize) return DibFailure::kConversion;
  const size_t rowBytes = static_cast<size_t>(layout.width) * 3;
  for (int32_t y = 0; y < layout.height; ++y) {
    ConvertRow(layout, layout.data + y * stride, pixels + y * rowBytes);
  }
  return DibFailure::kNone;
}

// Colour index of pixel i of a run stored as it is; RLE4 holds two pixels in each byte.
uint8_t StoredIndex(const uint8_t* run, int i, bool nibbles) {
  if (!nibbles) return run[i];
  const uint8_t pair = run[i >> 1];
  return i & 1 ? pair & 0x0F : pair >> 4;
}

// Colour index of pixel i of a repeated run: RLE4 alternates the two nibbles of its byte.
uint8_t RepeatedIndex(uint8_t colours, int i, bool nibbles) {
  if (!nibbles) return colours;
  return i & 1 ? colours & 0x0F : colours >> 4;
}

// Run-length encoded pixels. Pixels the stream skips (delta, end of line, end of bitmap)
// stay black. A run or move past the end of a row or past the last row, and a stream that
// stops before the image is complete, are refused.
DibFailure DecodeRunLength(const DibLayout& layout, uint8_t* pixels) {
  const bool nibbles = layout.compression == kCompressionRle4;
  const int32_t width = layout.width;
  const int32_t height = layout.height;
  const uint8_t* p = layout.data;
  const uint8_t* const end = layout.data + layout.dataSize;
  int32_t x = 0;
  int32_t y = 0;
  while (end - p >= 2) {
    const uint8_t count = p[0];
    const uint8_t code = p[1];
    p += 2;
    const uint8_t* run = nullptr;  // an absolute run's pixels, as stored
    int runLength = 0;             // pixels
    if (count > 0) {               // count pixels repeating the colour(s) in code
      runLength = count;
    } else if (code == kRleEndOfLine) {
      if (y >= height) return DibFailure::kConversion;
      x = 0;
      ++y;
      continue;
    } else if (code == kRleEndOfBitmap) {
      return DibFailure::kNone;
    } else if (code == kRleDelta) {
      if (end - p < 2) return DibFailure::kConversion;
      if (p[0] > width - x || p[1] > height - y) return DibFailure::kConversion;
      x += p[0];
      y += p[1];
      p += 2;
      continue;
    } else {  // absolute run: code pixels stored as they are, padded to a 16-bit boundary
      const ptrdiff_t runBytes = nibbles ? (code + 1) / 2 : code;
      if (end - p < runBytes) return DibFailure::kConversion;
      run = p;
      runLength = code;
      p += runBytes + (runBytes & 1 && end - p > runBytes ? 1 : 0);
    }
    if (y >= height || runLength > width - x) return DibFailure::kConversion;
    uint8_t* dst = pixels + (static_cast<size_t>(y) * width + x) * 3;
    for (int i = 0; i < runLength; ++i, dst += 3) {
      const uint8_t index = run ? StoredIndex(run, i, nibbles) : RepeatedIndex(code, i, nibbles);
      memcpy(dst, layout.palette[index], 3);
    }
    x += runLength;
  }
  return y >= height ? DibFailure::kNone : DibFailure::kConversion;
}

void FreeImage(ImageRGB* image) {
  free(image->pixels);
  free(image);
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
    FreeImage(image);
    *failure = DibFailure::kOutOfMemory;
    return nullptr;
  }
  *failure = runLength ? DecodeRunLength(layout, image->pixels)
                       : DecodeUncompressed(layout, image->pixels);
  if (*failure != DibFailure::kNone) {
    FreeImage(image);
    return nullptr;
  }
  return image;
}

std::string DibFailureMessage(DibFailure failure, const char* path) {
  switch (failure) {
    case DibFailure::kNone:
      return std::string();
    case DibFailure::kCannotRead: {
      // The path is an argument, never part of the format.
      const char* const format = "Failed to open DIB file %s.\n";
      const char* const shownPath = path ? path : "";
      const int length = snprintf(nullptr, 0, format, shownPath);
      if (length < 0) return std::string();
      std::string text(static_cast<size_t>(length), '\0');
      snprintf(&text[0], text.size() + 1, format, shownPath);
      return text;
    }
    case DibFailure::kUnknownFormat:
      return "Unknown DIB file format.";
    case DibFailure::kOutOfMemory:
      return "Out of memory.";
    case DibFailure::kConversion:
      break;
  }
  return "Image file conversion error.";
}

// BMP files built in memory: the writer and the sample files with their expected pixels.
#include "tests/support/dib_fixtures.h"

#include <utility>

namespace {

const size_t kFileHeaderBytes = 14;

void PutU16(Bytes* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes* out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// Colours of the samples. Index 0 is white, so that black in a result can only mean a pixel
// an RLE stream skipped or an index past the colour table.
const DibColour kWhite = {255, 255, 255};
const DibColour kRed = {255, 0, 0};
const DibColour kGreen = {0, 255, 0};
const DibColour kBlue = {0, 0, 255};
const DibColour kBlack = {0, 0, 0};
const DibColour kOdd = {10, 20, 30};  // a colour whose channels are told apart

// A colour table of n entries starting with white, red, green, blue, kOdd, then greys.
std::vector<DibColour> SamplePalette(size_t n) {
  std::vector<DibColour> palette = {kWhite, kRed, kGreen, kBlue, kOdd};
  palette.resize(n < palette.size() ? n : palette.size());
  while (palette.size() < n) {
    const uint8_t grey = static_cast<uint8_t>(palette.size());
    palette.push_back({grey, grey, grey});
  }
  return palette;
}

// The 3 x 2 picture of the palette samples, as colour indices, bottom row first.
const uint8_t kPicture[2][3] = {{1, 2, 3}, {4, 0, 1}};

std::vector<DibColour> PictureColours(const std::vector<DibColour>& palette, unsigned indexMask) {
  std::vector<DibColour> colours;
  for (const auto& row : kPicture) {
    for (uint8_t index : row) colours.push_back(palette[index & indexMask]);
  }
  return colours;
}

DibSample PaletteSample(const std::string& name, uint16_t bitsPerPixel, size_t entries,
                        uint32_t coloursUsed, uint32_t headerBytes, bool fileHeader) {
  DibFields fields;
  fields.headerBytes = headerBytes;
  fields.fileHeader = fileHeader;
  fields.width = 3;
  fields.height = 2;
  fields.bitsPerPixel = bitsPerPixel;
  fields.coloursUsed = coloursUsed;
  fields.palette = SamplePalette(entries);
  const unsigned mask = (1u << bitsPerPixel) - 1;
  std::vector<Bytes> rows;
  for (const auto& row : kPicture) {
    Bytes packed((3 * bitsPerPixel + 7) / 8, 0);
    for (int x = 0; x < 3; ++x) {
      const unsigned bit = x * bitsPerPixel;
      packed[bit / 8] |= static_cast<uint8_t>((row[x] & mask) << (8 - bitsPerPixel - bit % 8));
    }
    rows.push_back(packed);
  }
  fields.pixelData = PadRows(rows);
  return {name, BuildDib(fields), 3, 2, RgbBytes(PictureColours(fields.palette, mask))};
}

// The 3 x 2 picture of the direct-colour samples, bottom row first.
const std::vector<DibColour> kDirectPicture = {kRed, kGreen, kBlue, kOdd, kWhite, kBlack};

DibSample DirectSample(const std::string& name, DibFields fields) {
  fields.width = 3;
  fields.height = 2;
  const size_t bytesPerPixel = fields.bitsPerPixel / 8;
  std::vector<Bytes> rows(2);
  for (size_t i = 0; i < kDirectPicture.size(); ++i) {
    const DibColour& c = kDirectPicture[i];
    Bytes& row = rows[i / 3];
    row.insert(row.end(), {c.b, c.g, c.r});
    if (bytesPerPixel == 4) row.push_back(0xAB);  // ignored
  }
  fields.pixelData = PadRows(rows);
  return {name, BuildDib(fields), 3, 2, RgbBytes(kDirectPicture)};
}

DibSample Rgb555Sample() {
  DibFields fields;
  fields.width = 3;
  fields.height = 1;
  fields.bitsPerPixel = 16;
  // x RRRRR GGGGG BBBBB: full red; 16, 8, 4; 1, 2, 3. Five bits widen to eight by repeating
  // their top bits, so 31 gives 255.
  fields.pixelData = PadRows({{0x00, 0x7C, 0x04, 0x41, 0x43, 0x04}});
  return {"16 bpp 5-5-5", BuildDib(fields), 3, 1,
          RgbBytes({{255, 0, 0}, {132, 66, 33}, {8, 16, 24}})};
}

DibFields RunLengthFields(int32_t width, int32_t height, uint16_t bitsPerPixel,
                          uint32_t compression, size_t paletteEntries, Bytes stream) {
  DibFields fields;
  fields.width = width;
  fields.height = height;
  fields.bitsPerPixel = bitsPerPixel;
  fields.compression = compression;
  fields.palette = SamplePalette(paletteEntries);
  fields.coloursUsed = static_cast<uint32_t>(paletteEntries);
  fields.pixelData = std::move(stream);
  return fields;
}

// RLE8, 5 x 3: an encoded run, a delta, an end of line, an odd absolute run with its padding,
// and the end of the bitmap.
DibSample Rle8Sample() {
  const Bytes stream = {
      3, 1,              // row 0: red x 3
      0, 2, 1, 1,        // delta: 1 right, 1 up, to (4, 1)
      1, 2,              // green
      0, 0,              // end of line, to (0, 2)
      0, 3, 3, 2, 1, 0,  // absolute: blue, green, red, pad byte
      2, 0,              // white x 2
      0, 1,              // end of bitmap
  };
  const DibColour K = kBlack, R = kRed, G = kGreen, B = kBlue, W = kWhite;
  return {"RLE8", BuildDib(RunLengthFields(5, 3, 8, 1, 4, stream)), 5, 3,
          RgbBytes({R, R, R, K, K, /**/ K, K, K, K, G, /**/ B, G, R, W, W})};
}

// RLE4, 5 x 2: an odd absolute run with its padding, an end of line, encoded runs of one and
// two colours, a delta, and the end of the bitmap.
DibSample Rle4Sample() {
  const Bytes stream = {
      0, 5,    0x12, 0x31, 0x20, 0,  // row 0, absolute: red, green, blue, red, green, pad byte
      0, 0,                          // end of line
      2, 0x33,                       // blue x 2
      0, 2,    1,    0,              // delta: 1 right
      2, 0x12,                       // red, green
      0, 1,                          // end of bitmap
  };
  const DibColour K = kBlack, R = kRed, G = kGreen, B = kBlue;
  return {"RLE4", BuildDib(RunLengthFields(5, 2, 4, 2, 16, stream)), 5, 2,
          RgbBytes({R, G, B, R, G, /**/ B, B, K, R, G})};
}

// The colours of the run-length cases, by the letters that name them in RleCase::pixels.
const char kRleLetters[] = "WRGBK";
const DibColour kRleColours[] = {kWhite, kRed, kGreen, kBlue, kBlack};
const size_t kRleTableEntries = 4;  // K is not in the table

RleCase Rle8(const char* name, Bytes stream, const char* pixels, RleEnd end = RleEnd::kAtACode) {
  return {name, kRle8, std::move(stream), pixels, end};
}

RleCase Rle4(const char* name, Bytes stream, const char* pixels, RleEnd end = RleEnd::kAtACode) {
  return {name, kRle4, std::move(stream), pixels, end};
}

}  // namespace

Bytes BuildDib(const DibFields& f) {
  const bool core = f.headerBytes == 12;
  const size_t entryBytes = core ? 3 : 4;
  const size_t headerStart = f.fileHeader ? kFileHeaderBytes : 0;
  const size_t pixelStart =
      headerStart + f.headerBytes + f.palette.size() * entryBytes + f.gapBytes;
  Bytes out;
  if (f.fileHeader) {
    out.push_back('B');
    out.push_back('M');
    PutU32(&out, static_cast<uint32_t>(pixelStart + f.pixelData.size()));
    PutU32(&out, 0);
    PutU32(&out, static_cast<uint32_t>(f.pixelOffset < 0 ? pixelStart : f.pixelOffset));
  }
  PutU32(&out, f.headerBytes);
  if (core) {
    PutU16(&out, static_cast<uint32_t>(f.width));
    PutU16(&out, static_cast<uint32_t>(f.height));
    PutU16(&out, 1);
    PutU16(&out, f.bitsPerPixel);
  } else {
    PutU32(&out, static_cast<uint32_t>(f.width));
    PutU32(&out, static_cast<uint32_t>(f.height));
    PutU16(&out, 1);
    PutU16(&out, f.bitsPerPixel);
    PutU32(&out, f.compression);
    PutU32(&out, static_cast<uint32_t>(f.pixelData.size()));
    PutU32(&out, 2835);  // 72 dots per inch, in dots per metre
    PutU32(&out, 2835);
    PutU32(&out, f.coloursUsed);
    PutU32(&out, 0);
    out.resize(headerStart + f.headerBytes, 0);  // a longer header's remaining fields
  }
  for (const DibColour& c : f.palette) {
    out.insert(out.end(), {c.b, c.g, c.r});
    if (!core) out.push_back(0);
  }
  out.resize(out.size() + f.gapBytes, 0);
  out.insert(out.end(), f.pixelData.begin(), f.pixelData.end());
  return out;
}

Bytes PadRows(const std::vector<Bytes>& rows) {
  Bytes out;
  for (const Bytes& row : rows) {
    out.insert(out.end(), row.begin(), row.end());
    out.resize(out.size() + (4 - row.size() % 4) % 4, 0);
  }
  return out;
}

Bytes RgbBytes(const std::vector<DibColour>& colours) {
  Bytes out;
  for (const DibColour& c : colours) out.insert(out.end(), {c.r, c.g, c.b});
  return out;
}

std::vector<DibSample> DibSamples() {
  std::vector<DibSample> samples = {
      PaletteSample("1 bpp", 1, 2, 0, 40, true),
      PaletteSample("4 bpp", 4, 16, 0, 40, true),
      PaletteSample("8 bpp", 8, 256, 0, 40, true),
      PaletteSample("8 bpp, 5 colours used", 8, 5, 5, 40, true),
      PaletteSample("4 bpp, 5 colours used", 4, 5, 5, 40, true),
      PaletteSample("8 bpp, 12-byte header", 8, 256, 0, 12, true),
      PaletteSample("8 bpp, bare DIB", 8, 256, 0, 40, false),
      PaletteSample("4 bpp, 5 colours used, bare DIB", 4, 5, 5, 40, false),
  };

  DibFields direct;
  direct.bitsPerPixel = 24;
  samples.push_back(DirectSample("24 bpp", direct));
  direct.bitsPerPixel = 32;
  samples.push_back(DirectSample("32 bpp, fourth byte ignored", direct));
  direct.bitsPerPixel = 24;
  direct.gapBytes = 6;
  samples.push_back(DirectSample("24 bpp, gap before the pixels", direct));
  direct.gapBytes = 0;
  direct.headerBytes = 12;
  samples.push_back(DirectSample("24 bpp, 12-byte header", direct));
  direct.headerBytes = 40;
  direct.fileHeader = false;
  samples.push_back(DirectSample("24 bpp, bare DIB", direct));
  direct.coloursUsed = 2;  // a table a 24-bit image does not use lies before its pixels
  direct.palette = SamplePalette(2);
  samples.push_back(DirectSample("24 bpp, bare DIB with an unused table", direct));

  samples.push_back(Rgb555Sample());
  samples.push_back(Rle8Sample());
  samples.push_back(Rle4Sample());
  return samples;
}

std::vector<RleCase> RleCases() {
  const RleEnd kWithTheFile = RleEnd::kWithTheFile;
  return {
      // ImageMagick ends each row of an odd width with one pixel too many, in an encoded run;
      // another encoder might put it in an absolute run.
      Rle8("odd width, extra pixel in an encoded run", {1, 1, 1, 2, 2, 3, 0, 0, 4, 2, 0, 0, 0, 1},
           "RGB GGG"),
      Rle8("odd width, extra pixel in an absolute run",
           {0, 4, 1, 2, 3, 1, 0, 0, 0, 4, 3, 3, 3, 3, 0, 0, 0, 1}, "RGB BBB"),
      Rle8("RLE8 run past the row", {6, 1, 0, 1}, "RRRRR KKKKK KKKKK"),
      Rle8("RLE8 run past the row after others", {3, 1, 3, 2, 0, 1}, "RRRGG KKKKK KKKKK"),
      Rle8("RLE8 runs at the row's end are dropped", {6, 1, 2, 2, 0, 0, 1, 3, 0, 1},
           "RRRRR BKKKK KKKKK"),
      Rle4("RLE4 run past the row", {6, 0x12, 0, 1}, "RGRGR KKKKK KKKKK"),
      Rle8("RLE8 absolute run past the row, its bytes and pad consumed",
           {0, 7, 1, 2, 3, 1, 2, 3, 1, 0, 0, 0, 2, 3, 0, 1}, "RGBRG BBKKK KKKKK"),
      Rle4("RLE4 absolute run past the row, its bytes and pad consumed",
           {0, 6, 0x12, 0x31, 0x23, 0, 0, 0, 1, 0x33, 0, 1}, "RGBRG BKKKK KKKKK"),
      Rle8("delta past the row stops at its end", {2, 1, 0, 2, 4, 0, 1, 2, 0, 0, 1, 3, 0, 1},
           "RRKKK BKKKK KKKKK"),
      Rle8("delta past the row and up", {0, 2, 9, 1, 1, 2, 0, 0, 1, 3, 0, 1}, "KKKKK KKKKK BKKKK"),
      Rle8("delta past the last row ends the decoding", {1, 1, 0, 2, 1, 5, 1, 2, 0, 1},
           "RKKKK KKKKK KKKKK"),
      Rle8("delta to just past the last row ends the decoding", {1, 1, 0, 2, 0, 3, 1, 2, 0, 1},
           "RKKKK KKKKK KKKKK"),
      Rle8("end of line after the last row ends the decoding",
           {5, 1, 0, 0, 5, 2, 0, 0, 5, 3, 0, 0, 0, 0, 1, 1, 0, 1}, "RRRRR GGGGG BBBBB"),
      Rle8("run after the last row is not read", {5, 1, 0, 0, 5, 2, 0, 0, 5, 3, 0, 0, 1, 1},
           "RRRRR GGGGG BBBBB"),
      Rle8("no end of bitmap", {5, 1, 0, 0, 2, 2}, "RRRRR GGKKK KKKKK", kWithTheFile),
      Rle4("RLE4, no end of bitmap", {5, 0x11, 0, 0, 2, 0x22}, "RRRRR GGKKK KKKKK", kWithTheFile),
      Rle8("no stream at all", {}, "KKKKK KKKKK KKKKK", kWithTheFile),
      Rle8("file ends inside an absolute run", {1, 1, 0, 5, 2, 2}, "RKKKK KKKKK KKKKK",
           kWithTheFile),
      Rle8("file ends inside a delta", {1, 1, 0, 2, 1}, "RKKKK KKKKK KKKKK", kWithTheFile),
      Rle8("file ends after half a code", {1, 1, 3}, "RKKKK KKKKK KKKKK", kWithTheFile),
      Rle8("file ends where a pad byte would be", {0, 3, 1, 2, 3}, "RGBKK KKKKK KKKKK",
           kWithTheFile),
  };
}

DibSample RleCaseSample(const RleCase& rleCase) {
  DibFields fields;
  fields.bitsPerPixel = rleCase.compression == kRle4 ? 4 : 8;
  fields.compression = rleCase.compression;
  fields.palette.assign(kRleColours, kRleColours + kRleTableEntries);
  fields.coloursUsed = kRleTableEntries;
  fields.pixelData = rleCase.stream;
  std::vector<DibColour> colours;
  fields.width = 0;
  fields.height = 1;
  for (char letter : rleCase.pixels) {
    if (letter == ' ') {
      ++fields.height;
      continue;
    }
    if (fields.height == 1) ++fields.width;
    colours.push_back(kRleColours[std::string(kRleLetters).find(letter)]);
  }
  return {rleCase.name, BuildDib(fields), fields.width, fields.height, RgbBytes(colours)};
}

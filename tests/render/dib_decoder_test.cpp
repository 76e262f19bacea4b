// The DIB decoder on files built in memory: every accepted kind decodes to the expected
// packed R,G,B pixels, and damaged or unsupported files are refused with the right reason.
#include "render/dib_decoder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <limits>
#include <ostream>

#include "tests/support/dib_fixtures.h"

void PrintTo(DibFailure failure, std::ostream* os) {
  const char* const names[] = {"kNone", "kCannotRead", "kUnknownFormat", "kOutOfMemory",
                               "kConversion"};
  *os << names[static_cast<int>(failure)];
}

namespace {

const int32_t kInt32Min = std::numeric_limits<int32_t>::min();
const int32_t kInt32Max = std::numeric_limits<int32_t>::max();

struct Decoded {
  bool ok;
  DibFailure failure;
  int32_t width;
  int32_t height;
  Bytes pixels;
};

Decoded Decode(const Bytes& file) {
  Decoded result = {false, DibFailure::kNone, 0, 0, {}};
  ImageRGB* image = DecodeDib(file.data(), file.size(), &result.failure);
  if (!image) return result;
  result.ok = true;
  result.width = image->width;
  result.height = image->height;
  result.pixels.assign(image->pixels, image->pixels + size_t{3} * image->width * image->height);
  FreeImageRGB(image);
  return result;
}

// A 24-bit image of the given size whose pixel data is all there (zeros).
DibFields Direct24(int32_t width, int32_t height) {
  DibFields fields;
  fields.width = width;
  fields.height = height;
  fields.pixelData.assign(static_cast<size_t>((width * 3 + 3) / 4 * 4) * height, 0);
  return fields;
}

// An 8-bit image with a colour table of four entries and the given pixel data.
DibFields Palette8(int32_t width, int32_t height, uint32_t compression, Bytes pixelData) {
  DibFields fields;
  fields.width = width;
  fields.height = height;
  fields.bitsPerPixel = 8;
  fields.compression = compression;
  fields.palette = {{255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  fields.coloursUsed = 4;
  fields.pixelData = std::move(pixelData);
  return fields;
}

const DibSample* FindSample(const std::string& name) {
  static const std::vector<DibSample> samples = DibSamples();
  for (const DibSample& sample : samples) {
    if (sample.name == name) return &sample;
  }
  return nullptr;
}

TEST(DibDecoder, DecodesEveryAcceptedKind) {
  for (const DibSample& sample : DibSamples()) {
    SCOPED_TRACE(sample.name);
    const Decoded d = Decode(sample.file);
    ASSERT_TRUE(d.ok) << "refused as " << testing::PrintToString(d.failure);
    EXPECT_EQ(DibFailure::kNone, d.failure);
    EXPECT_EQ(sample.width, d.width);
    EXPECT_EQ(sample.height, d.height);
    EXPECT_EQ(sample.pixels, d.pixels);
  }
}

TEST(DibDecoder, TwoByTwoGivesTwelveBytesBottomLeftFirst) {
  DibFields fields;
  fields.width = 2;
  fields.height = 2;
  fields.pixelData = {
      0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0,  // bottom row: red, green (B,G,R), padding
      0xFF, 0x00, 0x00, 0x30, 0x20, 0x10, 0, 0,  // top row: blue, (16, 32, 48)
  };
  const Decoded d = Decode(BuildDib(fields));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ((Bytes{255, 0, 0, 0, 255, 0, 0, 0, 255, 16, 32, 48}), d.pixels);
}

TEST(DibDecoder, IndexPastColourTableIsBlack) {
  DibFields uncompressed = Palette8(4, 1, 0, {1, 7, 200, 3});
  DibFields rle = Palette8(4, 1, kRle8, {1, 1, 2, 9, 1, 3, 0, 1});
  const Bytes expected = {255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
  EXPECT_EQ(expected, Decode(BuildDib(uncompressed)).pixels);
  EXPECT_EQ(expected, Decode(BuildDib(rle)).pixels);
}

TEST(DibDecoder, AcceptsAMissingPaddingAfterTheLastRow) {
  DibFields fields = Direct24(3, 2);
  fields.pixelData[0] = 0x40;
  fields.pixelData.resize(12 + 9);
  const Decoded d = Decode(BuildDib(fields));
  ASSERT_TRUE(d.ok) << testing::PrintToString(d.failure);
  EXPECT_EQ(0x40, d.pixels[2]);
}

TEST(DibDecoder, AcceptsRleThatFillsEveryRowWithoutEndOfBitmap) {
  const Decoded d = Decode(BuildDib(Palette8(2, 2, kRle8, {2, 1, 0, 0, 2, 3, 0, 0})));
  ASSERT_TRUE(d.ok) << testing::PrintToString(d.failure);
  EXPECT_EQ((Bytes{255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}), d.pixels);
}

// Run-length streams read as GDI reads them, which is how Windows reads the sheet: runs and
// deltas clipped at the row's end, and an end of line or delta that leaves the last row, or a
// file that ends, ending the decoding with the pixels not reached black.
TEST(DibDecoder, DecodesRunLengthAsGdiDoes) {
  for (const RleCase& rleCase : RleCases()) {
    const DibSample sample = RleCaseSample(rleCase);
    SCOPED_TRACE(sample.name);
    const Decoded d = Decode(sample.file);
    ASSERT_TRUE(d.ok) << testing::PrintToString(d.failure);
    EXPECT_EQ(sample.width, d.width);
    EXPECT_EQ(sample.height, d.height);
    EXPECT_EQ(sample.pixels, d.pixels);
  }
}

struct RefusalCase {
  const char* name;
  Bytes file;
  DibFailure expected;
};

std::vector<RefusalCase> RefusalCases() {
  std::vector<RefusalCase> cases;
  const auto add = [&cases](const char* name, const DibFields& fields, DibFailure expected) {
    cases.push_back({name, BuildDib(fields), expected});
  };
  const auto with = [](DibFields fields, auto change) {
    change(fields);
    return fields;
  };
  const DibFields good = Direct24(3, 2);

  cases.push_back({"empty", {}, DibFailure::kCannotRead});
  cases.push_back({"only BM", {'B', 'M'}, DibFailure::kUnknownFormat});
  cases.push_back({"bare, 3 bytes", {40, 0, 0}, DibFailure::kUnknownFormat});
  for (uint32_t size : {0u, 16u, 64u, 108u, 124u}) {
    add("header size not 12 or 40", with(good, [&](DibFields& f) { f.headerBytes = size; }),
        DibFailure::kUnknownFormat);
  }
  Bytes cutHeader = BuildDib(good);
  cutHeader.resize(14 + 30);
  cases.push_back({"header cut short", cutHeader, DibFailure::kUnknownFormat});

  add("zero width", with(good, [](DibFields& f) { f.width = 0; }), DibFailure::kConversion);
  add("zero height", with(good, [](DibFields& f) { f.height = 0; }), DibFailure::kConversion);
  add("negative width", with(good, [](DibFields& f) { f.width = -3; }), DibFailure::kConversion);
  add("top-down (negative height)", with(good, [](DibFields& f) { f.height = -2; }),
      DibFailure::kConversion);
  add("INT32_MIN width", with(good, [](DibFields& f) { f.width = kInt32Min; }),
      DibFailure::kConversion);
  add("INT32_MIN height", with(good, [](DibFields& f) { f.height = kInt32Min; }),
      DibFailure::kConversion);

  add("INT32_MAX x INT32_MAX", with(good, [](DibFields& f) { f.width = f.height = kInt32Max; }),
      DibFailure::kOutOfMemory);
  add("65535 x 65535, 12-byte header",
      with(good, [](DibFields& f) { f.headerBytes = 12, f.width = f.height = 65535; }),
      DibFailure::kOutOfMemory);
  // 3 x 9460 x 9460 bytes are just over the bound, 3 x 9459 x 9459 just under.
  add("pixel block just over the bound",
      with(good, [](DibFields& f) { f.width = f.height = 9460; }), DibFailure::kOutOfMemory);
  add("pixel block just under the bound, tiny file",
      with(good, [](DibFields& f) { f.width = f.height = 9459; }), DibFailure::kConversion);
  add("RLE8 40000 x 40000", Palette8(40000, 40000, kRle8, {0, 1}), DibFailure::kOutOfMemory);
  add("5000 x 5000 in a tiny file", with(good, [](DibFields& f) { f.width = f.height = 5000; }),
      DibFailure::kConversion);

  for (uint16_t bits : {0, 2, 3, 64}) {
    add("unaccepted depth", with(good, [&](DibFields& f) { f.bitsPerPixel = bits; }),
        DibFailure::kConversion);
  }
  add("bit fields, 16 bpp",
      with(good, [](DibFields& f) { f.bitsPerPixel = 16, f.compression = 3; }),
      DibFailure::kConversion);
  add("bit fields, 32 bpp",
      with(good, [](DibFields& f) { f.bitsPerPixel = 32, f.compression = 3; }),
      DibFailure::kConversion);
  add("embedded JPEG", with(good, [](DibFields& f) { f.bitsPerPixel = 0, f.compression = 4; }),
      DibFailure::kConversion);
  add("embedded PNG", with(good, [](DibFields& f) { f.bitsPerPixel = 0, f.compression = 5; }),
      DibFailure::kConversion);
  add("RLE8 at 4 bpp", with(good, [](DibFields& f) { f.bitsPerPixel = 4, f.compression = kRle8; }),
      DibFailure::kConversion);
  add("RLE4 at 8 bpp", Palette8(3, 2, kRle4, {0, 1}), DibFailure::kConversion);
  add("RLE8 at 24 bpp", with(good, [](DibFields& f) { f.compression = kRle8; }),
      DibFailure::kConversion);

  const DibFields palette8 = Palette8(3, 1, 0, {0, 1, 2, 0});
  add("colours used over 256", with(palette8, [](DibFields& f) { f.coloursUsed = 257; }),
      DibFailure::kConversion);
  add("colours used 17 at 4 bpp",
      with(palette8, [](DibFields& f) { f.bitsPerPixel = 4, f.coloursUsed = 17; }),
      DibFailure::kConversion);
  add("colour table past the end of the file",
      with(palette8, [](DibFields& f) { f.coloursUsed = 0, f.pixelData.clear(); }),
      DibFailure::kConversion);
  add("huge colours used, bare 24 bpp",
      with(good, [](DibFields& f) { f.fileHeader = false, f.coloursUsed = 0xFFFFFFFF; }),
      DibFailure::kConversion);
  add("pixel offset into the headers", with(good, [](DibFields& f) { f.pixelOffset = 20; }),
      DibFailure::kConversion);
  add("pixel offset into the colour table",
      with(palette8, [](DibFields& f) { f.pixelOffset = 14 + 40 + 4; }), DibFailure::kConversion);
  add("pixel offset past the end", with(good, [](DibFields& f) { f.pixelOffset = 54 + 25; }),
      DibFailure::kConversion);
  add("pixel offset 0xFFFFFFFF", with(good, [](DibFields& f) { f.pixelOffset = 0xFFFFFFFF; }),
      DibFailure::kConversion);
  add("last pixel cut short", with(good, [](DibFields& f) { f.pixelData.resize(12 + 8); }),
      DibFailure::kConversion);

  return cases;
}

TEST(DibDecoder, RefusesWhatItCannotDecodeSafely) {
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c.name);
    const Decoded d = Decode(c.file);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(c.expected, d.failure);
  }
}

// Each pixel of pixels is black or the pixel of full at the same place.
void ExpectReachedOrBlack(const Bytes& full, const Bytes& pixels) {
  ASSERT_EQ(full.size(), pixels.size());
  for (size_t i = 0; i < pixels.size(); i += 3) {
    const Bytes pixel(pixels.begin() + i, pixels.begin() + i + 3);
    if (pixel != Bytes{0, 0, 0}) {
      EXPECT_EQ(Bytes(full.begin() + i, full.begin() + i + 3), pixel) << "pixel " << i / 3;
    }
  }
}

// Every prefix of a good file: a cut in the headers is an unknown format, a cut in the colour
// table or in uncompressed pixels a conversion error (only the last row's padding may go). A
// run-length file cut in its stream decodes what the stream reached: each pixel is the full
// image's or black.
TEST(DibDecoder, ShortenedFiles) {
  const struct {
    const char* sample;
    size_t lastRowPadding;  // bytes
    size_t headersEnd;      // where the bitmap header ends
    size_t streamStart;     // where a run-length stream begins; 0: uncompressed
  } cases[] = {{"8 bpp", 1, 54, 0},
               {"24 bpp", 3, 54, 0},
               {"RLE8", 0, 54, 54 + 4 * 4},
               {"RLE4", 0, 54, 54 + 16 * 4},
               {"24 bpp, 12-byte header", 3, 26, 0},
               {"24 bpp, bare DIB", 3, 40, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sample);
    const DibSample* sample = FindSample(c.sample);
    ASSERT_NE(nullptr, sample);
    for (size_t size = 0; size + c.lastRowPadding < sample->file.size(); ++size) {
      SCOPED_TRACE(size);
      const Decoded d = Decode(Bytes(sample->file.begin(), sample->file.begin() + size));
      if (c.streamStart != 0 && size >= c.streamStart) {
        ASSERT_TRUE(d.ok) << testing::PrintToString(d.failure);
        ExpectReachedOrBlack(sample->pixels, d.pixels);
        continue;
      }
      const DibFailure expected = size == 0             ? DibFailure::kCannotRead
                                  : size < c.headersEnd ? DibFailure::kUnknownFormat
                                                        : DibFailure::kConversion;
      EXPECT_EQ(expected, d.failure);
    }
  }
}

}  // namespace

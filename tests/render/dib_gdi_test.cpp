// GDI as an independent decoder, on Windows and under Wine: each sample file, and each
// run-length case whose decoding ends at a code, set into a 24-bit DIB section with SetDIBits
// (GDI's conversion of a DIB to 24-bit colour) gives the pixels our decoder gives.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#include "render/dib_decoder.h"
#include "tests/support/dib_fixtures.h"

namespace {

const size_t kFileHeaderBytes = 14;
const size_t kPixelOffsetField = 10;  // file header: offset of the pixel data

uint32_t ReadU32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Bytes of one row of a 24-bit DIB `width` pixels wide: B,G,R each, padded to 4 bytes.
size_t RowBytes(int32_t width) { return (static_cast<size_t>(width) * 3 + 3) / 4 * 4; }

// R,G,B, bottom row first, packed, from a 24-bit DIB's B,G,R rows padded to 4 bytes.
Bytes PackedRgb(const uint8_t* bits, int32_t width, int32_t height) {
  const size_t stride = RowBytes(width);
  Bytes out;
  for (int32_t y = 0; y < height; ++y) {
    for (const uint8_t* p = bits + y * stride; p < bits + y * stride + width * 3; p += 3) {
      out.insert(out.end(), {p[2], p[1], p[0]});
    }
  }
  return out;
}

// The pixels GDI makes of a file that has a file header, into a DIB section that starts black.
// False when SetDIBits sets no row.
bool GdiPixels(const Bytes& file, int32_t width, int32_t height, Bytes* pixels) {
  const size_t dataStart = ReadU32(file.data() + kPixelOffsetField);
  // Copies, so that GDI reads the headers and the pixels from aligned blocks.
  std::vector<uint32_t> info((dataStart - kFileHeaderBytes + 3) / 4);
  memcpy(info.data(), file.data() + kFileHeaderBytes, dataStart - kFileHeaderBytes);
  const Bytes data(file.begin() + dataStart, file.end());

  BITMAPINFO target = {};
  target.bmiHeader.biSize = sizeof target.bmiHeader;
  target.bmiHeader.biWidth = width;
  target.bmiHeader.biHeight = height;
  target.bmiHeader.biPlanes = 1;
  target.bmiHeader.biBitCount = 24;
  target.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &target, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) {
    DeleteDC(dc);
    return false;
  }
  memset(bits, 0, RowBytes(width) * height);
  const int rows = SetDIBits(dc, bitmap, 0, height, data.data(),
                             reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
  GdiFlush();
  *pixels = PackedRgb(static_cast<const uint8_t*>(bits), width, height);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return rows > 0;
}

void ExpectSameAsGdi(const DibSample& sample) {
  SCOPED_TRACE(sample.name);
  Bytes gdi;
  ASSERT_TRUE(GdiPixels(sample.file, sample.width, sample.height, &gdi));
  DibFailure failure = DibFailure::kNone;
  ImageRGB* image = DecodeDib(sample.file.data(), sample.file.size(), &failure);
  ASSERT_NE(nullptr, image);
  const Bytes ours(image->pixels, image->pixels + size_t{3} * image->width * image->height);
  FreeImageRGB(image);
  EXPECT_EQ(gdi, ours);
}

TEST(DibGdi, SampleFilesDecodeAsGdiDecodesThem) {
  for (const DibSample& sample : DibSamples()) {
    // A bare DIB is the same image as its file with a header, which GDI is handed here.
    if (sample.file[0] == 'B' && sample.file[1] == 'M') ExpectSameAsGdi(sample);
  }
}

// Where a stream stops because the file ends, Wine's GDI blanks the row in progress, which the
// decoder keeps (see RleCase); those cases are checked against their letters alone.
TEST(DibGdi, RunLengthCasesDecodeAsGdiDecodesThem) {
  for (const RleCase& rleCase : RleCases()) {
    if (rleCase.end == RleEnd::kAtACode) ExpectSameAsGdi(RleCaseSample(rleCase));
  }
}

}  // namespace

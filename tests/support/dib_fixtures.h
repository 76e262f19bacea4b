// BMP files built in memory for the decoder's tests, the fuzzer's seed corpus and the benchmark:
// a writer for any header, depth and pixel data, small sample files of every accepted kind, and
// run-length streams at the edges of the format, each with the pixels the decoder must give.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

struct DibColour {
  uint8_t r, g, b;
};

// Everything a test may want to set in a file; the defaults make a valid 40-byte-header BMP.
struct DibFields {
  bool fileHeader = true;     // "BM" and the 14-byte file header, else a bare DIB
  uint32_t headerBytes = 40;  // 12 or 40 give that header; other sizes write a 40-byte body
  int32_t width = 1;          // pixels
  int32_t height = 1;         // pixels
  uint16_t bitsPerPixel = 24;
  uint32_t compression = 0;
  uint32_t coloursUsed = 0;
  std::vector<DibColour> palette;  // written as the colour table
  uint32_t gapBytes = 0;           // zero bytes between the colour table and the pixels
  int64_t pixelOffset = -1;        // the file header's offset field; -1: where pixels begin
  Bytes pixelData;                 // the pixel data exactly as stored
};

// The compression field's run-length kinds.
const uint32_t kRle8 = 1;
const uint32_t kRle4 = 2;

Bytes BuildDib(const DibFields& fields);

// Pixel data of an uncompressed image from its rows (bottom row first), each given unpadded,
// every row padded to a multiple of 4 bytes.
Bytes PadRows(const std::vector<Bytes>& rows);

// R,G,B bytes of the given colours, in order.
Bytes RgbBytes(const std::vector<DibColour>& colours);

struct DibSample {
  std::string name;
  Bytes file;
  int32_t width;
  int32_t height;
  Bytes pixels;  // what the decoder must give: R,G,B, bottom row first, packed
};

// One small file of each accepted kind: every depth, both headers, a bare DIB, colours-used,
// a gap before the pixels, RLE4 and RLE8 with each of their codes.
std::vector<DibSample> DibSamples();

// Where a run-length stream's decoding ends: at a code (end of bitmap, or an end of line or
// delta that leaves the last row), or because the file ends first.
enum class RleEnd { kAtACode, kWithTheFile };

// A run-length stream on an image of a few pixels whose colour table is white, red, green,
// blue, with the pixels the decoder gives for it: one letter a pixel (W, R, G, B, and K for
// black, a pixel the stream never reaches), bottom row first, a space between rows. The letters
// give the image's size. A stream that ends at a code gives the pixels GDI gives. Where the file
// ends first, every pixel the stream reached is kept, also in the row in progress, which Wine's
// GDI blanks: a damaged file shows all it holds, and the decoder never takes back a pixel.
struct RleCase {
  std::string name;
  uint32_t compression;  // 1: RLE8, 2: RLE4
  Bytes stream;
  std::string pixels;
  RleEnd end;
};

// Runs and absolute runs past the row's end, ImageMagick's rows of odd widths, deltas past
// the row and past the last row, an end of line after the last row, streams without an end of
// bitmap and files that end inside a code.
std::vector<RleCase> RleCases();

// The case as a file with its expected pixels.
DibSample RleCaseSample(const RleCase& rleCase);

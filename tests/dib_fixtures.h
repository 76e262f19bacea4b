// BMP files built in memory for the decoder's tests, the fuzzer's seed corpus and the
// benchmark: a writer for any header, depth and pixel data, and a set of small sample files
// of every accepted kind together with the pixels the decoder must give for each.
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

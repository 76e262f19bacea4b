// What the DIB decoder asks of the allocator: malloc and calloc go through wrappers that note
// the largest block asked for, so a file too short for its image shows it was refused first.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "render/dib_decoder.h"
#include "tests/support/dib_fixtures.h"

namespace {

size_t largestRequest = 0;  // bytes, the largest single block asked for since the last reset

void NoteRequest(size_t bytes) {
  if (bytes > largestRequest) largestRequest = bytes;
}

const int32_t kSide = 9000;  // pixels: a 243 MB pixel block, under the decoder's bound
const size_t kPixelBlock = size_t{3} * kSide * kSide;
const size_t kSmallRequest = size_t{1} << 20;  // bytes: far below any pixel block of kSide

// Decodes file and returns the largest block the decoder asked for meanwhile.
size_t LargestRequestDecoding(const Bytes& file, DibFailure* failure) {
  largestRequest = 0;
  ImageRGB* image = DecodeDib(file.data(), file.size(), failure);
  const size_t largest = largestRequest;
  if (image) FreeImageRGB(image);
  return largest;
}

TEST(DibAllocation, ImageTheFileCannotHoldIsRefusedBeforeItsBlock) {
  DibFields fields;
  fields.width = fields.height = kSide;
  fields.pixelData.assign(64, 0);  // one row would take 27000 bytes
  const Bytes file = BuildDib(fields);
  ASSERT_EQ(118u, file.size());
  DibFailure failure = DibFailure::kNone;
  EXPECT_LT(LargestRequestDecoding(file, &failure), kSmallRequest);
  EXPECT_EQ(DibFailure::kConversion, failure);
}

// The wrappers do see the pixel block: a run-length file of the same size that ends at once
// is a whole (black) image, and its block is asked for.
TEST(DibAllocation, RunLengthImageOfTheSameSizeGetsItsBlock) {
  DibFields fields;
  fields.width = fields.height = kSide;
  fields.bitsPerPixel = 8;
  fields.compression = kRle8;
  fields.palette = {{255, 255, 255}};
  fields.coloursUsed = 1;
  fields.pixelData = {0, 1};  // end of bitmap
  DibFailure failure = DibFailure::kConversion;
  EXPECT_GE(LargestRequestDecoding(BuildDib(fields), &failure), kPixelBlock);
  EXPECT_EQ(DibFailure::kNone, failure);
}

}  // namespace

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);

void* __wrap_malloc(size_t size) {
  NoteRequest(size);
  return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size) {
  NoteRequest(count * size);
  return __real_calloc(count, size);
}
}

// libFuzzer target over the DIB decoder: any bytes must give either a refusal with a reason
// or an image whose pixel block can be read in full.
#include <stdlib.h>

#include "render/dib_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DibFailure failure = DibFailure::kNone;
  ImageRGB* image = DecodeDib(data, size, &failure);
  if (!image) {
    if (failure == DibFailure::kNone) abort();  // a refusal always says why
    return 0;
  }
  if (failure != DibFailure::kNone || image->width <= 0 || image->height <= 0) abort();
  // Touch the first and last byte so that a block shorter than width x height x 3 shows.
  const size_t bytes = size_t{3} * image->width * image->height;
  volatile uint8_t sink = image->pixels[0] ^ image->pixels[bytes - 1];
  (void)sink;
  FreeImageRGB(image);
  return 0;
}

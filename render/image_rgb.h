// The image the BMP reader returns: packed R,G,B bytes, bottom row first, no row padding.
// The reader allocates the record and its pixel block with malloc; the caller frees both.
#pragma once

#include <stdint.h>
#include <stdlib.h>

struct ImageRGB {
  int32_t width;    // pixels, as the file's header gives it
  int32_t height;   // pixels, as the file's header gives it
  uint8_t* pixels;  // width * height * 3 bytes
};

// Releases an image the reader returned: the pixel block (if any), then the record.
inline void FreeImageRGB(ImageRGB* image) {
  if (image->pixels) free(image->pixels);
  free(image);
}

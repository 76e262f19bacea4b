// bmp2ppm FILE: decodes FILE with the program's DIB decoder and writes it to standard output
// as a binary PPM (P6, maxval 255, top row first). On failure writes the reader's message to
// standard error and exits 1. Shows no message box.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "render/dib_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: bmp2ppm FILE\n");
    return 2;
  }
  DibFailure failure = DibFailure::kNone;
  ImageRGB* image = DecodeDibFile(argv[1], &failure);
  if (!image) {
    fputs(DibFailureMessage(failure, argv[1]).c_str(), stderr);
    return 1;
  }
  const size_t rowBytes = static_cast<size_t>(image->width) * 3;
  bool written = printf("P6\n%d %d\n255\n", static_cast<int>(image->width),
                        static_cast<int>(image->height)) > 0;
  for (int32_t y = image->height - 1; written && y >= 0; --y) {
    written = fwrite(image->pixels + y * rowBytes, 1, rowBytes, stdout) == rowBytes;
  }
  FreeImageRGB(image);
  if (fflush(stdout) != 0 || !written) {
    fprintf(stderr, "bmp2ppm: cannot write the image\n");
    return 1;
  }
  return 0;
}

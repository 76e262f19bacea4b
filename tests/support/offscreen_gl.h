// An offscreen OpenGL context for the tests, on OSMesa (Mesa's software renderer): RGBA colour,
// a 16-bit depth buffer, rows stored bottom row first as glReadPixels gives them.
// OpenOffscreenGL makes it current; CloseOffscreenGL destroys it.
#pragma once

#include <stdint.h>

struct Rgb {
  uint8_t r, g, b;
};

bool OpenOffscreenGL(int width, int height);
void CloseOffscreenGL();

// The colour of pixel (x, y), y counted from the bottom row, after glFinish.
Rgb OffscreenPixel(int x, int y);

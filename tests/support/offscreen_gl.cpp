// Offscreen OSMesa context for GL unit tests.
#include "tests/support/offscreen_gl.h"

#include <GL/osmesa.h>
#include <stddef.h>

#include <vector>

namespace {

const GLint kDepthBits = 16;

OSMesaContext offscreenContext = nullptr;
// OSMesa renders straight into this storage, so it must not be resized while the context is
// current.
std::vector<uint8_t> offscreenBuffer;  // RGBA bytes, bottom row first
int offscreenWidth = 0;                // pixels

}  // namespace

bool OpenOffscreenGL(int width, int height) {
  CloseOffscreenGL();
  offscreenContext = OSMesaCreateContextExt(OSMESA_RGBA, kDepthBits, 0, 0, nullptr);
  if (!offscreenContext) return false;
  offscreenBuffer.assign(static_cast<size_t>(width) * height * 4, 0);
  offscreenWidth = width;
  return OSMesaMakeCurrent(offscreenContext, offscreenBuffer.data(), GL_UNSIGNED_BYTE, width,
                           height) == GL_TRUE;
}

void CloseOffscreenGL() {
  // The context goes before the buffer it draws into.
  if (offscreenContext) OSMesaDestroyContext(offscreenContext);
  offscreenContext = nullptr;
  offscreenBuffer.clear();
  offscreenWidth = 0;
}

// Coordinates are not checked and must lie inside the image. At a width of 800, pixel (8, 2)
// starts at byte (2 * 800 + 8) * 4 = 6432.
Rgb OffscreenPixel(int x, int y) {
  glFinish();
  const uint8_t* p = &offscreenBuffer[(static_cast<size_t>(y) * offscreenWidth + x) * 4];
  return Rgb{p[0], p[1], p[2]};
}

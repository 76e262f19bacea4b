// The view (viewport and perspective projection) and the fixed render state of the render
// window's context. ResizeView runs at every opening and on every size message;
// InitRenderState runs once per opening, after the context is made current.
#include "render/view.h"

#include "platform/win32.h"
#include "render/font_texture.h"

namespace {

const double kFieldOfViewDegrees = 45.0;  // vertical
// Kept: the float 0.1 handed over widened (0.10000000149011612), not the double 0.1.
const float kNearPlane = 0.1f;
const double kFarPlane = 100.0;
const GLfloat kClearAlpha = 0.5f;

}  // namespace

void ResizeView(int width, int height) {
  if (height == 0) height = 1;  // a minimised or collapsed client area; width stays as given
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // Kept: a width of 0 gives an aspect of 0, for which GLU leaves the projection as it is.
  const double aspect = static_cast<double>(width) / static_cast<double>(height);
  gluPerspective(kFieldOfViewDegrees, aspect, static_cast<double>(kNearPlane), kFarPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

bool InitRenderState() {
  // LoadFontTexture has told the user already; nothing else is set when it fails.
  if (!LoadFontTexture()) return false;
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, kClearAlpha);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  return true;
}

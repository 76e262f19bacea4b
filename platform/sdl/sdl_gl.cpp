// Linux backend: device contexts, the pixel format and OpenGL rendering contexts over SDL's
// GL contexts. Each window has one device context of its own; the one pixel format offered is
// whatever SDL makes of the descriptor: RGBA, its colour and depth bits, double-buffered or not.
#include <algorithm>
#include <vector>

#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kOnlyPixelFormat = 1;

std::vector<HGLRC> liveContexts;

bool IsLiveContext(HGLRC context) {
  return context != nullptr &&
         std::find(liveContexts.begin(), liveContexts.end(), context) != liveContexts.end();
}

// What SDL's GL attributes ask of a window's visual, as the last SetPixelFormat set them.
struct GlAttributes {
  int channelBits, alphaBits, depthBits, stencilBits, doubleBuffered;
};

GlAttributes attributesSet = {-1, -1, -1, -1, -1};  // none set yet
int attributesSerial = 0;                           // counts the changes

GlAttributes GlAttributesFor(const PIXELFORMATDESCRIPTOR& request) {
  const int channelBits = std::min(8, request.cColorBits / 3);  // 16 bits: 5 a channel
  return GlAttributes{channelBits, request.cAlphaBits, request.cDepthBits, request.cStencilBits,
                      (request.dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0};
}

bool SameGlAttributes(const GlAttributes& a, const GlAttributes& b) {
  return a.channelBits == b.channelBits && a.alphaBits == b.alphaBits &&
         a.depthBits == b.depthBits && a.stencilBits == b.stencilBits &&
         a.doubleBuffered == b.doubleBuffered;
}

void SetGlAttributes(const PIXELFORMATDESCRIPTOR& request) {
  const GlAttributes wanted = GlAttributesFor(request);
  if (SameGlAttributes(wanted, attributesSet)) return;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, wanted.channelBits);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, wanted.channelBits);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, wanted.channelBits);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, wanted.alphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, wanted.depthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, wanted.stencilBits);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, wanted.doubleBuffered);
  // A legacy context, as wglCreateContext makes: the whole of OpenGL 1.1 is there.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  attributesSet = wanted;
  ++attributesSerial;
}

}  // namespace

int GlAttributesSerial() { return attributesSerial; }

extern "C" {

HDC WINAPI GetDC(HWND window) { return IsLiveWindow(window) ? &window->deviceContext : nullptr; }

int WINAPI ReleaseDC(HWND window, HDC deviceContext) {
  return IsLiveWindow(window) && deviceContext == &window->deviceContext ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* request) {
  if (WindowFromDeviceContext(deviceContext) == nullptr || request == nullptr) return 0;
  const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if ((request->dwFlags & needed) != needed || request->iPixelType != PFD_TYPE_RGBA) return 0;
  return kOnlyPixelFormat;
}

// A window's pixel format is set once, as on Windows.
BOOL WINAPI SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR* request) {
  HWND window = WindowFromDeviceContext(deviceContext);
  if (window == nullptr || request == nullptr || format != kOnlyPixelFormat ||
      deviceContext->pixelFormat != 0) {
    return FALSE;
  }
  SetGlAttributes(*request);
  // SDL: on X11 a GL window's visual is fixed when the window is made, so a still hidden
  // window made before these attributes were set is made again. The program asks for one
  // format, so only its first window is made twice. Until: always, as X fixes visuals so.
  if (window->glAttributesSerial != attributesSerial && !RemakeSdlWindow(window)) return FALSE;
  deviceContext->pixelFormat = format;
  return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC deviceContext) {
  HWND window = WindowFromDeviceContext(deviceContext);
  if (window == nullptr || deviceContext->pixelFormat == 0) return nullptr;
  SDL_Window* currentWindow = SDL_GL_GetCurrentWindow();
  SDL_GLContext currentContext = SDL_GL_GetCurrentContext();
  SDL_GLContext context = SDL_GL_CreateContext(window->sdlWindow);
  if (context == nullptr) {
    WriteSdlFailure("cannot make the OpenGL context");
    return nullptr;
  }
  // SDL: SDL_GL_CreateContext makes the new context current; wglCreateContext does not.
  // Until: always, as SDL's interface is so.
  SDL_GL_MakeCurrent(currentWindow, currentContext);
  HGLRC made = new HGLRC__{context};
  liveContexts.push_back(made);
  return made;
}

BOOL WINAPI wglMakeCurrent(HDC deviceContext, HGLRC renderingContext) {
  if (renderingContext == nullptr) {
    return SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr) == 0;
  }
  HWND window = WindowFromDeviceContext(deviceContext);
  if (window == nullptr || deviceContext->pixelFormat == 0 || !IsLiveContext(renderingContext)) {
    return FALSE;
  }
  if (SDL_GL_MakeCurrent(window->sdlWindow, renderingContext->context) != 0) {
    WriteSdlFailure("cannot make the OpenGL context current");
    return FALSE;
  }
  // SDL: the swap interval is the current context's; 0 lets the loop run uncapped, as SwapBuffers
  // does on Windows unless the driver is told otherwise. Until: always, as SDL's interface is so.
  SDL_GL_SetSwapInterval(0);
  return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC renderingContext) {
  if (!IsLiveContext(renderingContext)) return FALSE;
  if (SDL_GL_GetCurrentContext() == renderingContext->context) {
    SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
  }
  SDL_GL_DeleteContext(renderingContext->context);
  liveContexts.erase(std::find(liveContexts.begin(), liveContexts.end(), renderingContext));
  delete renderingContext;
  return TRUE;
}

BOOL WINAPI SwapBuffers(HDC deviceContext) {
  HWND window = WindowFromDeviceContext(deviceContext);
  if (window == nullptr || deviceContext->pixelFormat == 0) return FALSE;
  SDL_GL_SwapWindow(window->sdlWindow);
  return TRUE;
}

}  // extern "C"

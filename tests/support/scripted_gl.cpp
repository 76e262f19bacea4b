// Scripted device contexts, pixel formats and OpenGL rendering contexts: each wglCreateContext
// is an OSMesa context, drawing into a buffer of its window's client size, and SwapBuffers keeps
// a copy of what it presents. A window has one device context (its class is CS_OWNDC).
#include <GL/osmesa.h>

#include <algorithm>

#include "tests/support/scripted_win32.h"

// Models the path from a window to a presented picture. A device context is just the window's
// number in another handle range; SetPixelFormat marks the window as ready, wglCreateContext adds
// an OSMesa context, wglMakeCurrent points that context at the window's rgba buffer, and
// SwapBuffers copies the buffer into presentedFrame for the tests to read. Contexts can be
// created, bound or presented on a window after its pixel format is set. The current context and
// its window are tracked by pointers into the two deques, which hold their elements in place while
// they grow.
std::vector<PIXELFORMATDESCRIPTOR> pixelFormatRequests;
PresentedFrame presentedFrame;
int presentedFrameCount = 0;

namespace {

const GLint kDepthBits = 16;
const int kPixelFormat = 1;  // the one format the scripted device offers
const size_t kBytesPerPixel = 4;

struct ScriptedContext {
  HGLRC handle;
  OSMesaContext mesa;
  bool alive;
};

// Deleted contexts stay in the list with alive cleared, so their handle numbers are not given out
// again before a reset. A deque is needed because currentContext points at an element, and
// push_back on a vector could move it.
std::deque<ScriptedContext> scriptedContexts;  // every context created, in order
ScriptedContext* currentContext = nullptr;
ScriptedWindow* currentDrawable = nullptr;

// Swaps the handle base and keeps the number: window 0x1003 (hwnd3) has device context 0x2003
// (hdc3).
HDC DeviceContextOf(const ScriptedWindow& window) {
  const uintptr_t number = reinterpret_cast<uintptr_t>(window.handle) - kWindowHandleBase;
  return reinterpret_cast<HDC>(kDeviceContextBase + number);
}

// Undoes DeviceContextOf. Numbers start at 1, so the bare base 0x2000 is refused, as is 0x3000,
// where rendering contexts begin. A destroyed window gives null too.
ScriptedWindow* WindowOf(HDC deviceContext) {
  const uintptr_t value = reinterpret_cast<uintptr_t>(deviceContext);
  if (value <= kDeviceContextBase || value >= kDeviceContextBase + kHandleKindSpan) return nullptr;
  return FindLiveWindow(reinterpret_cast<HWND>(kWindowHandleBase + (value - kDeviceContextBase)));
}

ScriptedContext* FindLiveContext(HGLRC handle) {
  for (ScriptedContext& context : scriptedContexts) {
    if (context.handle == handle && context.alive) return &context;
  }
  return nullptr;
}

void ReleaseCurrent() {
  OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
  currentContext = nullptr;
  currentDrawable = nullptr;
}

bool BindContext(ScriptedContext& context, ScriptedWindow& window) {
  const int width = std::max(1, window.clientWidth);
  const int height = std::max(1, window.clientHeight);
  // OSMesa draws straight into this memory, so the buffer must have its full size before its
  // address is handed over, and must not be resized while bound. A client area of 0 is raised to 1
  // so that there is a pixel to draw into.
  window.rgba.resize(static_cast<size_t>(width) * height * kBytesPerPixel);
  if (!OSMesaMakeCurrent(context.mesa, window.rgba.data(), GL_UNSIGNED_BYTE, width, height)) {
    return false;
  }
  // Updated after OSMesa accepts the buffer, so a failed bind leaves the earlier context and
  // drawable recorded.
  currentContext = &context;
  currentDrawable = &window;
  return true;
}

}  // namespace

void ResetScriptedGL() {
  // Only a scripted context is released; an offscreen one a test made current stays current.
  if (currentContext) ReleaseCurrent();
  // Contexts already deleted had their OSMesa context destroyed by wglDeleteContext, so destroying
  // them here would free them twice.
  for (ScriptedContext& context : scriptedContexts) {
    if (context.alive) OSMesaDestroyContext(context.mesa);
  }
  scriptedContexts.clear();
  pixelFormatRequests.clear();
  presentedFrame = PresentedFrame{};
  presentedFrameCount = 0;
}

int LiveRenderingContexts() {
  return static_cast<int>(std::count_if(scriptedContexts.begin(), scriptedContexts.end(),
                                        [](const ScriptedContext& c) { return c.alive; }));
}

// Needs x and y inside the last presented frame, since nothing is checked. In a frame 800 pixels
// wide, pixel (10, 2) starts at byte (2 * 800 + 10) * 4 = 6440.
Rgb PresentedPixel(int x, int y) {
  const uint8_t* p =
      &presentedFrame.rgba[(static_cast<size_t>(y) * presentedFrame.width + x) * kBytesPerPixel];
  return Rgb{p[0], p[1], p[2]};
}

extern "C" {

HDC WINAPI GetDC(HWND handle) {
  long result = 0;
  if (LogCallAndTakeScriptedResult("GetDC(" + HandleText(handle) + ")", &result)) return nullptr;
  ScriptedWindow* window = FindLiveWindow(handle);
  return window ? DeviceContextOf(*window) : nullptr;
}

int WINAPI ReleaseDC(HWND handle, HDC deviceContext) {
  long result = 0;
  if (LogCallAndTakeScriptedResult(
          "ReleaseDC(" + HandleText(handle) + ", " + HandleText(deviceContext) + ")", &result))
    return static_cast<int>(result);
  ScriptedWindow* window = FindLiveWindow(handle);
  return window && DeviceContextOf(*window) == deviceContext ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC deviceContext, const PIXELFORMATDESCRIPTOR* request) {
  LogCall("ChoosePixelFormat(" + HandleText(deviceContext) + ")");
  // Stored before the scripted result is taken, so a test can inspect the request of a call that
  // it made fail.
  pixelFormatRequests.push_back(*request);
  long result = 0;
  if (TakeScriptedResult("ChoosePixelFormat", &result)) return static_cast<int>(result);
  return WindowOf(deviceContext) ? kPixelFormat : 0;
}

BOOL WINAPI SetPixelFormat(HDC deviceContext, int format, const PIXELFORMATDESCRIPTOR*) {
  long result = 0;
  if (LogCallAndTakeScriptedResult(
          "SetPixelFormat(" + HandleText(deviceContext) + ", " + std::to_string(format) + ")",
          &result))
    return static_cast<BOOL>(result);
  ScriptedWindow* window = WindowOf(deviceContext);
  // A window's pixel format can be set only once.
  if (!window || format != kPixelFormat || window->pixelFormat != 0) return FALSE;
  window->pixelFormat = format;
  return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC deviceContext) {
  long result = 0;
  if (LogCallAndTakeScriptedResult("wglCreateContext(" + HandleText(deviceContext) + ")", &result))
    return nullptr;
  ScriptedWindow* window = WindowOf(deviceContext);
  if (!window || window->pixelFormat == 0) return nullptr;
  OSMesaContext mesa = OSMesaCreateContextExt(OSMESA_RGBA, kDepthBits, 0, 0, nullptr);
  if (!mesa) return nullptr;
  // The size counts deleted contexts as well, which keeps the numbers unique; the first is 0x3001.
  const HGLRC handle = reinterpret_cast<HGLRC>(kRenderingContextBase + scriptedContexts.size() + 1);
  scriptedContexts.push_back(ScriptedContext{handle, mesa, true});
  return handle;
}

BOOL WINAPI wglMakeCurrent(HDC deviceContext, HGLRC renderingContext) {
  long result = 0;
  if (LogCallAndTakeScriptedResult(
          "wglMakeCurrent(" + HandleText(deviceContext) + ", " + HandleText(renderingContext) + ")",
          &result))
    return static_cast<BOOL>(result);
  if (!renderingContext) {
    ReleaseCurrent();
    return TRUE;
  }
  ScriptedWindow* window = WindowOf(deviceContext);
  ScriptedContext* context = FindLiveContext(renderingContext);
  if (!window || window->pixelFormat == 0 || !context) return FALSE;
  return BindContext(*context, *window) ? TRUE : FALSE;
}

BOOL WINAPI wglDeleteContext(HGLRC renderingContext) {
  long result = 0;
  if (LogCallAndTakeScriptedResult("wglDeleteContext(" + HandleText(renderingContext) + ")",
                                   &result))
    return static_cast<BOOL>(result);
  ScriptedContext* context = FindLiveContext(renderingContext);
  if (!context) return FALSE;
  // As on Windows, deleting the current context leaves none current.
  if (context == currentContext) ReleaseCurrent();
  OSMesaDestroyContext(context->mesa);
  context->alive = false;
  return TRUE;
}

BOOL WINAPI SwapBuffers(HDC deviceContext) {
  long result = 0;
  if (LogCallAndTakeScriptedResult("SwapBuffers(" + HandleText(deviceContext) + ")", &result))
    return static_cast<BOOL>(result);
  ScriptedWindow* window = WindowOf(deviceContext);
  if (!window || window->pixelFormat == 0) return FALSE;
  // OSMesa may still hold unfinished drawing for this buffer; it has to be complete before the
  // copy. If another window is current, there is nothing of this one to finish.
  if (currentDrawable == window) glFinish();
  presentedFrame.width = std::max(1, window->clientWidth);
  presentedFrame.height = std::max(1, window->clientHeight);
  // A copy, so drawing the next frame does not alter the picture a test is checking.
  presentedFrame.rgba = window->rgba;
  ++presentedFrameCount;
  return TRUE;
}

}  // extern "C"

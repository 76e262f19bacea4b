// OpenRenderWindow and CloseRenderWindow: the window class, the display mode, the window, its
// device context, pixel format and OpenGL rendering context, and the renderer's set-up on top.
// A failure from window creation on tears down what exists before its message is shown.
#include "app/render_window.h"

#include <string.h>

#include "app/messages.h"
#include "app/window_proc.h"
#include "render/frame.h"
#include "render/glyphs.h"
#include "render/view.h"

namespace {

const uint8_t kFullscreenAtStart = 1;
// Its colour and depth bits are 0 until the first opening fills them.
const PIXELFORMATDESCRIPTOR kPixelFormatAtStart = {
    sizeof(PIXELFORMATDESCRIPTOR), 1, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
    PFD_TYPE_RGBA};

const char kClassName[] = "OpenGL";
const BYTE kDepthBits = 16;
// Kept: DEVMODEA without its two trailing panning fields; every Windows version accepts it.
const WORD kDisplayModeRecordSize = 148;

const DWORD kFullscreenExStyle = WS_EX_APPWINDOW;
const DWORD kFullscreenStyle = WS_POPUP;
const DWORD kWindowedExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
const DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
const DWORD kClippingStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

// Tears down what the opening has made so far, then tells the user.
bool FailOpening(const MessageText& message) {
  CloseRenderWindow();
  ShowMessage(message);
  return false;
}

bool RegisterRenderWindowClass() {
  WNDCLASSEXA windowClass;
  memset(&windowClass, 0, sizeof(windowClass));
  // The record's own size: 48 bytes in a 32-bit program, 80 in a 64-bit one.
  windowClass.cbSize = sizeof(WNDCLASSEXA);
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = RenderWindowProc;
  windowClass.hInstance = windowHandles.instance;
  windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  return RegisterClassExA(&windowClass) != 0;
}

// The message of a display-mode result that has one, or null.
const MessageText* DisplayModeFailure(LONG result) {
  switch (result) {
    case DISP_CHANGE_RESTART:
      return &kModeNeedsRestart;
    case DISP_CHANGE_BADFLAGS:
      return &kModeBadFlags;
    case DISP_CHANGE_BADMODE:
      return &kModeNotSupported;
    case DISP_CHANGE_FAILED:
      return &kModeFailed;
    default:
      return nullptr;
  }
}

// Switches the display to width x height x colorBits. When that fails the user may go on in a
// window (fullscreenMode is then cleared); false when the user declines.
bool EnterFullscreenOrFallBack(int width, int height, int colorBits) {
  DEVMODEA mode;
  memset(&mode, 0, sizeof(mode));
  mode.dmSize = kDisplayModeRecordSize;
  mode.dmPelsWidth = static_cast<DWORD>(width);
  mode.dmPelsHeight = static_cast<DWORD>(height);
  mode.dmBitsPerPel = static_cast<DWORD>(colorBits);
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  const LONG result = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
  if (result == DISP_CHANGE_SUCCESSFUL) return true;

  if (const MessageText* failure = DisplayModeFailure(result)) ShowMessage(*failure);
  // A question that could not be shown is no answer: the program closes as after a No.
  if (ShowMessage(kWindowedFallbackQuestion) == IDYES) {
    fullscreenMode = 0;
    return true;
  }
  ShowMessage(kProgramClosing);
  return false;
}

// The colour and depth bits are filled once, by the first opening that gets this far; a
// request whose depth bits are still 0 has not been filled yet.
// Kept: later openings pass the request unchanged, whatever colour bits they are given.
void FillPixelFormatRequestOnce(int colorBits) {
  if (pixelFormatRequest.cDepthBits != 0) return;
  pixelFormatRequest.cColorBits = static_cast<BYTE>(colorBits);
  pixelFormatRequest.cDepthBits = kDepthBits;
}

// Makes the pixel format and the rendering context and makes it current; false after the
// failure has been torn down and shown.
bool MakeCurrentRenderingContext() {
  HDC deviceContext = GetDC(windowHandles.window);
  windowHandles.deviceContext = deviceContext;
  if (!deviceContext) return FailOpening(kNoDeviceContext);

  const int format = ChoosePixelFormat(deviceContext, &pixelFormatRequest);
  if (format == 0) return FailOpening(kNoPixelFormat);
  if (!SetPixelFormat(deviceContext, format, &pixelFormatRequest)) {
    return FailOpening(kPixelFormatNotSet);
  }

  windowHandles.renderingContext = wglCreateContext(deviceContext);
  if (!windowHandles.renderingContext) return FailOpening(kNoRenderingContext);
  if (!wglMakeCurrent(deviceContext, windowHandles.renderingContext)) {
    return FailOpening(kRenderingContextNotCurrent);
  }
  return true;
}

// The view follows the real client area of a window, and the display mode's size fullscreen.
void ResizeViewToWindow(int width, int height) {
  if (!fullscreenMode) {
    RECT client = {0, 0, width, height};
    GetClientRect(windowHandles.window, &client);
    width = client.right;
    height = client.bottom;
  }
  ResizeView(width, height);
}

void RestoreDisplayMode() {
  ChangeDisplaySettingsA(nullptr, 0);
  ShowCursor(TRUE);
}

void ReleaseRenderingContext() {
  if (!wglMakeCurrent(nullptr, nullptr)) ShowMessage(kContextNotReleased);
  if (!wglDeleteContext(windowHandles.renderingContext)) {
    ShowMessage(kContextNotDeleted);
  }
  windowHandles.renderingContext = nullptr;
}

}  // namespace

WindowHandles windowHandles;
uint8_t fullscreenMode = kFullscreenAtStart;
PIXELFORMATDESCRIPTOR pixelFormatRequest = kPixelFormatAtStart;

void ResetRenderWindowState() {
  windowHandles = WindowHandles{};
  fullscreenMode = kFullscreenAtStart;
  pixelFormatRequest = kPixelFormatAtStart;
}

bool OpenRenderWindow(const char* title, int width, int height, int colorBits, bool fullscreen) {
  RECT rect = {0, 0, width, height};
  fullscreenMode = fullscreen ? 1 : 0;

  if (!RegisterRenderWindowClass()) {
    ShowMessage(kClassNotRegistered);
    return false;
  }
  // Kept: a refused fallback returns with the class still registered.
  if (fullscreenMode && !EnterFullscreenOrFallBack(width, height, colorBits)) return false;

  const DWORD exStyle = fullscreenMode ? kFullscreenExStyle : kWindowedExStyle;
  const DWORD style = fullscreenMode ? kFullscreenStyle : kWindowedStyle;
  if (fullscreenMode) ShowCursor(FALSE);
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);

  windowHandles.window = CreateWindowExA(exStyle, kClassName, title, style | kClippingStyle, 0, 0,
                                         rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                         nullptr, windowHandles.instance, nullptr);
  if (!windowHandles.window) return FailOpening(kWindowNotCreated);

  FillPixelFormatRequestOnce(colorBits);
  if (!MakeCurrentRenderingContext()) return false;

  ShowWindow(windowHandles.window, SW_SHOW);
  SetForegroundWindow(windowHandles.window);
  SetFocus(windowHandles.window);
  ResizeViewToWindow(width, height);

  if (!BeginFrames()) return FailOpening(kRendererNotInitialised);
  return true;
}

void CloseRenderWindow() {
  DeleteGlyphLists();
  if (fullscreenMode) RestoreDisplayMode();
  if (windowHandles.renderingContext) ReleaseRenderingContext();
  if (windowHandles.deviceContext) {
    if (!ReleaseDC(windowHandles.window, windowHandles.deviceContext)) {
      ShowMessage(kDeviceContextNotReleased);
    }
    windowHandles.deviceContext = nullptr;
  }
  if (windowHandles.window) {
    if (!DestroyWindow(windowHandles.window)) ShowMessage(kWindowNotDestroyed);
    windowHandles.window = nullptr;
  }
  if (!UnregisterClassA(kClassName, windowHandles.instance)) {
    ShowMessage(kClassNotUnregistered);
    windowHandles.instance = nullptr;  // Kept: as designed, although the module is still there
  }
}

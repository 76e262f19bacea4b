// OpenRenderWindow and CloseRenderWindow: the window class, the display mode, the window, its
// device context, pixel format and OpenGL rendering context, and the renderer's set-up on top.
// A failure from window creation on tears down what exists before its message is shown.
#include "app/render_window.h"

#include <string.h>

#include "app/main_loop.h"
#include "render/glyphs.h"
#include "render/view.h"
#include "timing/interval_timer.h"

WindowHandles windowHandles;

PIXELFORMATDESCRIPTOR pixelFormatRequest = {
    sizeof(PIXELFORMATDESCRIPTOR), 1, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER,
    PFD_TYPE_RGBA};

namespace {

const char kClassName[] = "OpenGL";
const char kErrorCaption[] = "ERROR";
const char kDisplayModeCaption[] = "Chyba pri inicializacii grafickeho rezimu";
// Split after the escape, which would otherwise take the "c" that follows as a hex digit.
const char kInitialisationFailure[] =
    "Chyba pri inicializ\xE1"
    "cii.";
const BYTE kDepthBits = 16;
// DEVMODEA without its two trailing panning fields; every Windows version accepts it.
const WORD kDisplayModeRecordSize = 148;

const DWORD kFullscreenExStyle = WS_EX_APPWINDOW;
const DWORD kFullscreenStyle = WS_POPUP;
const DWORD kWindowedExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
const DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;
const DWORD kClippingStyle = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

void ShowSetupError(const char* text) {
  MessageBoxA(nullptr, text, kErrorCaption, MB_ICONEXCLAMATION);
}

void ShowTeardownError(const char* text) {
  MessageBoxA(nullptr, text, kErrorCaption, MB_ICONINFORMATION);
}

// Tears down what the opening has made so far, then tells the user.
bool FailOpening(const char* text) {
  CloseRenderWindow();
  ShowSetupError(text);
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
const char* DisplayModeFailureText(LONG result) {
  switch (result) {
    case DISP_CHANGE_RESTART:
      return "The computer must be restarted in order for the graphics mode to work.";
    case DISP_CHANGE_BADFLAGS:
      return "An invalid set of flags was passed in.";
    case DISP_CHANGE_BADMODE:
      return "The graphics mode is not supported.";
    case DISP_CHANGE_FAILED:
      return "The display driver failed the specified graphics mode.";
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

  if (const char* text = DisplayModeFailureText(result)) {
    MessageBoxA(nullptr, text, kDisplayModeCaption, MB_ICONERROR);
  }
  if (MessageBoxA(nullptr, "Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?",
                  "Chyba", MB_YESNO | MB_ICONEXCLAMATION) == IDYES) {
    fullscreenMode = 0;
    return true;
  }
  MessageBoxA(nullptr, "Program se uzavrie.", kErrorCaption, MB_ICONERROR);
  return false;
}

// The colour and depth bits are filled once, by the first opening that gets this far; a
// request whose depth bits are still 0 has not been filled yet.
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
  if (!deviceContext) return FailOpening("Nejde vytvorit GL Device Context.");

  const int format = ChoosePixelFormat(deviceContext, &pixelFormatRequest);
  if (format == 0) return FailOpening("Nejde n\xE1jst PixelFormat.");
  if (!SetPixelFormat(deviceContext, format, &pixelFormatRequest)) {
    return FailOpening("Nejde nastavit PixelFormat.");
  }

  windowHandles.renderingContext = wglCreateContext(deviceContext);
  if (!windowHandles.renderingContext) return FailOpening("Nejde vytvorit GL Rendering Context.");
  if (!wglMakeCurrent(deviceContext, windowHandles.renderingContext)) {
    return FailOpening("Nejde aktivovat GL Rendering Context.");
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
  if (!wglMakeCurrent(nullptr, nullptr)) ShowTeardownError("DC a RC chyba.");
  if (!wglDeleteContext(windowHandles.renderingContext)) {
    ShowTeardownError("Chyba: Delete Rendering Context.");
  }
  windowHandles.renderingContext = nullptr;
}

}  // namespace

bool OpenRenderWindow(const char* title, int width, int height, int colorBits, bool fullscreen) {
  RECT rect = {0, 0, width, height};
  fullscreenMode = fullscreen ? 1 : 0;

  if (!RegisterRenderWindowClass()) {
    ShowSetupError("Chyba pri registracii triedy okna.");
    return false;
  }
  if (fullscreenMode && !EnterFullscreenOrFallBack(width, height, colorBits)) return false;

  const DWORD exStyle = fullscreenMode ? kFullscreenExStyle : kWindowedExStyle;
  const DWORD style = fullscreenMode ? kFullscreenStyle : kWindowedStyle;
  if (fullscreenMode) ShowCursor(FALSE);
  AdjustWindowRectEx(&rect, style, FALSE, exStyle);

  windowHandles.window = CreateWindowExA(exStyle, kClassName, title, style | kClippingStyle, 0, 0,
                                         rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                         nullptr, windowHandles.instance, nullptr);
  if (!windowHandles.window) return FailOpening("Chyba pri tvorbe okna.");

  FillPixelFormatRequestOnce(colorBits);
  if (!MakeCurrentRenderingContext()) return false;

  ShowWindow(windowHandles.window, SW_SHOW);
  SetForegroundWindow(windowHandles.window);
  SetFocus(windowHandles.window);
  ResizeViewToWindow(width, height);

  if (!InitRenderState()) return FailOpening(kInitialisationFailure);
  BuildGlyphLists();
  TimerStart(frameTimer);
  TimerStart(windowTimer);
  return true;
}

void CloseRenderWindow() {
  DeleteGlyphLists();
  if (fullscreenMode) RestoreDisplayMode();
  if (windowHandles.renderingContext) ReleaseRenderingContext();
  if (windowHandles.deviceContext) {
    if (!ReleaseDC(windowHandles.window, windowHandles.deviceContext)) {
      ShowTeardownError("Chyba: Uvolnenia Device Context.");
    }
    windowHandles.deviceContext = nullptr;
  }
  if (windowHandles.window) {
    if (!DestroyWindow(windowHandles.window)) ShowTeardownError("Chyba: hWnd.");
    windowHandles.window = nullptr;
  }
  if (!UnregisterClassA(kClassName, windowHandles.instance)) {
    ShowTeardownError("Nejde odregistrovat okno.");
    windowHandles.instance = nullptr;
  }
}

// The Linux backend's X-server fixture: SDL's video on X, windows made as the program makes
// them, the logging window procedure, and the leak checker's view of the system libraries.
#include "tests/sdl/backend_fixture.h"

#include <string.h>

std::vector<LoggedMessage> messageLog;
uint8_t loggedKeyTable[256];
HINSTANCE__ testModule;
bool SdlBackendTest::videoReady = false;

LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  messageLog.push_back({window, message, wParam, lParam});
  if (message == WM_CLOSE) PostQuitMessage(0);
  if ((message == WM_KEYDOWN || message == WM_KEYUP) && wParam < sizeof loggedKeyTable) {
    loggedKeyTable[wParam] = message == WM_KEYDOWN ? 1 : 0;
  }
  if (message == WM_SYSKEYDOWN) return DefWindowProcA(window, message, wParam, lParam);
  return 0;
}

std::vector<LoggedMessage> Logged(UINT message) {
  std::vector<LoggedMessage> found;
  for (const LoggedMessage& m : messageLog) {
    if (m.message == message) found.push_back(m);
  }
  return found;
}

WNDCLASSEXA TestClass(LPCSTR name, HINSTANCE instance) {
  WNDCLASSEXA c{};
  c.cbSize = sizeof c;
  c.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  c.lpfnWndProc = LoggingProc;
  c.hInstance = instance;
  c.lpszClassName = name;
  return c;
}

PIXELFORMATDESCRIPTOR ProgramPixelFormat() {
  PIXELFORMATDESCRIPTOR pfd{};
  pfd.nSize = 40;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 16;
  pfd.cDepthBits = 16;
  return pfd;
}

void SdlBackendTest::SetUpTestSuite() {
  // Without an X display SDL may pick another video driver; these cases are about X.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  videoReady = SDL_Init(SDL_INIT_VIDEO) == 0;
}
// SDL_Quit is left to the end of the process: it would unload the GL driver, and the leak
// checker could then no longer name the driver's own leaks (see below).

void SdlBackendTest::SetUp() {
  if (!videoReady) GTEST_SKIP() << "no X display: " << SDL_GetError();
  const WNDCLASSEXA c = TestClass("OpenGL", &testModule);
  ASSERT_NE(RegisterClassExA(&c), 0);
  messageLog.clear();
  memset(loggedKeyTable, 0, sizeof loggedKeyTable);
}

void SdlBackendTest::TearDown() {
  if (!videoReady) return;
  if (window != nullptr) DestroyWindow(window);
  ChangeDisplaySettingsA(nullptr, 0);
  EXPECT_TRUE(UnregisterClassA("OpenGL", &testModule));
}

HWND SdlBackendTest::MakeWindow(DWORD style, int width, int height) {
  RECT rect{0, 0, width, height};
  AdjustWindowRectEx(&rect, style, FALSE, WS_EX_APPWINDOW);
  window = CreateWindowExA(WS_EX_APPWINDOW, "OpenGL", "Velmora", style | WS_CLIPSIBLINGS, 0, 0,
                           rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                           &testModule, nullptr);
  return window;
}

HWND SdlBackendTest::MakeShownGlWindow(DWORD style, int width, int height) {
  if (MakeWindow(style, width, height) == nullptr) return nullptr;
  HDC dc = GetDC(window);
  const PIXELFORMATDESCRIPTOR pfd = ProgramPixelFormat();
  if (!SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd)) return nullptr;
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(window);
  return window;
}

std::vector<MSG> SdlBackendTest::DrainMessages() {
  std::vector<MSG> posted;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) posted.push_back(msg);
  return posted;
}

void PushKey(HWND window, Uint32 type, SDL_Keycode key, SDL_Scancode scancode, bool repeat,
             Uint16 modifiers) {
  SDL_Event event{};
  event.type = type;
  event.key.windowID = SDL_GetWindowID(window->sdlWindow);
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

// The event cases keep their window hidden, so that no focus event of X's own comes between
// the events they push.
void PushWindowEvent(HWND window, Uint8 kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window->sdlWindow);
  event.window.event = kind;
  SDL_PushEvent(&event);
}

// The leak checker of the sanitizer build: the X, D-Bus and GL driver libraries keep blocks
// for the life of the process by design; those are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:_dri.so\n"
         "leak:libLLVM\n";
}

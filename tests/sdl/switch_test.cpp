// The F1 switch on the Linux backend in a real X server: what it leaves behind there, the
// fullscreen popup and its focus, later windows made once, and a window manager told by a check
// window that names itself. Skipped without an X display.
#include <gtest/gtest.h>
#include <unistd.h>

// After GoogleTest, whose headers X's macro None would break.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <cstdio>
#include <map>
#include <string>

#include "app/render_window.h"
#include "app/window_proc.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_platform.h"

namespace {

constexpr int kSwitches = 50;
constexpr unsigned kWatchdogSeconds = 120;  // a message box waiting for an answer ends the run
constexpr char kFontSheet[] = "data/font.bmp";

HINSTANCE__ testModule;

// The X window under a backend window.
Window XWindowOf(HWND window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window->sdlWindow, &info)) return None;
  return info.info.x11.window;
}

// The resources X holds for the client that owns `xid`, by type name.
std::map<std::string, int> ClientResources(Display* display, XID xid) {
  std::map<std::string, int> counts;
  int types = 0;
  XResType* list = nullptr;
  if (!XResQueryClientResources(display, xid, &types, &list)) return counts;
  for (int i = 0; i < types; ++i) {
    char* name = XGetAtomName(display, list[i].resource_type);
    counts[name != nullptr ? name : "?"] = list[i].count;
    XFree(name);
  }
  XFree(list);
  return counts;
}

unsigned long ClientPixmapBytes(Display* display, XID xid) {
  unsigned long bytes = 0;
  XResQueryClientPixmapBytes(display, xid, &bytes);
  return bytes;
}

class SdlSwitchTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    videoReady = SDL_Init(SDL_INIT_VIDEO) == 0;
  }

  void SetUp() override {
    if (!videoReady) GTEST_SKIP() << "no X display: " << SDL_GetError();
    if (access(kFontSheet, R_OK) != 0) GTEST_SKIP() << "no " << kFontSheet << " here";
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    observer = XOpenDisplay(nullptr);
    ASSERT_NE(observer, nullptr);
    windowHandles.instance = &testModule;
    alarm(kWatchdogSeconds);
  }

  void TearDown() override {
    if (!videoReady || observer == nullptr) return;
    if (windowHandles.window != nullptr) CloseRenderWindow();
    alarm(0);
    XCloseDisplay(observer);
  }

  // Opens as the program does, fullscreen in the desktop's own mode so that any display grants it.
  bool Open(bool fullscreen) {
    return OpenRenderWindow("Velmora", desktop.w, desktop.h,
                            static_cast<int>(SDL_BITSPERPIXEL(desktop.format)), fullscreen);
  }

  // What the main loop does on F1.
  bool Switch() {
    CloseRenderWindow();
    return Open(fullscreenMode == 0);
  }

  static bool videoReady;
  SDL_DisplayMode desktop{};
  Display* observer = nullptr;  // a connection of the test's own, to look at the program's
};

bool SdlSwitchTest::videoReady = false;

// The program's own OpenRenderWindow and CloseRenderWindow, over and over, must leave nothing
// behind in the X server: the program's resources as the X-Resource extension counts them.
TEST_F(SdlSwitchTest, SwitchingLeavesNoResourcesInTheXServer) {
  // One round first: what is made once for the run (the blank cursor, say) is made by then.
  ASSERT_TRUE(Open(false));
  ASSERT_TRUE(Switch());
  ASSERT_TRUE(Switch());
  // A frame in each mode, as the program presents them.
  SwapBuffers(windowHandles.deviceContext);
  const std::map<std::string, int> before =
      ClientResources(observer, XWindowOf(windowHandles.window));
  ASSERT_GT(before.count("WINDOW"), 0u) << "the X-Resource extension answers";
  const unsigned long pixmapBytesBefore =
      ClientPixmapBytes(observer, XWindowOf(windowHandles.window));
  for (int i = 0; i < kSwitches; ++i) {
    ASSERT_TRUE(Switch()) << "switch " << i;
    SwapBuffers(windowHandles.deviceContext);
  }
  ASSERT_EQ(fullscreenMode, 0) << "an even number of switches ends windowed";
  const XID client = XWindowOf(windowHandles.window);
  const std::map<std::string, int> after = ClientResources(observer, client);
  EXPECT_EQ(after, before) << "resources by type after " << kSwitches << " switches";
  EXPECT_EQ(ClientPixmapBytes(observer, client), pixmapBytesBefore);
  const auto colormaps = after.find("COLORMAP");
  printf("colormaps after %d switches: %d; resources of %zu types\n", kSwitches,
         colormaps == after.end() ? 0 : colormaps->second, after.size());
}

// Without a window manager the popup is not put into SDL's fullscreen state (which waits for a
// manager's answer) but covers the display itself; the focus goes to it, and back to the
// decorated window after the next switch.
TEST_F(SdlSwitchTest, FullscreenPopupCoversTheDisplayAndTakesTheFocus) {
  ASSERT_TRUE(Open(true));
  ASSERT_EQ(fullscreenMode, 1);
  SDL_Window* popup = windowHandles.window->sdlWindow;
  const bool managed = WindowManagerRunning();
  int x = -1, y = -1, width = 0, height = 0;
  SDL_GetWindowPosition(popup, &x, &y);
  SDL_GetWindowSize(popup, &width, &height);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(width, desktop.w);
  EXPECT_EQ(height, desktop.h);
  const Uint32 flags = SDL_GetWindowFlags(popup);
  if (managed) {
    EXPECT_NE(flags & SDL_WINDOW_FULLSCREEN, 0u) << "the manager is told it is fullscreen";
  } else {
    EXPECT_NE(flags & SDL_WINDOW_BORDERLESS, 0u);
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN, 0u) << "no manager, no SDL fullscreen";
  }

  struct Expected {
    const char* name;
    bool fullscreen;
  };
  for (const Expected& e : {Expected{"fullscreen", true}, Expected{"windowed", false}}) {
    SCOPED_TRACE(e.name);
    if (fullscreenMode != (e.fullscreen ? 1 : 0)) {
      ASSERT_TRUE(Switch());
    }
    XSync(observer, False);
    Window focus = None;
    int revert = 0;
    XGetInputFocus(observer, &focus, &revert);
    // A manager may give the focus to its frame's client a moment later; bare X has it at once.
    if (!managed) {
      EXPECT_EQ(focus, XWindowOf(windowHandles.window));
    }
    EXPECT_EQ(GetFocus(), windowHandles.window);
  }
  EXPECT_EQ(SDL_GetWindowFlags(windowHandles.window->sdlWindow) & SDL_WINDOW_BORDERLESS, 0u);
}

// The pixel format of every window after the first is the one its SDL window was made for, so
// SetPixelFormat keeps that SDL window instead of making it again.
TEST_F(SdlSwitchTest, LaterWindowsAreMadeOnce) {
  ASSERT_TRUE(Open(false));  // fills the program's pixel format request
  CloseRenderWindow();
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = RenderWindowProc;
  windowClass.hInstance = &testModule;
  windowClass.lpszClassName = "OpenGL";
  ASSERT_NE(RegisterClassExA(&windowClass), 0);
  HWND window = CreateWindowExA(0, "OpenGL", "Velmora", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240,
                                nullptr, nullptr, &testModule, nullptr);
  ASSERT_NE(window, nullptr);
  const Uint32 madeAtCreation = SDL_GetWindowID(window->sdlWindow);
  HDC deviceContext = GetDC(window);
  const int format = ChoosePixelFormat(deviceContext, &pixelFormatRequest);
  EXPECT_TRUE(SetPixelFormat(deviceContext, format, &pixelFormatRequest));
  EXPECT_EQ(SDL_GetWindowID(window->sdlWindow), madeAtCreation);
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_TRUE(UnregisterClassA("OpenGL", &testModule));
}

// The root window's check property decides whether the popup waits for a manager. A manager
// that has gone leaves it naming a window that is no more (X keeps root properties while other
// clients stay); that, and a window that does not name itself, is no manager.
TEST_F(SdlSwitchTest, OnlyACheckWindowThatNamesItselfIsAManager) {
  if (WindowManagerRunning()) GTEST_SKIP() << "a window manager runs on this display";
  const Window root = DefaultRootWindow(observer);
  const Atom check = XInternAtom(observer, "_NET_SUPPORTING_WM_CHECK", False);
  const auto name = [&](Window on, Window named) {
    XChangeProperty(observer, on, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&named), 1);
  };
  const Window checkWindow = XCreateSimpleWindow(observer, root, 0, 0, 1, 1, 0, 0, 0);
  name(root, checkWindow);
  XSync(observer, False);
  EXPECT_FALSE(WindowManagerRunning()) << "the check window names nothing";
  name(checkWindow, root);
  XSync(observer, False);
  EXPECT_FALSE(WindowManagerRunning()) << "the check window names another window";
  name(checkWindow, checkWindow);
  XSync(observer, False);
  EXPECT_TRUE(WindowManagerRunning());
  XDestroyWindow(observer, checkWindow);
  XSync(observer, False);
  EXPECT_FALSE(WindowManagerRunning()) << "the check window is gone";
  XDeleteProperty(observer, root, check);
  XSync(observer, False);
}

}  // namespace

// The leak checker of the sanitizer build: SDL's D-Bus connection keeps its blocks for the life
// of the process by design; they are not the program's leaks.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

// The Linux backend's window cases: the class registry (no X needed), and in an X server the
// windows' sizes and frames, showing and focus, the cursor count, display modes and the GL
// context's rules. Skipped when SDL cannot open a display.
#include <gtest/gtest.h>
#include <string.h>

#include "platform/sdl/x11_platform.h"
#include "tests/sdl/backend_fixture.h"

namespace {

// Makes the backend's Win32 and WGL calls and checks their answers against the messages logged by
// the window procedure and the state SDL reports. The class registry, the cursor count and the
// requested display mode outlive a single window, so the tests that change them put them back:
// classes are unregistered, the count ends where it began, and a null mode request restores the
// desktop. The GL case depends on call order: pixel format, context, making it current, releasing
// it, deleting it.
HINSTANCE__ otherModule;

TEST(WindowClassTest, RegistryKeepsWindowsRules) {
  const WNDCLASSEXA first = TestClass("Registry", &testModule);
  ASSERT_NE(RegisterClassExA(&first), 0);
  // Names are compared without regard to case, so this one collides with "Registry"; the
  // lower-case unregistering further down relies on the same rule.
  const WNDCLASSEXA sameNameOtherCase = TestClass("REGISTRY", &testModule);
  EXPECT_EQ(RegisterClassExA(&sameNameOtherCase), 0) << "a duplicate name must be refused";
  // A class is known by its name together with its module. The module counts only by its address,
  // which is why an empty `otherModule` is enough.
  const WNDCLASSEXA otherModulesClass = TestClass("Registry", &otherModule);
  EXPECT_NE(RegisterClassExA(&otherModulesClass), 0) << "another module has its own names";

  EXPECT_FALSE(UnregisterClassA("Unknown", &testModule));
  EXPECT_FALSE(UnregisterClassA("Registry", nullptr)) << "the module must match";
  EXPECT_TRUE(UnregisterClassA("registry", &testModule));
  EXPECT_FALSE(UnregisterClassA("Registry", &testModule)) << "already unregistered";
  EXPECT_NE(RegisterClassExA(&first), 0) << "a name is free again once unregistered";
  // "Registry" was registered again just above, and the other module's class is still there. Both
  // go, so that a later test in the same process finds the names free.
  EXPECT_TRUE(UnregisterClassA("Registry", &testModule));
  EXPECT_TRUE(UnregisterClassA("Registry", &otherModule));
}

TEST_F(SdlBackendTest, WindowsHaveTheRequestedClientSize) {
  struct Case {
    const char* name;
    DWORD style;
  };
  const Case cases[] = {{"overlapped", WS_OVERLAPPEDWINDOW}, {"popup", WS_POPUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count of WM_SIZE below is for one window, so the previous round's messages must be gone.
    messageLog.clear();
    ASSERT_NE(MakeWindow(c.style, 800, 600), nullptr);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height. The
    // decorated window must give the full 800 x 600 as well, with its frame outside that area.
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    const auto sizes = Logged(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u) << "one WM_SIZE from creation";
    EXPECT_EQ(sizes[0].window, window);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 800);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 600);
    EXPECT_TRUE(DestroyWindow(window));
    window = nullptr;
  }
}

TEST_F(SdlBackendTest, DecoratedFrameRoundTrips) {
  RECT rect{0, 0, 800, 600};
  // The call turns a client rectangle into the window rectangle around it, so a frame pushes left
  // and top below zero. With a border of 4 and a caption of 19, for example, left would be -4 and
  // top -23, which is the relation checked below. A popup has no frame and its rectangle stays as
  // it was.
  ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW));
  EXPECT_LT(rect.left, 0);
  EXPECT_LT(rect.top, rect.left) << "the caption is above the client area";
  EXPECT_GT(rect.right, 800);
  EXPECT_GT(rect.bottom, 600);
  RECT popup{0, 0, 800, 600};
  ASSERT_TRUE(AdjustWindowRectEx(&popup, WS_POPUP, FALSE, WS_EX_APPWINDOW));
  EXPECT_EQ(popup.left, 0);
  EXPECT_EQ(popup.top, 0);
  EXPECT_EQ(popup.right, 800);
  EXPECT_EQ(popup.bottom, 600);
}

TEST_F(SdlBackendTest, ShowingActivatesAndFocusesDestroyingSendsDestroy) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  // ShowWindow answers whether the window was visible before, not whether the call worked, so
  // FALSE is right for a first showing.
  EXPECT_FALSE(ShowWindow(window, SW_SHOW)) << "it was hidden";
  const auto activations = Logged(WM_ACTIVATE);
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0].wParam, static_cast<WPARAM>(WA_ACTIVE));
  EXPECT_EQ(GetFocus(), window);
  EXPECT_TRUE(SetForegroundWindow(window));
  EXPECT_EQ(SetFocus(window), window) << "SetFocus answers the previous focus";

  EXPECT_FALSE(UnregisterClassA("OpenGL", &testModule)) << "the class still has a window";
  // The old handle is kept as a value to show that calls refuse it once its window is gone.
  // `window` is cleared first so that it does not go on naming a destroyed window.
  HWND destroyed = window;
  window = nullptr;
  ASSERT_TRUE(DestroyWindow(destroyed));
  const auto destroys = Logged(WM_DESTROY);
  ASSERT_EQ(destroys.size(), 1u);
  EXPECT_EQ(destroys[0].window, destroyed);
  EXPECT_EQ(GetFocus(), nullptr);
  RECT client{};
  EXPECT_FALSE(GetClientRect(destroyed, &client));
  EXPECT_FALSE(DestroyWindow(destroyed));
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            &testModule, nullptr),
            nullptr);
}

TEST_F(SdlBackendTest, ShowCursorCountsAsWindowsDoes) {
  struct Step {
    BOOL show;
    int count;
    bool visible;
  };
  // The cursor is visible while the count is 0 or more. From 0 the steps give -1, -2, -1 (still
  // hidden), 0 (shown), 1, 0 (still shown). The last step brings the count back to its start, so
  // later tests are not affected.
  const Step steps[] = {{FALSE, -1, false}, {FALSE, -2, false}, {TRUE, -1, false},
                        {TRUE, 0, true},    {TRUE, 1, true},    {FALSE, 0, true}};
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << i++);
    EXPECT_EQ(ShowCursor(s.show), s.count);
    // SDL_QUERY only reads the state, so checking does not disturb the count.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, s.visible);
  }
}

// A display mode request as the program makes one: size and depth.
DEVMODEA ModeOf(DWORD width, DWORD height, DWORD bits) {
  DEVMODEA mode{};
  mode.dmSize = 148;
  // dmFields names the members that count as asked for. The others stay zero, so no refresh rate
  // is requested.
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmBitsPerPel = bits;
  return mode;
}

// Compares the size only, not depth or refresh rate. A mode that SDL cannot read is passed over,
// and a failed count, being negative, ends in false.
bool DisplayLists(int width, int height) {
  for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) return true;
  }
  return false;
}

// A size the display lists is granted at its own bits, or at 8 or 16 (emulated on a deeper
// display, as Windows 8 and later do); other bits and sizes it does not list are refused. The
// mode noted is the one listed, in the display's own pixel format. CDS_TEST notes nothing.
TEST_F(SdlBackendTest, DisplayModeMustBeListed) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  struct Case {
    const char* name;
    DWORD width, height, bits, flags;
    LONG expected;
  };
  // Depth is taken from the bytes a pixel occupies: a format with 24 colour bits stored in 4 bytes
  // counts as 32 here.
  const DWORD w = desktop.w, h = desktop.h, bits = 8 * SDL_BYTESPERPIXEL(desktop.format);
  // Whether 800 x 600 exists depends on the display, so the expected answer comes from SDL's own
  // list.
  const LONG at800x600 = DisplayLists(800, 600) ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
  const Case cases[] = {
      {"the desktop's own mode", w, h, bits, CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL},
      {"the desktop's size at 16 bits", w, h, 16, CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL},
      {"the desktop's size at 8 bits", w, h, 8, CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL},
      {"the desktop's size at more bits than it has", w, h, bits + 16, CDS_FULLSCREEN,
       DISP_CHANGE_BADMODE},
      {"a size the display lacks", w + 1, h, bits, CDS_FULLSCREEN, DISP_CHANGE_BADMODE},
      {"a size the display lacks, at 16 bits", w + 1, h, 16, CDS_FULLSCREEN, DISP_CHANGE_BADMODE},
      {"800 x 600 x 16", 800, 600, 16, CDS_FULLSCREEN, at800x600},
      {"800 x 600 x 16, tested only", 800, 600, 16, CDS_TEST, at800x600},
      {"a size the display lacks, tested only", w + 1, h, 16, CDS_TEST, DISP_CHANGE_BADMODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DEVMODEA mode = ModeOf(c.width, c.height, c.bits);
    const DEVMODEA asked = mode;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, c.flags), c.expected);
    EXPECT_EQ(memcmp(&mode, &asked, sizeof mode), 0) << "the request is not written to";
    const SDL_DisplayMode* noted = RequestedDisplayMode();
    // Only a granted request that is not a test may leave a mode noted; refused and test-only rows
    // must find none.
    if (c.expected == DISP_CHANGE_SUCCESSFUL && c.flags != CDS_TEST) {
      ASSERT_NE(noted, nullptr);
      EXPECT_EQ(static_cast<DWORD>(noted->w), c.width);
      EXPECT_EQ(static_cast<DWORD>(noted->h), c.height);
      EXPECT_EQ(noted->format, desktop.format);
    } else {
      EXPECT_EQ(noted, nullptr);
    }
    // Drops the noted mode before the next row. Without this, a refused row after a granted one
    // would find the earlier row's mode instead of null.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  }
}

TEST_F(SdlBackendTest, PopupTakesTheModeAndRestoringLeavesIt) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  DEVMODEA mode = ModeOf(desktop.w, desktop.h, 8 * SDL_BYTESPERPIXEL(desktop.format));
  // The mode is requested before the popup exists, since it is the window made and shown
  // afterwards that takes it up.
  ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  ASSERT_NE(MakeWindow(WS_POPUP, desktop.w, desktop.h), nullptr);
  ShowWindow(window, SW_SHOW);
  // In SDL's fullscreen state under a window manager; covering the display by itself without.
  int x = -1, y = -1, width = 0, height = 0;
  // The starting values differ from the expected ones, so a query that fills in nothing fails the
  // checks.
  SDL_GetWindowPosition(window->sdlWindow, &x, &y);
  SDL_GetWindowSize(window->sdlWindow, &width, &height);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(width, desktop.w);
  EXPECT_EQ(height, desktop.h);
  ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  // Restoring the desktop must take the still living popup out of SDL's fullscreen state; the
  // window is not destroyed first.
  EXPECT_EQ(SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_FULLSCREEN, 0u);
}

// The fullscreen window's check: its place on the screen and its exact size both count. Bare X
// servers only, where a window is shown where it asks to be.
TEST_F(SdlBackendTest, CoveringTheScreenNeedsPlaceAndSize) {
  if (WindowManagerRunning()) GTEST_SKIP() << "a window manager places windows itself";
  struct Case {
    const char* name;
    int x, y;
    bool covers;  // a 320 x 240 screen
  };
  const Case cases[] = {{"at the corner", 0, 0, true},
                        {"below a title bar's height", 0, 19, false},
                        {"beside the corner", 1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made through SDL directly, without a class or a procedure. The 320 x 240 screen exists only
    // as the arguments passed below, so the real display's size does not matter.
    SDL_Window* sdlWindow = SDL_CreateWindow("", c.x, c.y, 320, 240, SDL_WINDOW_BORDERLESS);
    ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
    SDL_ShowWindow(sdlWindow);
    EXPECT_EQ(SdlWindowCoversScreen(sdlWindow, 320, 240), c.covers);
    // Tested at each position, including the corner: there the place is right, and 240 rows
    // against 241 alone must make the answer false.
    EXPECT_FALSE(SdlWindowCoversScreen(sdlWindow, 320, 241)) << "a screen one row taller";
    EXPECT_FALSE(SdlWindowCoversScreen(sdlWindow, 321, 240)) << "a screen one column wider";
    DestroySdlWindow(sdlWindow);
  }
}

TEST_F(SdlBackendTest, GlContextFollowsWglRules) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  // Must come before SetPixelFormat: the format can be set only once per window, so the refusal
  // could not be tested later.
  EXPECT_EQ(wglCreateContext(dc), nullptr) << "no pixel format yet";
  const PIXELFORMATDESCRIPTOR pfd = ProgramPixelFormat();
  const int format = ChoosePixelFormat(dc, &pfd);
  ASSERT_NE(format, 0);
  ASSERT_TRUE(SetPixelFormat(dc, format, &pfd));
  EXPECT_FALSE(SetPixelFormat(dc, format, &pfd)) << "a pixel format is set once";

  HGLRC rc = wglCreateContext(dc);
  ASSERT_NE(rc, nullptr);
  // SDL makes a new context current when it creates it, while WGL leaves that to wglMakeCurrent,
  // so the backend has to undo SDL's step.
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "creating must not make it current";
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  // The GL queries from here on need a current context, so they stand between the two
  // wglMakeCurrent calls.
  EXPECT_NE(glGetString(GL_VERSION), nullptr);
  GLint depthBits = 0;
  GLboolean doubleBuffered = GL_FALSE;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  // 16 bits is a minimum, as the driver may choose a deeper buffer. A swap interval of 0 means
  // that SwapBuffers does not wait for the display's refresh.
  EXPECT_GE(depthBits, 16);
  EXPECT_EQ(doubleBuffered, GL_TRUE);
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
  EXPECT_TRUE(SwapBuffers(dc));

  // Null arguments release the context from the thread, so that it is no longer current when it is
  // deleted.
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  EXPECT_TRUE(wglDeleteContext(rc));
  EXPECT_FALSE(wglDeleteContext(rc)) << "already deleted";
  EXPECT_EQ(ReleaseDC(window, dc), 1);
}

}  // namespace

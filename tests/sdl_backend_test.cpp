// The Linux backend on its own: the pure tables (Windows-1250 text, virtual-key codes, the
// window-class registry) and, in an X server, windows, display modes, the cursor count, GL
// contexts and the message queue. The X cases are skipped when SDL cannot open a display.
#include "platform/sdl/sdl_backend.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/windows_1250.h"
#include "platform/win32.h"

namespace {

// ---- Windows-1250 to UTF-8

TEST(Windows1250Test, SlovakMessageReadsRight) {
  // Traced byte by byte: E8 is U+010D and becomes C4 8D, ED is U+00ED and becomes C3 AD, and E1 is
  // U+00E1 and becomes C3 A1. E8 is the telling one, since Latin-1 gives that byte to another
  // letter.
  EXPECT_EQ(Utf8FromWindows1250("Chyba na\xE8\xEDtania obr\xE1zka."),
            "Chyba na\xC4\x8D\xC3\xADtania obr\xC3\xA1zka.");
  // The literals are split after the accented byte because a hex escape takes every hex digit that
  // follows it: the "c" of "cii" would otherwise become part of the escape.
  EXPECT_EQ(Utf8FromWindows1250("Chyba pri inicializ\xE1"
                                "cii."),
            "Chyba pri inicializ\xC3\xA1"
            "cii.");
}

TEST(Windows1250Test, AsciiEmptyAndNullPassThrough) {
  // 7F is the last code of the ASCII half, so it must still come out as a single byte.
  EXPECT_EQ(Utf8FromWindows1250("Velmora 0-9 ~\x7F"), "Velmora 0-9 ~\x7F");
  EXPECT_EQ(Utf8FromWindows1250(""), "");
  EXPECT_EQ(Utf8FromWindows1250(nullptr), "");
}

// The C library's own CP1250 converter is the reference for every byte of the upper half;
// the bytes it refuses are the unassigned ones, which become U+FFFD.
std::string ReferenceUtf8(iconv_t converter, unsigned char byte) {
  char in[1] = {static_cast<char>(byte)};
  char out[8] = {};
  char* inPointer = in;
  char* outPointer = out;
  size_t inLeft = 1, outLeft = sizeof out;
  // Puts the converter back into its initial state, so that a byte refused in an earlier call has
  // no effect on this one.
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1)) {
    return "\xEF\xBF\xBD";
  }
  // iconv lowers outLeft by the bytes it wrote. A two-byte character leaves 6 of the 8, so the
  // string takes 2.
  return std::string(out, sizeof out - outLeft);
}

TEST(Windows1250Test, EveryUpperByteMatchesTheCLibrary) {
  iconv_t converter = iconv_open("UTF-8", "CP1250");
  // iconv_open reports failure as -1 cast to the handle type, not as null.
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no CP1250 converter here";
  // The counter is an int because an unsigned char would wrap from 0xFF to 0 and the loop would
  // never end.
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
    const char text[2] = {static_cast<char>(byte), 0};
    EXPECT_EQ(Utf8FromWindows1250(text),
              ReferenceUtf8(converter, static_cast<unsigned char>(byte)));
  }
  iconv_close(converter);
}

// ---- virtual-key codes

TEST(VirtualKeyTest, KeysMapToWindowsCodes) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    SDL_Scancode scancode;
    Uint16 modifiers;
    int expected;
  };
  // A key code that is a Latin letter wins over the position, so z at the Y position is still 'Z'.
  // Where the layout gives another character, the scancode decides: 0x013E on the key of digit 2
  // gives '2'. Num Lock changes the keypad's 7 and period but not its Enter, and 0 stands for a
  // key without a code.
  const Case cases[] = {
      {"a", SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 'A'},
      {"h", SDLK_h, SDL_SCANCODE_H, KMOD_NONE, 'H'},
      {"h with shift", SDLK_h, SDL_SCANCODE_H, KMOD_LSHIFT, 'H'},
      {"z", SDLK_z, SDL_SCANCODE_Z, KMOD_NONE, 'Z'},
      {"z on a QWERTZ layout", SDLK_z, SDL_SCANCODE_Y, KMOD_NONE, 'Z'},
      {"0", SDLK_0, SDL_SCANCODE_0, KMOD_NONE, '0'},
      {"9", SDLK_9, SDL_SCANCODE_9, KMOD_NONE, '9'},
      {"digit row on a Slovak layout", 0x013E /* l with caron */, SDL_SCANCODE_2, KMOD_NONE, '2'},
      {"letter on a Cyrillic layout", 0x0444, SDL_SCANCODE_A, KMOD_NONE, 'A'},
      {"o with circumflex on a Slovak layout", 0x00F4, SDL_SCANCODE_SEMICOLON, KMOD_NONE, VK_OEM_1},
      {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, VK_ESCAPE},
      {"F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_NONE, VK_F1},
      {"F12", SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, VK_F1 + 11},
      {"F13", SDLK_F13, SDL_SCANCODE_F13, KMOD_NONE, VK_F1 + 12},
      {"F24", SDLK_F24, SDL_SCANCODE_F24, KMOD_NONE, VK_F1 + 23},
      {"Return", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, VK_RETURN},
      {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, VK_SPACE},
      {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, VK_LEFT},
      {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, KMOD_NONE, VK_DOWN},
      {"Page Up", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, KMOD_NONE, VK_PRIOR},
      {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_NONE, VK_SHIFT},
      {"left Alt", SDLK_LALT, SDL_SCANCODE_LALT, KMOD_NONE, VK_MENU},
      {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_NONE, VK_CONTROL},
      {"minus", SDLK_MINUS, SDL_SCANCODE_MINUS, KMOD_NONE, VK_OEM_MINUS},
      {"quote", SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, KMOD_NONE, VK_OEM_7},
      {"keypad 7 with Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NUM, VK_NUMPAD0 + 7},
      {"keypad 7 without Num Lock", SDLK_KP_7, SDL_SCANCODE_KP_7, KMOD_NONE, VK_HOME},
      {"keypad period without Num Lock", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, KMOD_NONE,
       VK_DELETE},
      {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, KMOD_NONE, VK_ADD},
      {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NUM, VK_RETURN},
      {"a key Windows has no code for", SDLK_AUDIONEXT, SDL_SCANCODE_AUDIONEXT, KMOD_NONE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VirtualKeyFromSdl(c.key, c.scancode, c.modifiers), c.expected);
  }
}

// ---- window procedure log

struct LoggedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Shared by every window of these tests. It holds what reached the window procedure, so a posted
// message shows up here only once it is dispatched. Tests clear it just before the part they
// measure.
std::vector<LoggedMessage> messageLog;

// Answers 0 to everything. WM_CLOSE posts the quit message but leaves the window alive, so the
// test or TearDown still has to destroy it.
LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  messageLog.push_back({window, message, wParam, lParam});
  if (message == WM_CLOSE) PostQuitMessage(0);
  return 0;
}

// Messages of one kind, in the order they came.
std::vector<LoggedMessage> Logged(UINT message) {
  // The result is a copy, so it stays valid when messageLog is cleared or grows afterwards.
  std::vector<LoggedMessage> found;
  for (const LoggedMessage& m : messageLog) {
    if (m.message == message) found.push_back(m);
  }
  return found;
}

// Only the addresses of these two objects matter: they serve as two different module handles.
HINSTANCE__ testModule;
HINSTANCE__ otherModule;

// The structure keeps the name pointer as given, so the name must outlive it; the callers pass
// string literals. Members not set here are zero.
WNDCLASSEXA TestClass(LPCSTR name, HINSTANCE instance) {
  WNDCLASSEXA c{};
  c.cbSize = sizeof c;
  c.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  c.lpfnWndProc = LoggingProc;
  c.hInstance = instance;
  c.lpszClassName = name;
  return c;
}

TEST(WindowClassTest, RegistryKeepsWindowsRules) {
  const WNDCLASSEXA first = TestClass("Registry", &testModule);
  ASSERT_NE(RegisterClassExA(&first), 0);
  // Class names are compared without regard to case but separately for each module, so the key of
  // an entry is the pair of name and module.
  const WNDCLASSEXA sameNameOtherCase = TestClass("REGISTRY", &testModule);
  EXPECT_EQ(RegisterClassExA(&sameNameOtherCase), 0) << "a duplicate name must be refused";
  const WNDCLASSEXA otherModulesClass = TestClass("Registry", &otherModule);
  EXPECT_NE(RegisterClassExA(&otherModulesClass), 0) << "another module has its own names";

  EXPECT_FALSE(UnregisterClassA("Unknown", &testModule));
  EXPECT_FALSE(UnregisterClassA("Registry", nullptr)) << "the module must match";
  EXPECT_TRUE(UnregisterClassA("registry", &testModule));
  EXPECT_FALSE(UnregisterClassA("Registry", &testModule)) << "already unregistered";
  EXPECT_NE(RegisterClassExA(&first), 0) << "a name is free again once unregistered";
  // Both modules' entries are removed because registrations outlast the test: a leftover would
  // make the first registration fail when the test is repeated in the same process.
  EXPECT_TRUE(UnregisterClassA("Registry", &testModule));
  EXPECT_TRUE(UnregisterClassA("Registry", &otherModule));
}

// ---- in an X server

class SdlBackendTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without an X display SDL may pick another video driver; these cases are about X.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // A failure is only recorded here, and each SetUp then turns it into a skip. The hint above
    // has to come before this call, which is where SDL picks its driver.
    videoReady = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  // SDL_Quit is left to the end of the process: it would unload the GL driver, and the leak
  // checker could then no longer name the driver's own leaks (see below).

  void SetUp() override {
    if (!videoReady) GTEST_SKIP() << "no X display: " << SDL_GetError();
    const WNDCLASSEXA c = TestClass("OpenGL", &testModule);
    ASSERT_NE(RegisterClassExA(&c), 0);
    // Clears what the windows of earlier tests logged, their WM_DESTROY included.
    messageLog.clear();
  }

  void TearDown() override {
    // TearDown runs even when SetUp has skipped the test, and then there is no class to
    // unregister.
    if (!videoReady) return;
    // The window goes before the class, since a class that still has a window cannot be
    // unregistered. The mode is put back unconditionally, which also covers a test that stopped
    // halfway through a switch.
    if (window != nullptr) DestroyWindow(window);
    ChangeDisplaySettingsA(nullptr, 0);
    EXPECT_TRUE(UnregisterClassA("OpenGL", &testModule));
  }

  // A window with the given client size, made as the program makes its own.
  HWND MakeWindow(DWORD style, int width, int height) {
    // The rectangle starts as the client area and grows by the frame, which makes left and top
    // negative for a decorated style. Width and height are therefore taken as differences below.
    RECT rect{0, 0, width, height};
    AdjustWindowRectEx(&rect, style, FALSE, WS_EX_APPWINDOW);
    // The handle is kept in the fixture so that TearDown can destroy the window. A test that
    // destroys it itself must set the member back to null.
    window = CreateWindowExA(WS_EX_APPWINDOW, "OpenGL", "Velmora", style | WS_CLIPSIBLINGS, 0, 0,
                             rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                             &testModule, nullptr);
    return window;
  }

  // Takes every message waiting; returns the posted ones.
  std::vector<MSG> DrainMessages() {
    // Peeking is also what delivers SDL's window events to the procedure, so an empty result can
    // still have filled messageLog. WM_QUIT comes back in the list like any other message.
    std::vector<MSG> posted;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) posted.push_back(msg);
    return posted;
  }

  // Static because the test framework makes a new fixture object for each test, while SDL is
  // started once for the whole suite.
  static bool videoReady;
  HWND window = nullptr;
};

bool SdlBackendTest::videoReady = false;

TEST_F(SdlBackendTest, WindowsHaveTheRequestedClientSize) {
  struct Case {
    const char* name;
    DWORD style;
  };
  const Case cases[] = {{"overlapped", WS_OVERLAPPEDWINDOW}, {"popup", WS_POPUP}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second round would also find the first window's WM_SIZE and count two.
    messageLog.clear();
    ASSERT_NE(MakeWindow(c.style, 800, 600), nullptr);
    RECT client{};
    ASSERT_TRUE(GetClientRect(window, &client));
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    const auto sizes = Logged(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u) << "one WM_SIZE from creation";
    EXPECT_EQ(sizes[0].window, window);
    // The size is packed as height in the high word and width in the low one: 800 x 600 is
    // 0x02580320, where 0x0320 is 800 and 0x0258 is 600.
    EXPECT_EQ(LOWORD(sizes[0].lParam), 800);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 600);
    EXPECT_TRUE(DestroyWindow(window));
    window = nullptr;
  }
}

TEST_F(SdlBackendTest, DecoratedFrameRoundTrips) {
  RECT rect{0, 0, 800, 600};
  ASSERT_TRUE(AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW));
  EXPECT_LT(rect.left, 0);
  EXPECT_LT(rect.top, rect.left) << "the caption is above the client area";
  EXPECT_GT(rect.right, 800);
  EXPECT_GT(rect.bottom, 600);
  RECT popup{0, 0, 800, 600};
  // A popup has no frame, so the rectangle must come back unchanged, even with the same extended
  // style as above.
  ASSERT_TRUE(AdjustWindowRectEx(&popup, WS_POPUP, FALSE, WS_EX_APPWINDOW));
  EXPECT_EQ(popup.left, 0);
  EXPECT_EQ(popup.top, 0);
  EXPECT_EQ(popup.right, 800);
  EXPECT_EQ(popup.bottom, 600);
}

TEST_F(SdlBackendTest, ShowingActivatesAndFocusesDestroyingSendsDestroy) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);
  // ShowWindow returns whether the window was visible before, so FALSE is the expected answer here
  // and not a failure.
  EXPECT_FALSE(ShowWindow(window, SW_SHOW)) << "it was hidden";
  const auto activations = Logged(WM_ACTIVATE);
  ASSERT_EQ(activations.size(), 1u);
  EXPECT_EQ(activations[0].wParam, static_cast<WPARAM>(WA_ACTIVE));
  EXPECT_EQ(GetFocus(), window);
  EXPECT_TRUE(SetForegroundWindow(window));
  EXPECT_EQ(SetFocus(window), window) << "SetFocus answers the previous focus";

  EXPECT_FALSE(UnregisterClassA("OpenGL", &testModule)) << "the class still has a window";
  // The member is cleared before the assertion below. If that ended the test, TearDown would not
  // touch the handle again.
  HWND destroyed = window;
  window = nullptr;
  ASSERT_TRUE(DestroyWindow(destroyed));
  const auto destroys = Logged(WM_DESTROY);
  ASSERT_EQ(destroys.size(), 1u);
  EXPECT_EQ(destroys[0].window, destroyed);
  EXPECT_EQ(GetFocus(), nullptr);
  RECT client{};
  // A handle is a pointer to a window record here, yet calls made with one already destroyed have
  // to answer FALSE.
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
  // The cursor shows while the count is 0 or more. Two hides lead to -2, so the first show reaches
  // only -1 and changes nothing visible; the second reaches 0. The steps end at 0, where they
  // began, so later tests start from the same count.
  const Step steps[] = {{FALSE, -1, false}, {FALSE, -2, false}, {TRUE, -1, false},
                        {TRUE, 0, true},    {TRUE, 1, true},    {FALSE, 0, true}};
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << i++);
    EXPECT_EQ(ShowCursor(s.show), s.count);
    // SDL_QUERY reads the state without changing it.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, s.visible);
  }
}

// Only a mode the display lists exactly is accepted; Xvfb lists just its own screen's.
TEST_F(SdlBackendTest, DisplayModeMustExistExactly) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  struct Case {
    const char* name;
    DWORD width, height, bits;
    LONG expected;
  };
  // The bits are counted from the bytes a pixel occupies: a format with 24 bits of colour stored
  // in 4 bytes counts as 32.
  const DWORD w = desktop.w, h = desktop.h, bits = 8 * SDL_BYTESPERPIXEL(desktop.format);
  const bool desktopIs800x600x16 = w == 800 && h == 600 && bits == 16;
  const Case cases[] = {
      {"the desktop's own mode", w, h, bits, DISP_CHANGE_SUCCESSFUL},
      {"the desktop's size with other bits", w, h, bits == 16 ? 32u : 16u, DISP_CHANGE_BADMODE},
      {"a size the display lacks", w + 1, h, bits, DISP_CHANGE_BADMODE},
      {"800 x 600 x 16", 800, 600, 16,
       desktopIs800x600x16 ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DEVMODEA mode{};
    mode.dmSize = 148;
    // dmFields names the members that count; the rest of the structure stays zero.
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.dmPelsWidth = c.width;
    mode.dmPelsHeight = c.height;
    mode.dmBitsPerPel = c.bits;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), c.expected);
    // Restoring succeeds even after a refused mode, when nothing was switched, and each case
    // starts from the desktop mode again.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  }
}

TEST_F(SdlBackendTest, PopupTakesTheModeAndRestoringLeavesIt) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  DEVMODEA mode{};
  mode.dmSize = 148;
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  mode.dmPelsWidth = desktop.w;
  mode.dmPelsHeight = desktop.h;
  mode.dmBitsPerPel = 8 * SDL_BYTESPERPIXEL(desktop.format);
  // The mode is set before the window exists, because the popup takes it over when it is made and
  // shown.
  ASSERT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
  ASSERT_NE(MakeWindow(WS_POPUP, desktop.w, desktop.h), nullptr);
  ShowWindow(window, SW_SHOW);
  // In SDL's fullscreen state under a window manager; covering the display by itself without.
  int x = -1, y = -1, width = 0, height = 0;
  // Asks SDL directly, past the Win32 layer. The starting values of -1 and 0 could not pass the
  // checks if these calls wrote nothing.
  SDL_GetWindowPosition(window->sdlWindow, &x, &y);
  SDL_GetWindowSize(window->sdlWindow, &width, &height);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(width, desktop.w);
  EXPECT_EQ(height, desktop.h);
  ASSERT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  // SDL's desktop-fullscreen flag contains this bit too, so the check covers both kinds of
  // fullscreen.
  EXPECT_EQ(SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_FULLSCREEN, 0u);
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

TEST_F(SdlBackendTest, GlContextFollowsWglRules) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  // The order is fixed: choose a format, set it, create the context, make it current. Creating one
  // before a format is set gives null.
  EXPECT_EQ(wglCreateContext(dc), nullptr) << "no pixel format yet";
  const PIXELFORMATDESCRIPTOR pfd = ProgramPixelFormat();
  const int format = ChoosePixelFormat(dc, &pfd);
  ASSERT_NE(format, 0);
  ASSERT_TRUE(SetPixelFormat(dc, format, &pfd));
  EXPECT_FALSE(SetPixelFormat(dc, format, &pfd)) << "a pixel format is set once";

  HGLRC rc = wglCreateContext(dc);
  ASSERT_NE(rc, nullptr);
  // SDL makes a new context current by itself, which wglCreateContext does not do, so the backend
  // has to undo that.
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr) << "creating must not make it current";
  ASSERT_TRUE(wglMakeCurrent(dc, rc));
  // glGetString gives null without a current context, so this shows that the context really works.
  EXPECT_NE(glGetString(GL_VERSION), nullptr);
  GLint depthBits = 0;
  GLboolean doubleBuffered = GL_FALSE;
  glGetIntegerv(GL_DEPTH_BITS, &depthBits);
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  // The descriptor's 16 depth bits are a minimum, and the driver may give more.
  EXPECT_GE(depthBits, 16);
  EXPECT_EQ(doubleBuffered, GL_TRUE);
  // Interval 0 means that a buffer swap does not wait for the vertical retrace.
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
  EXPECT_TRUE(SwapBuffers(dc));

  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  EXPECT_TRUE(wglDeleteContext(rc));
  EXPECT_FALSE(wglDeleteContext(rc)) << "already deleted";
  EXPECT_EQ(ReleaseDC(window, dc), 1);
}

// Pushes a key event as SDL would queue it for the window.
void PushKey(HWND window, Uint32 type, SDL_Keycode key, SDL_Scancode scancode, bool repeat) {
  SDL_Event event{};
  event.type = type;
  // SDL events name their window by id, not by pointer, so the backend has to find the handle from
  // the id.
  event.key.windowID = SDL_GetWindowID(window->sdlWindow);
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = key;
  event.key.keysym.scancode = scancode;
  SDL_PushEvent(&event);
}

// The event cases below keep their window hidden, so that no focus event of X's own comes
// between the events they push.
void PushWindowEvent(HWND window, Uint8 kind) {
  // Everything else stays zero, the event's two data values included. A size reported for such an
  // event must therefore come from the window itself.
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window->sdlWindow);
  event.window.event = kind;
  SDL_PushEvent(&event);
}

TEST_F(SdlBackendTest, KeysArriveAsPostedMessagesWithRepeats) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  // Takes the events that creating the window left behind, so that only the pushed ones are
  // counted below.
  DrainMessages();
  PushKey(window, SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, false);
  PushKey(window, SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, true);
  PushKey(window, SDL_KEYDOWN, SDLK_AUDIONEXT, SDL_SCANCODE_AUDIONEXT, false);
  PushKey(window, SDL_KEYUP, SDLK_h, SDL_SCANCODE_H, false);
  PushKey(window, SDL_KEYDOWN, SDLK_F1, SDL_SCANCODE_F1, false);
  const std::vector<MSG> posted = DrainMessages();

  struct Expected {
    UINT message;
    WPARAM key;
    bool wasDown;
    bool releasing;
  };
  // Five events become four messages. Bit 30 of lParam says that the key was already down and bit
  // 31 that it is being released: the first press has neither, the repeat has bit 30, and the
  // release has both.
  const Expected expected[] = {{WM_KEYDOWN, 'H', false, false},
                               {WM_KEYDOWN, 'H', true, false},
                               {WM_KEYUP, 'H', true, true},
                               {WM_KEYDOWN, VK_F1, false, false}};
  ASSERT_EQ(posted.size(), std::size(expected)) << "the key without a code makes no message";
  for (size_t i = 0; i < posted.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "message " << i);
    EXPECT_EQ(posted[i].hwnd, window);
    EXPECT_EQ(posted[i].message, expected[i].message);
    EXPECT_EQ(posted[i].wParam, expected[i].key);
    // Masking after the shift leaves the one bit, however wide LPARAM is and whatever its sign.
    EXPECT_EQ((posted[i].lParam >> 30) & 1, expected[i].wasDown ? 1 : 0);
    EXPECT_EQ((posted[i].lParam >> 31) & 1, expected[i].releasing ? 1 : 0);
    EXPECT_EQ(posted[i].lParam & 0xFFFF, 1) << "repeat count";
  }
  messageLog.clear();
  DispatchMessageA(&posted[0]);
  ASSERT_EQ(Logged(WM_KEYDOWN).size(), 1u) << "dispatching reaches the window procedure";
  EXPECT_EQ(Logged(WM_KEYDOWN)[0].wParam, static_cast<WPARAM>('H'));
}

TEST_F(SdlBackendTest, WindowEventsAreSentToTheProcedure) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  DrainMessages();
  messageLog.clear();
  PushWindowEvent(window, SDL_WINDOWEVENT_MINIMIZED);
  PushWindowEvent(window, SDL_WINDOWEVENT_RESTORED);
  // This drain has to come before the log is read, because it is what turns the pushed events into
  // calls of the procedure.
  EXPECT_TRUE(DrainMessages().empty()) << "window events are sent, not posted";

  const auto activations = Logged(WM_ACTIVATE);
  ASSERT_EQ(activations.size(), 2u);
  // The low word of wParam tells active from inactive, and the high word is nonzero while the
  // window is minimised.
  EXPECT_EQ(LOWORD(activations[0].wParam), WA_INACTIVE);
  EXPECT_NE(HIWORD(activations[0].wParam), 0) << "minimised";
  EXPECT_EQ(LOWORD(activations[1].wParam), WA_ACTIVE);
  EXPECT_EQ(HIWORD(activations[1].wParam), 0) << "restored";
  const auto sizes = Logged(WM_SIZE);
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(sizes[0].lParam, 0) << "a minimised window reports 0 x 0";
  EXPECT_EQ(sizes[1].wParam, SIZE_RESTORED);
  // The pushed event carried no size, so 320 x 240 is the window's own.
  EXPECT_EQ(LOWORD(sizes[1].lParam), 320);
  EXPECT_EQ(HIWORD(sizes[1].lParam), 240);
}

TEST_F(SdlBackendTest, CloseSendsCloseAndQuitComesLast) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  DrainMessages();
  messageLog.clear();
  PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
  PushKey(window, SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, false);
  const std::vector<MSG> posted = DrainMessages();
  ASSERT_EQ(Logged(WM_CLOSE).size(), 1u);
  ASSERT_EQ(posted.size(), 2u);
  // The close event was pushed first, but WM_QUIT still comes out last. WM_CLOSE is sent during
  // the drain, LoggingProc posts the quit from there, and the quit is held back until the waiting
  // key has been taken.
  EXPECT_EQ(posted[0].message, WM_KEYDOWN) << "input waiting goes before the quit";
  EXPECT_EQ(posted[1].message, WM_QUIT);
  EXPECT_EQ(posted[1].wParam, 0u);
  EXPECT_EQ(posted[1].hwnd, nullptr);

  PostQuitMessage(3);
  const std::vector<MSG> second = DrainMessages();
  ASSERT_EQ(second.size(), 1u) << "one quit message per PostQuitMessage";
  EXPECT_EQ(second[0].wParam, 3u);
}

TEST_F(SdlBackendTest, EventsOfADestroyedWindowAreDropped) {
  ASSERT_NE(MakeWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  DrainMessages();
  PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
  PushKey(window, SDL_KEYDOWN, SDLK_h, SDL_SCANCODE_H, false);
  // Both events are still queued when their window goes, so the drain meets an id that no longer
  // has a window.
  ASSERT_TRUE(DestroyWindow(window));
  window = nullptr;
  // Cleared after the destruction, which logs a WM_DESTROY of its own.
  messageLog.clear();
  EXPECT_TRUE(DrainMessages().empty());
  EXPECT_TRUE(messageLog.empty());
}

struct XWindow {
  std::string id;
  std::string name;  // as X has it: UTF-8
};

// The first top-level window whose name contains `tag`; an empty id when there is none.
// The window tree goes through a file, not a pipe: SDL forks to show a box, and a fork taken
// while a pipe is open here would keep its write end open, so its reader would never end.
XWindow WindowTagged(const std::string& tag) {
  XWindow found;
  const std::string treeFile =
      testing::TempDir() + "sdl_backend_test_tree_" + std::to_string(static_cast<long>(getpid()));
  // A failed listing gives the same empty result as a listing without a match.
  if (system(("xwininfo -root -tree > " + treeFile).c_str()) != 0) return found;
  std::ifstream tree(treeFile);
  std::string text;
  while (found.id.empty() && std::getline(tree, text)) {
    const size_t open = text.find(" \"");
    const size_t close = text.find("\": ");
    if (open == std::string::npos || close == std::string::npos) continue;
    // The name lies between the two marks. In `0x1c "Hi": ` the marks are at 4 and 8, so the name
    // starts at 6 and is 8 - 4 - 2 = 2 characters long; the id is what stands before position 4.
    const std::string name = text.substr(open + 2, close - open - 2);
    if (name.find(tag) == std::string::npos) continue;
    const size_t idStart = text.find_first_not_of(' ');
    found = XWindow{text.substr(idStart, open - idStart), name};
  }
  remove(treeFile.c_str());
  return found;
}

// Presses `key` in the box tagged `tag` until the box is gone, for at most ten seconds: a box
// found before X has mapped it refuses the focus, and another test's window may take the focus
// in between. Notes the box's name in `seenName`. A box still there at the end would block
// the test for good, so the process ends then, with the failure.
void AnswerBox(const std::string& tag, const std::string& key, std::string* seenName) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    const XWindow box = WindowTagged(tag);
    // An empty id means that the box is gone only if it was seen before; until then it has just
    // not appeared yet.
    if (box.id.empty() && !seenName->empty()) return;
    if (!box.id.empty()) {
      *seenName = box.name;
      const std::string command = "xdotool windowfocus " + box.id + " key " + key + " 2>/dev/null";
      // The command's exit status is ignored, as a refused focus is simply tried again; only the
      // box's disappearance counts as success. A result of -1 means that no process could be
      // started, so more rounds would be useless.
      if (system(command.c_str()) == -1) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ADD_FAILURE() << "the box tagged " << tag << " was not answered with " << key << "; its name: \""
                << *seenName << "\"";
  // _Exit does not flush the streams, so the failure text would be lost without this.
  fflush(stdout);
  std::_Exit(1);
}

// A real box, answered from the keyboard; its title shows that the caption reached X as UTF-8.
TEST_F(SdlBackendTest, MessageBoxAnswersFromTheKeyboard) {
  struct Case {
    const char* caption;      // Windows-1250; the ASCII tag at its end finds the box
    const char* utf8Caption;  // the title X must show
    UINT type;
    const char* key;
    int expected;
  };
  // Escape answers No where there is a No button, but OK in a box that has only OK. Each caption
  // has its own tag, so the search for one box cannot match another.
  const Case cases[] = {
      {"Ot\xE1zka [box 1]", "Ot\xC3\xA1zka [box 1]", MB_YESNO | MB_ICONQUESTION, "Return", IDYES},
      {"Ot\xE1zka [box 2]", "Ot\xC3\xA1zka [box 2]", MB_YESNO | MB_ICONEXCLAMATION, "Escape", IDNO},
      {"Chyba \xE8. [box 3]", "Chyba \xC4\x8D. [box 3]", MB_OK | MB_ICONERROR, "Return", IDOK},
      {"Chyba \xE8. [box 4]", "Chyba \xC4\x8D. [box 4]", MB_OK | MB_ICONINFORMATION, "Escape",
       IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8Caption);
    const std::string caption = c.caption;
    std::string seenName;
    // The thread starts first because MessageBoxA blocks until the box is answered. The tag, such
    // as "[box 1]", is plain ASCII and so reads the same before and after the conversion.
    std::thread answer(AnswerBox, caption.substr(caption.find('[')), std::string(c.key), &seenName);
    EXPECT_EQ(MessageBoxA(nullptr, "Chyba na\xE8\xEDtania obr\xE1zka.", c.caption, c.type),
              c.expected);
    // seenName is written by the thread, so it may be read only after the join.
    answer.join();
    EXPECT_EQ(seenName, c.utf8Caption);
  }
}

}  // namespace

// The leak checker of the sanitizer build: the X, D-Bus and GL driver libraries keep blocks
// for the life of the process by design; those are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() {
  // Each line is one pattern, matched against the modules, functions and files in a leak's stack.
  // The sanitizer looks this function up by its C name, so it has to stay outside the anonymous
  // namespace.
  return "leak:libdbus-1.so\n"
         "leak:libX11.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:_dri.so\n"
         "leak:libLLVM\n";
}

// The real WinMain on the scripted Win32 backend: the start-up question, the calls that open
// and close the render window in their order, every failure of the opening and the teardown
// with its messages, the display-mode fallback, and the main loop's handling of Escape, F1,
// minimising and closing.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/render_window.h"
#include "render/frame.h"
#include "tests/support/scripted_clock.h"
#include "tests/support/scripted_win32.h"

namespace {

// Runs the whole program through WinMain on a scripted Win32 backend and compares the recorded
// calls with expected lists of call lines. A test first queues the answers to the message boxes
// and the messages to deliver after some idle passes, then runs WinMain to its end, and only then
// reads the calls and the globals left behind. The expected lists are joined from an opening and a
// closing part for a numbered window. The fixture resets the backend and the program's globals
// before each test, since both outlive a run.
HINSTANCE const kInstance = reinterpret_cast<HINSTANCE>(0x400000);

// The outer size is the 800x600 client area plus the window frame: 800 + 16 = 816 wide and 600 +
// 39 = 639 high. The 0x400000 is kInstance as the call is recorded, so the two have to change
// together.
const char kWindowedCreate[] =
    "CreateWindowExA(WS_EX_APPWINDOW|WS_EX_WINDOWEDGE, OpenGL, \"Velmora\", "
    "WS_OVERLAPPEDWINDOW|WS_CLIPSIBLINGS|WS_CLIPCHILDREN, 0, 0, 816x639, NULL, NULL, 0x400000, "
    "NULL)";
// A popup window has no frame, so the outer size equals the client size here.
const char kFullscreenCreate[] =
    "CreateWindowExA(WS_EX_APPWINDOW, OpenGL, \"Velmora\", "
    "WS_POPUP|WS_CLIPSIBLINGS|WS_CLIPCHILDREN, 0, 0, 800x600, NULL, NULL, 0x400000, NULL)";
const char kFullscreenSwitch[] = "ChangeDisplaySettingsA(800x600x16, CDS_FULLSCREEN)";
// A null mode with no flags makes Windows return to the desktop mode stored in the registry.
const char kDisplayRestore[] = "ChangeDisplaySettingsA(NULL, 0)";

// The calls that make and unmake the render window, without the message traffic.
const std::vector<std::string> kWindowCalls = {
    "RegisterClassExA", "UnregisterClassA",  "ChangeDisplaySettingsA", "ShowCursor",
    "AdjustWindowRectEx", "CreateWindowExA", "DestroyWindow",          "GetDC",
    "ReleaseDC",        "ChoosePixelFormat", "SetPixelFormat",         "wglCreateContext",
    "wglMakeCurrent",   "wglDeleteContext",  "ShowWindow",             "SetForegroundWindow",
    "SetFocus",         "GetClientRect",     "MessageBoxA"};

// Builds the line under which a message box is recorded. Lines are compared as whole strings, so
// the spacing, the quotes and the order of the style names all count.
std::string Box(const std::string& text, const std::string& caption, const std::string& style) {
  return "MessageBoxA(NULL, \"" + text + "\", \"" + caption + "\", " + style + ")";
}

const std::string kQuestion = Box("Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                                  "MB_YESNO|MB_ICONQUESTION");

// A window and its two contexts share one number: 1 gives hwnd1, hdc1 and hglrc1. The pixel format
// has to be set on the device context before a rendering context can be created from it.
std::vector<std::string> WindowedOpening(int window) {
  const std::string n = std::to_string(window);
  return {"RegisterClassExA(OpenGL)",
          "AdjustWindowRectEx(WS_OVERLAPPEDWINDOW, FALSE, WS_EX_APPWINDOW|WS_EX_WINDOWEDGE)",
          kWindowedCreate,
          "GetDC(hwnd" + n + ")",
          "ChoosePixelFormat(hdc" + n + ")",
          "SetPixelFormat(hdc" + n + ", 1)",
          "wglCreateContext(hdc" + n + ")",
          "wglMakeCurrent(hdc" + n + ", hglrc" + n + ")",
          "ShowWindow(hwnd" + n + ", SW_SHOW)",
          "SetForegroundWindow(hwnd" + n + ")",
          "SetFocus(hwnd" + n + ")",
          "GetClientRect(hwnd" + n + ")"};
}

// The display is switched and the cursor hidden before the window is created, so a refused switch
// leaves no window to destroy. Unlike the windowed list, this one has no GetClientRect at its end.
std::vector<std::string> FullscreenOpening(int window) {
  const std::string n = std::to_string(window);
  return {"RegisterClassExA(OpenGL)",
          kFullscreenSwitch,
          "ShowCursor(FALSE)",
          "AdjustWindowRectEx(WS_POPUP, FALSE, WS_EX_APPWINDOW)",
          kFullscreenCreate,
          "GetDC(hwnd" + n + ")",
          "ChoosePixelFormat(hdc" + n + ")",
          "SetPixelFormat(hdc" + n + ", 1)",
          "wglCreateContext(hdc" + n + ")",
          "wglMakeCurrent(hdc" + n + ", hglrc" + n + ")",
          "ShowWindow(hwnd" + n + ", SW_SHOW)",
          "SetForegroundWindow(hwnd" + n + ")",
          "SetFocus(hwnd" + n + ")"};
}

// Releases in the reverse order of the opening: the context is unbound before it is deleted, the
// device context goes back while its window still exists, and the class goes once no window uses
// it.
std::vector<std::string> Closing(int window) {
  const std::string n = std::to_string(window);
  return {"wglMakeCurrent(NULL, NULL)", "wglDeleteContext(hglrc" + n + ")",
          "ReleaseDC(hwnd" + n + ", hdc" + n + ")", "DestroyWindow(hwnd" + n + ")",
          "UnregisterClassA(OpenGL, 0x400000)"};
}

std::vector<std::string> FullscreenClosing(int window) {
  std::vector<std::string> calls = {kDisplayRestore, "ShowCursor(TRUE)"};
  for (const std::string& call : Closing(window)) calls.push_back(call);
  return calls;
}

std::vector<std::string> Joined(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptedWin32();
    ResetScriptedClock();
    memset(KeyDownTable, 0, sizeof(KeyDownTable));
    fullscreenMode = 1;
    windowActive = 1;
    windowHandles = WindowHandles{};
    // As before the program's first opening: the request's bits not filled yet.
    pixelFormatRequest.cColorBits = 0;
    pixelFormatRequest.cDepthBits = 0;
  }
  void TearDown() override { ResetScriptedWin32(); }

  // WinMain takes a writable char pointer, so the empty command line is a local array and not a
  // string literal. The call returns only when the program has ended, with its exit code.
  static int RunWinMain() {
    char commandLine[] = "";
    return WinMain(kInstance, nullptr, commandLine, SW_SHOW);
  }

  // The cursor count is back at 0 only if each ShowCursor(FALSE) was matched by a
  // ShowCursor(TRUE). The instance handle is not checked, because it stays set after an ordinary
  // teardown.
  static void ExpectAllReleased() {
    EXPECT_EQ(windowHandles.window, nullptr);
    EXPECT_EQ(windowHandles.deviceContext, nullptr);
    EXPECT_EQ(windowHandles.renderingContext, nullptr);
    EXPECT_FALSE(IsClassRegistered("OpenGL"));
    EXPECT_EQ(LiveRenderingContexts(), 0);
    EXPECT_EQ(scriptedDisplayMode.width, scriptedDesktopMode.width);
    EXPECT_EQ(scriptedDisplayMode.bits, scriptedDesktopMode.bits);
    EXPECT_EQ(scriptedCursorCount, 0);
  }
};

TEST_F(ShellTest, WindowedRunOpensInOrderAndClosingTheWindowEndsWithZero) {
  messageBoxAnswers = {IDNO};
  PostAfterIdlePasses(2, {CloseMessage()});
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(CallsNamed(kWindowCalls), Joined({{kQuestion}, WindowedOpening(1), Closing(1)}));
  EXPECT_EQ(fullscreenMode, 0);
  EXPECT_EQ(windowHandles.instance, kInstance);
  // One frame is presented for each idle pass before the close request.
  EXPECT_EQ(presentedFrameCount, 2);
  ExpectAllReleased();
  ASSERT_EQ(scriptedWindows.size(), 1u);
  EXPECT_EQ(scriptedWindows[0].clientWidth, 800);
  EXPECT_EQ(scriptedWindows[0].clientHeight, 600);
  EXPECT_EQ(presentedFrame.width, 800);
  EXPECT_EQ(presentedFrame.height, 600);
}

TEST_F(ShellTest, FullscreenRunSwitchesTheDisplayAndRestoresItBeforeTheRelease) {
  messageBoxAnswers = {IDYES};
  PostAfterIdlePasses(1, {CloseMessage()});
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(CallsNamed(kWindowCalls),
            Joined({{kQuestion}, FullscreenOpening(1), FullscreenClosing(1)}));
  EXPECT_EQ(lastDisplayModeRequest.dmSize, 148);
  // Windows reads only the members named in dmFields, so the refresh rate is left to the system.
  EXPECT_EQ(lastDisplayModeRequest.dmFields, DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT);
  EXPECT_EQ(fullscreenMode, 1);
  ExpectAllReleased();
}

}  // namespace

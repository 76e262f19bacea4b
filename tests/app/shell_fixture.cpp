// The shell tests' fixture and the expected call lines of opening and closing.
#include "tests/app/shell_fixture.h"

#include "app/main_loop.h"
#include "app/render_window.h"
#include "app/window_proc.h"
#include "render/font_texture.h"
#include "render/frame.h"
#include "render/glyphs.h"
#include "tests/support/scripted_clock.h"
#include "tests/support/scripted_win32.h"
#include "timing/frame_rate.h"
#include "timing/interval_timer.h"

// Builds the call lines that shell tests expect from opening, closing and message boxes, and
// resets the state those tests share. A test joins the pieces in order and compares them with the
// scripted log filtered by the window call names, so spelling, order and handle numbers must match
// exactly. SetUp comes before a WinMain run and ExpectAllReleased after it returns. The handle
// value is spelled out again as 0x400000 in the expected lines, so both change together.
HINSTANCE const kTestInstance = reinterpret_cast<HINSTANCE>(0x400000);

// Serves as the filter for CallsNamed: a function used in an expected line but absent here would
// vanish from the actual list and fail the comparison. MessageBoxW is included so that a box's
// place before or after the teardown is checked too.
const std::vector<std::string> kWindowCalls = {"RegisterClassExA",
                                               "UnregisterClassA",
                                               "ChangeDisplaySettingsA",
                                               "ShowCursor",
                                               "AdjustWindowRectEx",
                                               "CreateWindowExA",
                                               "DestroyWindow",
                                               "GetDC",
                                               "ReleaseDC",
                                               "ChoosePixelFormat",
                                               "SetPixelFormat",
                                               "wglCreateContext",
                                               "wglMakeCurrent",
                                               "wglDeleteContext",
                                               "ShowWindow",
                                               "SetForegroundWindow",
                                               "SetFocus",
                                               "GetClientRect",
                                               "MessageBoxW"};

// Reads nothing but its arguments, so namespace-scope constants in other source files can call it
// during static initialisation. The owner is fixed as NULL.
std::string Box(const std::string& text, const std::string& caption, const std::string& style) {
  return "MessageBoxW(NULL, \"" + text + "\", \"" + caption + "\", " + style + ")";
}

std::string SetupErrorBox(const std::string& text) {
  return Box(text, "ERROR", "MB_OK|MB_ICONEXCLAMATION");
}

std::string TeardownErrorBox(const std::string& text) {
  return Box(text, "ERROR", "MB_OK|MB_ICONINFORMATION");
}

const std::string kQuestionBox = Box("Would You Like To Run In Fullscreen Mode?",
                                     "Start FullScreen?", "MB_YESNO|MB_ICONQUESTION");

namespace {

// One number serves the window, device context and rendering context, which holds while each
// opening makes exactly one of each.
std::vector<std::string> ContextAndShow(const std::string& n) {
  return {"GetDC(hwnd" + n + ")",
          "ChoosePixelFormat(hdc" + n + ")",
          "SetPixelFormat(hdc" + n + ", 1)",
          "wglCreateContext(hdc" + n + ")",
          "wglMakeCurrent(hdc" + n + ", hglrc" + n + ")",
          "ShowWindow(hwnd" + n + ", SW_SHOW)",
          "SetForegroundWindow(hwnd" + n + ")",
          "SetFocus(hwnd" + n + ")"};
}

}  // namespace

// Gives 12 lines: 3 up to the window's creation, 8 from ContextAndShow, and a last GetClientRect
// that the fullscreen list lacks. The outer size is 16 wider and 39 taller than the 800x600 popup.
std::vector<std::string> WindowedOpening(int n) {
  const std::string number = std::to_string(n);
  return Joined({{"RegisterClassExA(OpenGL)",
                  "AdjustWindowRectEx(WS_OVERLAPPEDWINDOW, FALSE, "
                  "WS_EX_APPWINDOW|WS_EX_WINDOWEDGE)",
                  "CreateWindowExA(WS_EX_APPWINDOW|WS_EX_WINDOWEDGE, OpenGL, \"Velmora\", "
                  "WS_OVERLAPPEDWINDOW|WS_CLIPSIBLINGS|WS_CLIPCHILDREN, 0, 0, 816x639, NULL, "
                  "NULL, 0x400000, NULL)"},
                 ContextAndShow(number),
                 {"GetClientRect(hwnd" + number + ")"}});
}

std::vector<std::string> FullscreenOpening(int n) {
  return Joined({{"RegisterClassExA(OpenGL)", "ChangeDisplaySettingsA(800x600x16, CDS_FULLSCREEN)",
                  "ShowCursor(FALSE)", "AdjustWindowRectEx(WS_POPUP, FALSE, WS_EX_APPWINDOW)",
                  "CreateWindowExA(WS_EX_APPWINDOW, OpenGL, \"Velmora\", "
                  "WS_POPUP|WS_CLIPSIBLINGS|WS_CLIPCHILDREN, 0, 0, 800x600, NULL, NULL, "
                  "0x400000, NULL)"},
                 ContextAndShow(std::to_string(n))});
}

// The context stops being current before it is deleted, the device context is released while its
// window exists, and the class goes last because Windows refuses to unregister a class that still
// has windows.
std::vector<std::string> WindowedClosing(int n) {
  const std::string number = std::to_string(n);
  return {"wglMakeCurrent(NULL, NULL)", "wglDeleteContext(hglrc" + number + ")",
          "ReleaseDC(hwnd" + number + ", hdc" + number + ")", "DestroyWindow(hwnd" + number + ")",
          "UnregisterClassA(OpenGL, 0x400000)"};
}

// The display mode and cursor come back first, making 7 lines in all.
std::vector<std::string> FullscreenClosing(int n) {
  return Joined({{"ChangeDisplaySettingsA(NULL, 0)", "ShowCursor(TRUE)"}, WindowedClosing(n)});
}

std::vector<std::string> Joined(const std::vector<std::vector<std::string>>& parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

int CountCalls(const std::string& function) {
  return static_cast<int>(CallsNamed({function}).size());
}

// GoogleTest runs this once per test, so table-driven tests call it again for each row; it must
// stay repeatable.
void ShellTest::SetUp() {
  ResetScriptedWin32();
  ResetScriptedClock();
  ResetWindowProcState();
  ResetRenderWindowState();
  ResetFrameState();
  ResetFontTextureState();
  ResetGlyphState();
  ResetFrameRateState();
  ResetIntervalTimerState();
}

void ShellTest::TearDown() { ResetScriptedWin32(); }

int ShellTest::RunWinMain() {
  char commandLine[] = "";
  return WinMain(kTestInstance, nullptr, commandLine, SW_SHOW);
}

void ShellTest::ExpectAllReleased() {
  EXPECT_EQ(windowHandles.window, nullptr);
  EXPECT_EQ(windowHandles.deviceContext, nullptr);
  EXPECT_EQ(windowHandles.renderingContext, nullptr);
  EXPECT_FALSE(IsClassRegistered("OpenGL"));
  EXPECT_EQ(LiveRenderingContexts(), 0);
  // Also covers windows from earlier openings, such as the one that F1 replaces.
  for (const ScriptedWindow& window : scriptedWindows) {
    EXPECT_FALSE(window.alive) << HandleText(window.handle);
  }
  EXPECT_EQ(scriptedDisplayMode.width, scriptedDesktopMode.width);
  EXPECT_EQ(scriptedDisplayMode.height, scriptedDesktopMode.height);
  EXPECT_EQ(scriptedDisplayMode.bits, scriptedDesktopMode.bits);
  // ShowCursor(FALSE) lowers the count and ShowCursor(TRUE) raises it, so 0 means the calls
  // balanced.
  EXPECT_EQ(scriptedCursorCount, 0);
}

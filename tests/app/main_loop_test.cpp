// The main loop through the real WinMain: messages before frames, Escape and F1 (also
// together, also minimised), what an F1 switch renews and keeps, a failed reopening, closing
// the window, and what a frame presented through SwapBuffers shows.
#include "app/main_loop.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/render_window.h"
#include "app/window_proc.h"
#include "render/frame.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/scripted_clock.h"
#include "tests/support/scripted_win32.h"
#include "timing/frame_rate.h"
#include "timing/interval_timer.h"

namespace {

const WPARAM kKeyA = 'A';

using MainLoopTest = ShellTest;

TEST_F(MainLoopTest, PendingMessagesAreHandledBeforeTheNextFrameAndClosingEndsWithZero) {
  messageBoxAnswers = {IDNO};
  PostAfterIdlePasses(1, {KeyDownMessage(kKeyA), KeyUpMessage(kKeyA), CloseMessage()});
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(CallsNamed({"SwapBuffers", "DispatchMessageA", "PostQuitMessage", "DestroyWindow"}),
            (std::vector<std::string>{"SwapBuffers(hdc1)", "DispatchMessageA(WM_KEYDOWN)",
                                      "DispatchMessageA(WM_KEYUP)", "DispatchMessageA(WM_CLOSE)",
                                      "PostQuitMessage(0)", "DestroyWindow(hwnd1)"}));
  EXPECT_EQ(CountCalls("TranslateMessage"), 3);
  for (const std::string& peek : CallsNamed({"PeekMessageA"})) {
    EXPECT_EQ(peek.rfind("PeekMessageA(NULL, 0, 0, PM_REMOVE) -> ", 0), 0u) << peek;
  }
  EXPECT_EQ(CountCalls("UnregisterClassA"), 1);
  ExpectAllReleased();
}

struct EndingKeys {
  const char* name;
  std::vector<ScriptedMessage> keys;
  int windowsOpened;
};

TEST_F(MainLoopTest, EscapeEndsAfterItsPassWhichPresentsNothingButStillSwitchesOnF1) {
  const EndingKeys cases[] = {
      {"Escape", {KeyDownMessage(VK_ESCAPE)}, 1},
      {"Escape and F1", {KeyDownMessage(VK_ESCAPE), KeyDownMessage(VK_F1)}, 2},
  };
  for (const EndingKeys& ending : cases) {
    SCOPED_TRACE(ending.name);
    SetUp();
    messageBoxAnswers = {IDNO};
    PostAfterIdlePasses(2, ending.keys);
    // The key-down message retrieved last carries VK_ESCAPE or VK_F1; the exit code is still 0.
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(scriptedIdlePasses, 3);
    EXPECT_EQ(presentedFrameCount, 2);
    EXPECT_EQ(static_cast<int>(scriptedWindows.size()), ending.windowsOpened);
    EXPECT_EQ(CountCalls("DestroyWindow"), ending.windowsOpened);
    EXPECT_EQ(CountCalls("UnregisterClassA"), ending.windowsOpened);
    EXPECT_EQ(KeyDownTable[VK_F1], 0);
    ExpectAllReleased();
  }
}

TEST_F(MainLoopTest, MinimisedWindowIsNotDrawnButStillPresentsAndActsOnEscape) {
  messageBoxAnswers = {IDNO};
  float anglesWhenMinimised = 0.0f;
  RunAfterIdlePasses(1, [&] {
    EXPECT_EQ(framesInWindow, 1.0f);
    anglesWhenMinimised = spinAngles.x;
  });
  PostAfterIdlePasses(1, {ActivateMessage(true), SizeMessage(0, 0)});
  RunAfterIdlePasses(4, [&] {
    EXPECT_EQ(windowActive, 0);
    EXPECT_EQ(framesInWindow, 1.0f);
    EXPECT_EQ(spinAngles.x, anglesWhenMinimised);
    EXPECT_EQ(presentedFrameCount, 4);
  });
  PostAfterIdlePasses(4, {KeyDownMessage(VK_ESCAPE)});
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(presentedFrameCount, 4);
  EXPECT_EQ(CountCalls("DestroyWindow"), 1);
}

TEST_F(MainLoopTest, F1WhileMinimisedSwitchesAndTheNewWindowIsDrawnAgain) {
  messageBoxAnswers = {IDNO};
  PostAfterIdlePasses(1, {ActivateMessage(true)});
  PostAfterIdlePasses(2, {KeyDownMessage(VK_F1)});
  RunAfterIdlePasses(4, [] {
    EXPECT_EQ(scriptedWindows.size(), 2u);
    EXPECT_EQ(windowActive, 1);
    // One frame before minimising, one after the switch showed the new window.
    EXPECT_EQ(framesInWindow, 2.0f);
  });
  PostAfterIdlePasses(4, {CloseMessage()});
  EXPECT_EQ(RunWinMain(), 0);
  ExpectAllReleased();
}

TEST_F(MainLoopTest, F1SwitchRenewsTheWindowAndTimersAndKeepsKeysAnglesAndCounts) {
  const int64_t kCounterAtSwitch = 1000000;  // 0.1 s on: the averaging window goes on
  const float kEarlierWindowRate = 42.5f;
  windowRate = kEarlierWindowRate;
  messageBoxAnswers = {IDNO};
  float angleBeforeSwitch = 0.0f;
  PostAfterIdlePasses(0, {KeyDownMessage(kHelpKey)});
  RunAfterIdlePasses(2, [&] {
    angleBeforeSwitch = spinAngles.x;
    scriptedClock.counter = kCounterAtSwitch;
  });
  PostAfterIdlePasses(2, {KeyDownMessage(VK_F1)});
  RunAfterIdlePasses(4, [&] {
    EXPECT_EQ(fullscreenMode, 1);
    EXPECT_EQ(windowHandles.window, scriptedWindows.back().handle);
    EXPECT_EQ(scriptedWindows.size(), 2u);
    EXPECT_FALSE(scriptedWindows[0].alive);
    EXPECT_EQ(KeyDownTable[kHelpKey], 1);
    EXPECT_EQ(KeyDownTable[VK_F1], 0);
    // Both timers started again at the switch; the clock has stood still since.
    EXPECT_EQ(windowTimer.startCount, kCounterAtSwitch);
    EXPECT_EQ(frameTimer.startCount, kCounterAtSwitch);
    // Four frames, two on each side of the switch, counted and turned on from where they were.
    EXPECT_EQ(framesInWindow, 4.0f);
    EXPECT_NEAR(spinAngles.x, 2 * angleBeforeSwitch, 1e-5);
    EXPECT_EQ(windowRate, kEarlierWindowRate);
  });
  // Auto-repeat: another key-down while F1 is held switches once more.
  PostAfterIdlePasses(4, {KeyDownMessage(VK_F1)});
  PostAfterIdlePasses(6, {CloseMessage()});

  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_EQ(CallsNamed(kWindowCalls), Joined({{kQuestionBox},
                                              WindowedOpening(1),
                                              WindowedClosing(1),
                                              FullscreenOpening(2),
                                              FullscreenClosing(2),
                                              WindowedOpening(3),
                                              WindowedClosing(3)}));
  // Each switch destroyed a window, and the program went on; only the close request quit.
  EXPECT_EQ(CallsNamed({"hwnd1 <- WM_DESTROY", "hwnd2 <- WM_DESTROY", "PostQuitMessage"}),
            (std::vector<std::string>{"hwnd1 <- WM_DESTROY", "hwnd2 <- WM_DESTROY",
                                      "PostQuitMessage(0)"}));
  EXPECT_EQ(scriptedIdlePasses, 6);
  EXPECT_EQ(KeyDownTable[kHelpKey], 1);
  ExpectAllReleased();
}

struct ReopeningFailure {
  const char* function;
  int occurrence;
  std::vector<std::string> lastCalls;  // from the failing call to the end of the run
};

TEST_F(MainLoopTest, FailedReopeningEndsWithOneAndNoFurtherTeardown) {
  const std::string unregister = "UnregisterClassA(OpenGL, 0x400000)";
  const ReopeningFailure failures[] = {
      {"RegisterClassExA",
       2,
       {"RegisterClassExA(OpenGL)", SetupErrorBox("Chyba pri registracii triedy okna.")}},
      {"CreateWindowExA",
       2,
       {"CreateWindowExA(WS_EX_APPWINDOW, OpenGL, \"Velmora\", "
        "WS_POPUP|WS_CLIPSIBLINGS|WS_CLIPCHILDREN, 0, 0, 800x600, NULL, NULL, 0x400000, NULL)",
        "ChangeDisplaySettingsA(NULL, 0)", "ShowCursor(TRUE)", unregister,
        SetupErrorBox("Chyba pri tvorbe okna.")}},
      {"wglCreateContext",
       2,
       {"wglCreateContext(hdc2)", "ChangeDisplaySettingsA(NULL, 0)", "ShowCursor(TRUE)",
        "ReleaseDC(hwnd2, hdc2)", "DestroyWindow(hwnd2)", unregister,
        SetupErrorBox("Nejde vytvorit GL Rendering Context.")}},
  };
  for (const ReopeningFailure& failure : failures) {
    SCOPED_TRACE(failure.function);
    SetUp();
    messageBoxAnswers = {IDNO};
    ScriptResult(failure.function, 0, failure.occurrence);
    PostAfterIdlePasses(1, {KeyDownMessage(VK_F1)});

    EXPECT_EQ(RunWinMain(), 1);
    const std::vector<std::string> calls = CallsNamed(kWindowCalls);
    ASSERT_GE(calls.size(), failure.lastCalls.size());
    EXPECT_EQ(std::vector<std::string>(calls.end() - failure.lastCalls.size(), calls.end()),
              failure.lastCalls);
    EXPECT_EQ(CountCalls("DestroyWindow"),
              1 + (failure.function == std::string("wglCreateContext")));
    EXPECT_EQ(scriptedIdlePasses, 2);
    EXPECT_EQ(windowHandles.window, nullptr);
    EXPECT_EQ(windowHandles.deviceContext, nullptr);
    EXPECT_EQ(windowHandles.renderingContext, nullptr);
    EXPECT_EQ(scriptedCursorCount, 0);
    EXPECT_EQ(scriptedDisplayMode.width, scriptedDesktopMode.width);
  }
}

TEST_F(MainLoopTest, LoopThatNeverEndsFailsTheTestInsteadOfHanging) {
  scriptedIdlePassLimit = 5;
  messageBoxAnswers = {IDNO};
  int exitCode = 0;
  EXPECT_NONFATAL_FAILURE(exitCode = RunWinMain(), "still running after 5 idle passes");
  // The quit message's own exit code is what WinMain returns.
  EXPECT_EQ(exitCode, kGuardExitCode);
  ExpectAllReleased();
}

bool IsWhite(const Rgb& pixel) { return pixel.r == 255 && pixel.g == 255 && pixel.b == 255; }
bool IsBlack(const Rgb& pixel) { return pixel.r == 0 && pixel.g == 0 && pixel.b == 0; }

// Pixels of the last presented frame in rows [top, bottom) counted from the top and columns
// [left, right) that `test` accepts.
template <typename Test>
int CountPixels(int left, int top, int right, int bottom, Test test) {
  int count = 0;
  for (int row = top; row < bottom; ++row) {
    for (int x = left; x < right; ++x) {
      if (test(PresentedPixel(x, presentedFrame.height - 1 - row))) ++count;
    }
  }
  return count;
}

TEST_F(MainLoopTest, PresentedFrameShowsTheCubeInTheMiddleAndTheReadoutsOnTop) {
  messageBoxAnswers = {IDNO};
  PostAfterIdlePasses(3, {CloseMessage()});
  EXPECT_EQ(RunWinMain(), 0);
  ASSERT_EQ(presentedFrameCount, 3);
  ASSERT_EQ(presentedFrame.width, 800);
  ASSERT_EQ(presentedFrame.height, 600);

  // The two readouts take the first two text rows, 16 pixels each, from the left edge.
  EXPECT_GT(CountPixels(0, 0, 400, 32, IsWhite), 100);
  // The cube covers the middle with the sheet's texels, not only the black clear colour.
  EXPECT_GT(CountPixels(350, 250, 450, 350, [](const Rgb& p) { return !IsBlack(p); }), 100);
  // Below the cube there is nothing but the clear colour.
  EXPECT_EQ(CountPixels(0, 560, 800, 600, [](const Rgb& p) { return !IsBlack(p); }), 0);
}

}  // namespace

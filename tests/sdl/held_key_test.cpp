// The Linux backend with X's real keyboard: a key held while the focused window is destroyed
// and another made (an F1 switch) stays down, and its real release reaches the new window. Run
// alone (the input focus is the whole display's); skipped when SDL cannot open a display.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/sdl/backend_fixture.h"

namespace {

constexpr int kH = 'H';  // the letter key's virtual-key code

// Runs a command of the X tools; false when it fails.
bool RunX(const std::string& command) { return system((command + " 2>/dev/null").c_str()) == 0; }

// Pumps messages until the logged key table shows `down` for the key, for at most `bound`.
bool AwaitKeyEntry(int virtualKey, uint8_t down,
                   std::chrono::milliseconds bound = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    if (loggedKeyTable[virtualKey] == down) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// A real key held in X while the focused window is destroyed and another made, as an F1 switch
// does: SDL releases the key for the destroyed window, which must not reach the new one.
TEST_F(SdlBackendTest, KeyHeldAcrossARemadeWindowStaysDown) {
  ASSERT_NE(MakeShownGlWindow(WS_OVERLAPPEDWINDOW, 320, 240), nullptr);
  ASSERT_TRUE(RunX("xdotool keydown h"));
  ASSERT_TRUE(AwaitKeyEntry(kH, 1)) << "the key press reaches the first window";
  ASSERT_TRUE(DestroyWindow(window));
  window = nullptr;
  ASSERT_NE(MakeShownGlWindow(WS_POPUP, 320, 240), nullptr);
  messageLog.clear();
  // Shorter than X's delay before it repeats a held key: no new press comes in between.
  EXPECT_FALSE(AwaitKeyEntry(kH, 0, std::chrono::milliseconds(300)))
      << "no release may come while the key is held";
  EXPECT_TRUE(Logged(WM_KEYUP).empty());
  ASSERT_TRUE(RunX("xdotool keyup h"));
  EXPECT_TRUE(AwaitKeyEntry(kH, 0)) << "the real release reaches the new window";
}

}  // namespace

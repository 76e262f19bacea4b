// The window procedure of the render window, called as Windows calls it: the keyboard table
// each key message writes, the active flag, the close request, the size that reaches the view,
// and the messages passed on to DefWindowProcA.
#include "app/window_proc.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "app/render_window.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/scripted_win32.h"

namespace {

// Calls the window procedure directly with single messages and checks its return value, the
// globals it writes and the calls it logs. The table-driven tests run SetUp again for each row, so
// no row sees what the one before it left behind. Only the size test opens a window, because it
// reads the view back from OpenGL.
const WPARAM kKeyH = 'H';
// Windows sends F10 as a system key message even without Alt, hence its WM_SYSKEYDOWN row.
const WPARAM kKeyF10 = 0x79;
// The log prints this handle as hwnd1.
HWND const kSomeWindow = reinterpret_cast<HWND>(kWindowHandleBase + 1);

using WindowProcedureTest = ShellTest;

struct KeyMessage {
  const char* name;
  UINT message;
  WPARAM key;
  uint8_t before;    // the entry of `key` (when it has one) before the message
  int changedEntry;  // -1: no entry changes
  uint8_t after;
  bool passedOn;  // given to DefWindowProcA
};

TEST_F(WindowProcedureTest, KeyMessagesWriteOnlyTheirOwnEntry) {
  const LRESULT kDefaultResult = 1234;
  const KeyMessage cases[] = {
      {"key down", WM_KEYDOWN, kKeyH, 0, kKeyH, 1, false},
      {"repeated key down", WM_KEYDOWN, kKeyH, 1, kKeyH, 1, false},
      {"key up", WM_KEYUP, kKeyH, 1, kKeyH, 0, false},
      {"last code", WM_KEYDOWN, 0xFF, 0, 0xFF, 1, false},
      {"code 256 + Escape dropped", WM_KEYDOWN, 0x100 + VK_ESCAPE, 0, -1, 0, false},
      {"largest code dropped", WM_KEYUP, ~WPARAM{0}, 0, -1, 0, false},
      {"Alt key down not recorded", WM_SYSKEYDOWN, kKeyF10, 0, -1, 0, true},
      {"Alt key up not recorded", WM_SYSKEYUP, VK_MENU, 1, -1, 0, true},
  };
  for (const KeyMessage& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    // Codes past the table's end have no entry to prepare. Code 256 + Escape is 0x11B; cut to a
    // byte it would be 0x1B, Escape's own entry, and the whole-table comparison below would show
    // that write.
    if (row.key < sizeof(KeyDownTable)) KeyDownTable[row.key] = row.before;
    uint8_t expected[sizeof(KeyDownTable)];
    memcpy(expected, KeyDownTable, sizeof(expected));
    if (row.changedEntry >= 0) expected[row.changedEntry] = row.after;
    // A nonzero result tells a message passed on from one handled here, which returns 0.
    ScriptResult("DefWindowProcA", kDefaultResult);

    EXPECT_EQ(RenderWindowProc(kSomeWindow, row.message, row.key, 1),
              row.passedOn ? kDefaultResult : 0);
    EXPECT_EQ(std::vector<uint8_t>(KeyDownTable, KeyDownTable + sizeof(KeyDownTable)),
              std::vector<uint8_t>(expected, expected + sizeof(expected)));
    EXPECT_EQ(CountCalls("DefWindowProcA"), row.passedOn ? 1 : 0);
  }
}

struct Activation {
  const char* name;
  WPARAM wParam;
  uint8_t before;
  uint8_t after;
};

TEST_F(WindowProcedureTest, ActivationKeepsDrawingUnlessMinimised) {
  // WM_ACTIVATE carries the activation state in the low word of wParam and the minimised flag in
  // the high word, so the last row sends 0x10001.
  const WPARAM kMinimised = WPARAM{1} << 16;
  const Activation cases[] = {
      {"activated", WA_ACTIVE, 0, 1},
      {"lost the focus", WA_INACTIVE, 1, 1},
      {"minimised", kMinimised | WA_INACTIVE, 1, 0},
      {"activated while minimised", kMinimised | WA_ACTIVE, 1, 0},
  };
  for (const Activation& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    windowActive = row.before;
    EXPECT_EQ(RenderWindowProc(kSomeWindow, WM_ACTIVATE, row.wParam, 0), 0);
    EXPECT_EQ(windowActive, row.after);
    EXPECT_EQ(CountCalls("DefWindowProcA"), 0);
  }
}

TEST_F(WindowProcedureTest, CloseRequestQuitsWithoutDestroyingAndOtherMessagesArePassedOn) {
  EXPECT_EQ(RenderWindowProc(kSomeWindow, WM_CLOSE, 0, 0), 0);
  ScriptResult("DefWindowProcA", 77);
  EXPECT_EQ(RenderWindowProc(kSomeWindow, WM_DESTROY, 0, 0), 77);
  // The scripted 77 was used up by the call before, so this one returns 0.
  EXPECT_EQ(RenderWindowProc(kSomeWindow, 0x0400u, 5, 6), 0);
  // The whole log is compared, so a DestroyWindow call on the close request would fail here.
  EXPECT_EQ(scriptedCalls,
            (std::vector<std::string>{"PostQuitMessage(0)", "DefWindowProcA(hwnd1, WM_DESTROY)",
                                      "DefWindowProcA(hwnd1, 0x0400)"}));
}

TEST_F(WindowProcedureTest, SizeMessageSetsTheViewFromTheLowAndHighWords) {
  // WinMain does not run in this test, so the instance is set by hand before the opening.
  windowHandles.instance = kTestInstance;
  ASSERT_TRUE(OpenRenderWindow("Velmora", 800, 600, 16, false));
  // Bits above the low 32 of lParam are not part of the size.
  const LPARAM sizeWithHighBits =
      static_cast<LPARAM>((uint64_t{0x5A5A} << 32) | (uint64_t{480} << 16) | 640);
  // The low 32 bits are 0x01E00280: low word 0x0280 is the width 640, high word 0x01E0 the height
  // 480.
  EXPECT_EQ(RenderWindowProc(windowHandles.window, WM_SIZE, 0, sizeWithHighBits), 0);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 640);
  EXPECT_EQ(viewport[3], 480);
  // Closing comes after the viewport is read, since glGetIntegerv needs the current context.
  CloseRenderWindow();
}

}  // namespace

// Scripted message boxes and keyboard focus: MessageBoxA records each box and returns the
// next scripted answer; GetFocus reports the window the test names.
#include "tests/support/scripted_win32.h"

std::vector<MessageBoxRecord> shownMessageBoxes;
std::deque<int> messageBoxAnswers;
HWND scriptedFocusWindow = nullptr;

namespace {
const UINT kButtonsMask = 0x0000000Fu;
}

void ResetScriptedWin32() {
  shownMessageBoxes.clear();
  messageBoxAnswers.clear();
  scriptedFocusWindow = nullptr;
}

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  shownMessageBoxes.push_back(MessageBoxRecord{owner, text ? text : "", caption ? caption : "",
                                               type});
  if (!messageBoxAnswers.empty()) {
    const int answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
    return answer;
  }
  return (type & kButtonsMask) == MB_YESNO ? IDNO : IDOK;
}

HWND WINAPI GetFocus(void) { return scriptedFocusWindow; }

}  // extern "C"

// Scripted message boxes and keyboard focus: MessageBoxA records and logs each box and returns
// the next scripted answer; GetFocus reports the window the test or SetFocus names.
#include "tests/support/scripted_win32.h"

std::vector<MessageBoxRecord> shownMessageBoxes;
std::deque<int> messageBoxAnswers;
HWND scriptedFocusWindow = nullptr;

namespace {

const UINT kButtonsMask = 0x0000000Fu;
const UINT kIconMask = 0x000000F0u;

std::string StyleText(UINT type) {
  std::string text = (type & kButtonsMask) == MB_YESNO ? "MB_YESNO" : "MB_OK";
  switch (type & kIconMask) {
    case MB_ICONERROR:
      return text + "|MB_ICONERROR";
    case MB_ICONQUESTION:
      return text + "|MB_ICONQUESTION";
    case MB_ICONEXCLAMATION:
      return text + "|MB_ICONEXCLAMATION";
    case MB_ICONINFORMATION:
      return text + "|MB_ICONINFORMATION";
    default:
      return text;
  }
}

}  // namespace

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  shownMessageBoxes.push_back(
      MessageBoxRecord{owner, text ? text : "", caption ? caption : "", type});
  LogCall("MessageBoxA(" + HandleText(owner) + ", \"" + shownMessageBoxes.back().text + "\", \"" +
          shownMessageBoxes.back().caption + "\", " + StyleText(type) + ")");
  if (!messageBoxAnswers.empty()) {
    const int answer = messageBoxAnswers.front();
    messageBoxAnswers.pop_front();
    return answer;
  }
  return (type & kButtonsMask) == MB_YESNO ? IDNO : IDOK;
}

HWND WINAPI GetFocus(void) { return scriptedFocusWindow; }

}  // extern "C"

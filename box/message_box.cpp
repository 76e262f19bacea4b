// Message boxes over MessageBoxW: the program's Windows-1250 texts converted to UTF-16 with
// MultiByteToWideChar, in buffers on the stack sized for the longest text the program shows.
#include "box/message_box.h"

bool messageBoxFailed = false;

namespace {

const UINT kTextCodePage = 1250;  // Windows' Central European code page, the texts' own
const int kWideCapacity = 512;    // UTF-16 units, the NUL included; every text is far shorter

// The text in UTF-16, or the empty text when it does not fit (never a box with a cut text).
void Widen(const char* text, WCHAR (&wide)[kWideCapacity]) {
  if (MultiByteToWideChar(kTextCodePage, 0, text, -1, wide, kWideCapacity) == 0) wide[0] = 0;
}

}  // namespace

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  WCHAR wideText[kWideCapacity];
  WCHAR wideCaption[kWideCapacity];
  Widen(text, wideText);
  Widen(caption, wideCaption);
  const int answer = MessageBoxW(owner, wideText, wideCaption, style);
  if (answer == 0) messageBoxFailed = true;
  return answer;
}

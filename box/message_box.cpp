// Message boxes over MessageBoxW: the program's Windows-1250 texts converted to UTF-16 with
// MultiByteToWideChar, in buffers on the stack sized for the longest text the program shows.
// A box that could not be shown leaves its words on standard error.
#include "box/message_box.h"

#include <stdio.h>

namespace {

const UINT kTextCodePage = 1250;  // Windows' Central European code page, the texts' own
const int kWideCapacity = 512;    // UTF-16 units, the NUL included; every text is far shorter

// The text in UTF-16, or the empty text when it does not fit (never a box with a cut text).
void Widen(const char* text, WCHAR (&wide)[kWideCapacity]) {
  if (MultiByteToWideChar(kTextCodePage, 0, text, -1, wide, kWideCapacity) == 0) wide[0] = 0;
}

// One UTF-16 unit that is no surrogate (Windows-1250 maps to none) as UTF-8.
void WriteUtf8Unit(unsigned unit) {
  if (unit < 0x80) {
    fputc(static_cast<int>(unit), stderr);
    return;
  }
  if (unit < 0x800) {
    fputc(static_cast<int>(0xC0 | unit >> 6), stderr);
  } else {
    fputc(static_cast<int>(0xE0 | unit >> 12), stderr);
    fputc(static_cast<int>(0x80 | (unit >> 6 & 0x3F)), stderr);
  }
  fputc(static_cast<int>(0x80 | (unit & 0x3F)), stderr);
}

// The text as UTF-8; true when it ends with a line feed.
bool WriteUtf8(const WCHAR* text) {
  bool lineEnded = false;
  for (; *text != 0; ++text) {
    WriteUtf8Unit(static_cast<unsigned>(*text));
    lineEnded = *text == '\n';
  }
  return lineEnded;
}

// "CAPTION: TEXT" on one line, where a user who started the program from a terminal reads it.
void WriteUnshown(const WCHAR* caption, const WCHAR* text) {
  WriteUtf8(caption);
  fputs(": ", stderr);
  if (!WriteUtf8(text)) fputc('\n', stderr);
  fflush(stderr);
}

}  // namespace

// Mended: shown through MessageBoxA, the Windows-1250 texts came out garbled on every Windows
// whose code page is not 1250; they are converted and shown through MessageBoxW.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  WCHAR wideText[kWideCapacity];
  WCHAR wideCaption[kWideCapacity];
  Widen(text, wideText);
  Widen(caption, wideCaption);
  const int answer = MessageBoxW(owner, wideText, wideCaption, style);
  if (answer == 0) WriteUnshown(wideCaption, wideText);
  return answer;
}

// The program's message boxes, for the shell and the renderer alike: a text with its caption
// and style, Windows-1250 bytes shown through the wide box after conversion, so that the Slovak
// letters read right whatever the system's code page.
#pragma once

#include "platform/win32.h"

struct MessageText {
  const char* text;     // Windows-1250 bytes, non-ASCII letters written as escapes
  const char* caption;  // the same
  UINT style;           // buttons and icon
};

// MessageBoxW with text and caption converted from Windows-1250. Returns the box's answer, or
// 0 when it could not be shown; caption and text are then written to standard error in UTF-8.
// Only a question's caller acts on the 0 (as no answer); any other box is passed over.
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// Shows the box with no owner window; its answer, or 0 when it could not be shown.
inline int ShowMessage(const MessageText& message) {
  return ShowMessageBox(nullptr, message.text, message.caption, message.style);
}

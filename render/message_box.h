// The program's message boxes: its texts are Windows-1250 bytes, shown through the wide box
// after conversion so that the Slovak letters read right whatever the system's code page.
#pragma once

#include "platform/win32.h"

// Set once a box could not be shown; the shell then ends the program with a failure code.
extern bool messageBoxFailed;

// MessageBoxW with text and caption converted from Windows-1250. Returns the box's answer, or
// 0 when it could not be shown (and sets messageBoxFailed).
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// The scripted Win32 backend of the tests: what the program shows and asks is recorded, and
// the answers are the test's. ResetScriptedWin32 before each test.
#pragma once

#include "platform/win32.h"

#include <deque>
#include <string>
#include <vector>

struct MessageBoxRecord {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};

extern std::vector<MessageBoxRecord> shownMessageBoxes;  // every box, in the order shown
extern std::deque<int> messageBoxAnswers;  // taken one per box; when none is left, a box
                                           // answers IDOK, or IDNO when it asks Yes/No
extern HWND scriptedFocusWindow;           // what GetFocus reports

void ResetScriptedWin32();

// The render window's procedure and the state it keeps: the keyboard table and the flag that
// tells whether the window is minimised. The main loop reads both; DrawFrame gets the table.
#pragma once

#include <stdint.h>

#include "platform/win32.h"

constexpr int kKeyCount = 256;  // entries of the keyboard table, one per virtual-key code

// By virtual-key code: 1 while the key is down. The program never clears it as a whole (only
// ResetWindowProcState, which starts it over, does).
extern uint8_t KeyDownTable[kKeyCount];
extern uint8_t windowActive;  // 1 unless the render window is minimised

// Both back to their start values: every key up, the window active.
void ResetWindowProcState();

// The window procedure of the render window's class.
LRESULT CALLBACK RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

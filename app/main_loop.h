// The program's entry point, its main loop and the render window's procedure, with the
// keyboard and window flags they keep. KeyDownTable is declared in render/frame.h, since
// DrawFrame reads it too; it is defined in main_loop.cpp.
#pragma once

#include <stdint.h>

#include "platform/win32.h"

extern uint8_t fullscreenMode;  // 1: fullscreen display mode asked for, 0: a window
extern uint8_t windowActive;    // 1 unless the render window is minimised

// The window procedure of the render window's class.
LRESULT CALLBACK RenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

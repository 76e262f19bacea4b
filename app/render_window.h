// The render window and its OpenGL rendering context: OpenRenderWindow makes the window, the
// pixel format and the context and readies the renderer; CloseRenderWindow undoes all of it.
// Both tell the user about every failure themselves.
#pragma once

#include <stdint.h>

#include "platform/win32.h"

struct WindowHandles {
  HINSTANCE instance;      // the program module; set by WinMain
  HWND window;             // the render window, null while none exists
  HDC deviceContext;       // the window's device context, null while not held
  HGLRC renderingContext;  // the OpenGL rendering context, null while none exists
};

extern WindowHandles windowHandles;  // the handles the render window is made of

// 1 while the fullscreen display mode is asked for, 0 for a window. Set by every opening from
// its argument, cleared when the user takes the windowed fallback; WinMain inverts it on F1.
extern uint8_t fullscreenMode;

// The pixel format asked for at every opening. Its colour and depth bits are filled by the
// first opening that creates a window; later openings pass it unchanged.
extern PIXELFORMATDESCRIPTOR pixelFormatRequest;

// The three back to their start values: no handles, fullscreen asked for, the request unfilled.
void ResetRenderWindowState();

// Opens the render window: fullscreen at width x height x colorBits when `fullscreen`
// (falling back to a window if the user agrees), otherwise a window with a width x height
// client area. Sets fullscreenMode. False after a failure, which has been torn down and shown.
bool OpenRenderWindow(const char* title, int width, int height, int colorBits, bool fullscreen);

// Releases whatever windowHandles holds and restores a fullscreen display mode; safe after a
// partial opening and after an earlier teardown.
void CloseRenderWindow();

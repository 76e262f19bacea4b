// Linux backend internals shared by its files: what each Win32 handle stands for, the live
// windows, and the two calls through which the window and message files reach a window's
// procedure. Only platform/sdl and the backend's own tests include this header.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/win32.h"

// The program module; main() passes its address to WinMain.
struct HINSTANCE__ {
  char unused;
};

// A window's own device context (the class has CS_OWNDC): the pixel format chosen for it.
struct HDC__ {
  HWND window;
  int pixelFormat;  // 0 until SetPixelFormat
};

struct HWND__ {
  SDL_Window* sdlWindow;
  WNDPROC procedure;
  int classIndex;  // entry in the class registry
  HDC__ deviceContext;
  // What the SDL window was made with, to make it again (see RemakeSdlWindow).
  std::string title;                                // UTF-8
  int clientX, clientY, clientWidth, clientHeight;  // pixels
  Uint32 sdlFlags;
  int glAttributesSerial;  // the GL attributes its visual was chosen for (GlAttributesSerial)
};

struct HGLRC__ {
  SDL_GLContext context;
};

// Live windows: a handle the program passes in is checked against these before use.
bool IsLiveWindow(HWND window);
HWND WindowFromSdlId(Uint32 sdlWindowId);
HWND WindowFromDeviceContext(HDC deviceContext);
// Calls the window's procedure at once, as a message Windows sends rather than posts.
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Counts the changes of the GL attributes that SetPixelFormat sets for new SDL windows.
int GlAttributesSerial();
// Makes the window's SDL window again with the same size, place and flags, for the GL
// attributes that are now set. The window must still be hidden.
bool RemakeSdlWindow(HWND window);

// The kinds of sizing WM_SIZE reports in wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;
// Sends WM_SIZE with the window's present drawable size (0 x 0 when minimised).
void SendClientSize(HWND window, WPARAM sizing);

// Keyboard focus as SetFocus and GetFocus see it.
void NoteFocus(HWND window);
void ForgetFocus(HWND window);

// The display mode ChangeDisplaySettingsA asked for, or null while the desktop mode holds.
const SDL_DisplayMode* RequestedDisplayMode();
// True when a mode is asked for and the display runs in it already.
bool RequestedModeIsCurrent();
// Takes every fullscreen window back to the desktop mode.
void LeaveFullscreen();

// A message box with UTF-8 text and title; the answer, or 0 when no box could be shown.
int MessageBoxUtf8(HWND owner, const std::string& message, const std::string& title, UINT type);

// Window-class registry: the class a window of that name and module is made from.
int FindWindowClass(LPCSTR className, HINSTANCE instance);
WNDPROC WindowClassProcedure(int classIndex);
void CountClassWindow(int classIndex, int change);

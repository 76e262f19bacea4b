// What the Linux backend's X-server cases share: a logging window procedure, a test class and
// module, a fixture that opens SDL's video on X and makes windows as the program does, and
// SDL events pushed as SDL would queue them.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/sdl/sdl_backend.h"

struct LoggedMessage {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

extern std::vector<LoggedMessage> messageLog;
// What the logging procedure's WM_KEYDOWN/WM_KEYUP leave, as the program's KeyDownTable.
extern uint8_t loggedKeyTable[256];

// Logs every message, records keys as the program does and quits on WM_CLOSE.
LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Messages of one kind, in the order they came.
std::vector<LoggedMessage> Logged(UINT message);

extern HINSTANCE__ testModule;
WNDCLASSEXA TestClass(LPCSTR name, HINSTANCE instance);
PIXELFORMATDESCRIPTOR ProgramPixelFormat();

class SdlBackendTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A window with the given client size, made as the program makes its own.
  HWND MakeWindow(DWORD style, int width, int height);
  // The same, then given the program's pixel format (which makes its SDL window again), shown
  // and focused, as OpenRenderWindow does.
  HWND MakeShownGlWindow(DWORD style, int width, int height);
  // Takes every message waiting; returns the posted ones.
  std::vector<MSG> DrainMessages();

  static bool videoReady;
  HWND window = nullptr;
};

// Pushes a key event as SDL would queue it for the window.
void PushKey(HWND window, Uint32 type, SDL_Keycode key, SDL_Scancode scancode, bool repeat,
             Uint16 modifiers = KMOD_NONE);
void PushWindowEvent(HWND window, Uint8 kind);

// The scripted Win32 backend of the tests: every Win32 call the program makes is logged, can be
// given a scripted result, and acts on a small model of windows, classes, the display mode, the
// cursor, the message queue and OpenGL contexts on OSMesa. ResetScriptedWin32 before each test.
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tests/support/offscreen_gl.h"

// --- Message boxes and focus

struct MessageBoxRecord {
  HWND owner;
  std::string text;     // Windows-1250 bytes, as the program writes its texts
  std::string caption;  // the same
  UINT type;
  std::string shownText;     // UTF-8: what the user reads
  std::string shownCaption;  // the same
};

extern std::vector<MessageBoxRecord> shownMessageBoxes;  // every box, in the order shown
extern std::deque<int> messageBoxAnswers;  // taken one per box; when none is left, a box
                                           // answers IDOK, or IDNO when it asks Yes/No; an
                                           // answer of 0 is a box that could not be shown
extern HWND scriptedFocusWindow;           // what GetFocus reports; SetFocus sets it

// A focus for tests that have no window of their own: the owner of the boxes shown meanwhile.
const HWND kFocusWindow = reinterpret_cast<HWND>(uintptr_t{0x5150});

// Each shown box has the owner, text, caption and type of its `expected` record, and the
// shown text too where that record gives one.
void ExpectBoxes(const std::vector<MessageBoxRecord>& expected);

// Everything back to the start: no windows, classes, contexts or log, the desktop mode, the
// cursor shown, no scripted results, answers or messages. The clocks have their own reset.
void ResetScriptedWin32();

// --- Call log and scripted results

// One readable line per call, in order, e.g. "DestroyWindow(hwnd1)" or
// "ChangeDisplaySettingsA(800x600x16, CDS_FULLSCREEN)". Messages that a call delivers to a
// window procedure are logged as "hwnd1 <- WM_SIZE(800x600)".
extern std::vector<std::string> scriptedCalls;

// The lines of scriptedCalls whose function (the text before its "(") is one of `functions`.
std::vector<std::string> CallsNamed(const std::vector<std::string>& functions);

// The `occurrence`-th call (1 = the first since the reset) of `function` returns `result`
// instead of its own and has no effect; a null handle for the calls that return handles. The
// message boxes take messageBoxAnswers and the message queue follows the script below instead.
void ScriptResult(const std::string& function, long result, int occurrence = 1);

// --- The message queue

struct ScriptedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

ScriptedMessage KeyDownMessage(WPARAM key);
ScriptedMessage KeyUpMessage(WPARAM key);
ScriptedMessage SizeMessage(int width, int height);
ScriptedMessage ActivateMessage(bool minimised);
ScriptedMessage CloseMessage();

// Once `passes` idle passes have been made (PeekMessageA found the queue empty that often),
// the next PeekMessageA posts `messages` to the render window, the newest live window.
void PostAfterIdlePasses(int passes, const std::vector<ScriptedMessage>& messages);
// At the same point, before the messages are posted, runs `action` (to look at the program's
// state between passes, or to change the clocks).
void RunAfterIdlePasses(int passes, const std::function<void()>& action);

extern int scriptedIdlePasses;     // PeekMessageA calls that found the queue empty
extern int scriptedIdlePassLimit;  // past this the test fails and the loop gets WM_QUIT
extern const int kGuardExitCode;   // the wParam of that guard's WM_QUIT

// --- The model the calls act on

struct ScriptedDisplayMode {
  int width;   // pixels
  int height;  // pixels
  int bits;    // bits per pixel
};

extern ScriptedDisplayMode scriptedDesktopMode;  // the mode ChangeDisplaySettingsA(NULL) restores
extern ScriptedDisplayMode scriptedDisplayMode;  // the mode the display runs in now
extern int scriptedCursorCount;  // ShowCursor's display counter: 0 shown, below 0 hidden

struct ScriptedWindow {
  HWND handle;
  bool alive;
  std::string className;
  std::string title;
  DWORD exStyle;
  DWORD style;
  int x, y;                       // outer top-left corner
  int width, height;              // outer size, pixels
  int clientWidth, clientHeight;  // client area, pixels
  bool shown;
  int pixelFormat;            // 0 until SetPixelFormat
  WNDPROC procedure;          // its class's window procedure
  std::vector<uint8_t> rgba;  // the drawable of its OpenGL contexts, bottom row first
};

extern std::deque<ScriptedWindow> scriptedWindows;  // every window created, in order
bool IsClassRegistered(const char* className);
int LiveRenderingContexts();

// The request of every ChoosePixelFormat call, in order.
extern std::vector<PIXELFORMATDESCRIPTOR> pixelFormatRequests;
// The request of the last ChangeDisplaySettingsA call that passed one.
extern DEVMODEA lastDisplayModeRequest;
// The class of the last successful RegisterClassExA.
extern WNDCLASSEXA lastRegisteredClass;

// What SwapBuffers presented last (RGBA, bottom row first), and how many times it presented.
struct PresentedFrame {
  int width;
  int height;
  std::vector<uint8_t> rgba;
};
extern PresentedFrame presentedFrame;
extern int presentedFrameCount;
// The colour of pixel (x, y) of the last presented frame, y counted from the bottom row.
Rgb PresentedPixel(int x, int y);

// --- Used by the backend's own files

// Counts the call and tells whether its result is scripted (and which).
bool TakeScriptedResult(const std::string& function, long* result);
void LogCall(const std::string& line);
// Both, for the call whose log line is `line`.
bool LogCallAndTakeScriptedResult(const std::string& line, long* result);
// Fake handles are a kind's base plus a number from 1: "hwnd1", "hdc1", "hglrc1".
const uintptr_t kWindowHandleBase = 0x1000;
const uintptr_t kDeviceContextBase = 0x2000;
const uintptr_t kRenderingContextBase = 0x3000;
const uintptr_t kHandleKindSpan = 0x1000;
std::string HandleText(const void* handle);  // "NULL", "hwnd1" and so on, or the value in hex
std::string MessageName(UINT message);       // "WM_SIZE" or the number
ScriptedWindow* FindLiveWindow(HWND window);
void ResetScriptedWindows();
void ResetScriptedGL();

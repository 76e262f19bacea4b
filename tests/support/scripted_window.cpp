// Scripted window system: window classes, windows and their procedures, the message queue with
// the test's messages, focus, the display mode and the cursor, with the habits of Windows' own
// that the program meets.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>

#include "tests/support/scripted_win32.h"

// Counts the empty polls since the reset. It is the clock of the message script as well as of the
// guard against endless loops.
int scriptedIdlePasses = 0;
int scriptedIdlePassLimit = 0;
const int kGuardExitCode = 0x7E57;
ScriptedDisplayMode scriptedDesktopMode;
ScriptedDisplayMode scriptedDisplayMode;
int scriptedCursorCount = 0;
// Destroyed windows stay in the list, marked not alive, so its size gives the next handle number
// and no handle is reused before a reset. A deque keeps references to its elements valid on
// push_back, so a window procedure may create another window while one is being worked on.
std::deque<ScriptedWindow> scriptedWindows;
DEVMODEA lastDisplayModeRequest;
WNDCLASSEXA lastRegisteredClass;

namespace {

const ScriptedDisplayMode kDesktopMode = {1920, 1080, 32};
const int kDefaultIdlePassLimit = 200;
// Frame of a captioned, sizeable window at 96 dpi: 8 pixels of border, 23 of caption.
const int kBorder = 8;
const int kCaption = 23;
const ATOM kFirstAtom = 0xC000;

struct RegisteredClass {
  WNDCLASSEXA record;
  // Owns the characters that record.lpszClassName points to, so the class does not depend on the
  // caller's string.
  std::string name;
};

std::map<std::string, RegisteredClass> registeredClasses;  // by class name
std::deque<MSG> postedMessages;
// What is due at one idle count. Repeated requests for the same count gather here in the order
// they were made.
struct ScriptedPass {
  std::vector<std::function<void()>> actions;
  std::vector<ScriptedMessage> messages;
};
std::map<int, ScriptedPass> messageScript;  // by idle passes made
// A flag and not an entry in postedMessages, so that WM_QUIT can wait until the queue is empty, as
// on Windows.
bool quitPosted = false;
int quitCode = 0;

const uintptr_t kWinLogoIcon = 0x0E10;  // the handles LoadIconA and LoadCursorA hand out
const uintptr_t kArrowCursor = 0x0C10;

// Packs a size as WM_SIZE carries it, width in the low word and height in the high word: 800 x 600
// gives 600 << 16 | 800, or 0x02580320. The masks keep an oversized width out of the height's
// bits.
LPARAM SizeParam(int width, int height) {
  return static_cast<LPARAM>((static_cast<uint32_t>(height) & 0xFFFF) << 16 |
                             (static_cast<uint32_t>(width) & 0xFFFF));
}

// One bit of either style is enough. A plain WS_POPUP window has none of them, so its client area
// equals its outer size.
bool HasFrame(DWORD style) { return (style & (WS_CAPTION | WS_THICKFRAME)) != 0; }

// Names plain and extended styles alike from one table, for the log lines that tests compare. Bits
// that have been named are cleared from the local copy, so that what is left at the end is what
// the table does not know.
std::string StyleText(DWORD style) {
  const struct {
    DWORD bit;
    const char* name;
  } kStyles[] = {{WS_POPUP, "WS_POPUP"},
                 {WS_CLIPSIBLINGS, "WS_CLIPSIBLINGS"},
                 {WS_CLIPCHILDREN, "WS_CLIPCHILDREN"},
                 {WS_EX_APPWINDOW, "WS_EX_APPWINDOW"},
                 {WS_EX_WINDOWEDGE, "WS_EX_WINDOWEDGE"}};
  std::string text;
  // Has to come before the table: WS_OVERLAPPEDWINDOW contains WS_THICKFRAME, whose value is also
  // that of WS_EX_APPWINDOW, and the loop would name it as that.
  if ((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW) {
    text = "WS_OVERLAPPEDWINDOW";
    style &= ~static_cast<DWORD>(WS_OVERLAPPEDWINDOW);
  }
  for (const auto& named : kStyles) {
    if ((style & named.bit) == 0) continue;
    text += (text.empty() ? "" : "|") + std::string(named.name);
    style &= ~named.bit;
  }
  // Unknown bits are shown in hex after the names, as in "WS_POPUP|0x1"; a style of 0 reads "0x0"
  // and not as an empty text.
  if (style != 0 || text.empty()) {
    char rest[16];
    snprintf(rest, sizeof(rest), "0x%X", style);
    text += (text.empty() ? "" : "|") + std::string(rest);
  }
  return text;
}

// Delivers a message straight to a window's procedure, as a window-system call does.
LRESULT Deliver(ScriptedWindow& window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::string line = HandleText(window.handle) + " <- " + MessageName(message);
  if (message == WM_SIZE) {
    line += "(" + std::to_string(LOWORD(lParam)) + "x" + std::to_string(HIWORD(lParam)) + ")";
  }
  // Logged before the procedure runs, so the calls that the procedure makes follow this line in
  // the log.
  LogCall(line);
  return window.procedure(window.handle, message, wParam, lParam);
}

// LoadIconA and LoadCursorA: the scripted handle for the one predefined resource the program
// loads, from no module; null for anything else.
uintptr_t LoadPredefined(const char* function, HINSTANCE instance, LPCSTR name, LPCSTR predefined,
                         const char* predefinedName, uintptr_t handle) {
  long result = 0;
  if (LogCallAndTakeScriptedResult(std::string(function) + "(" + HandleText(instance) + ", " +
                                       (name == predefined ? predefinedName : "other") + ")",
                                   &result))
    return static_cast<uintptr_t>(result);
  // Predefined resource names are small integers cast to pointers, so they are compared as
  // pointers; reading one as a string would crash. That is also why the log says "other" for a
  // name it does not know.
  return instance == nullptr && name == predefined ? handle : 0;
}

// Searches from the newest window back. With no live window the result is null, and
// DispatchMessageA then drops a message posted to it.
HWND RenderWindow() {
  for (auto window = scriptedWindows.rbegin(); window != scriptedWindows.rend(); ++window) {
    if (window->alive) return window->handle;
  }
  return nullptr;
}

// Looks up the exact idle count, so an entry for 2 passes runs on the poll after the second empty
// one, and an entry for 0 on the first poll that finds nothing waiting.
void PostScriptedMessagesDue() {
  auto due = messageScript.find(scriptedIdlePasses);
  if (due == messageScript.end()) return;
  // Copied and erased before anything runs. The count does not change while the posted messages
  // are being taken, so an entry left in place would be posted again and again; an action may also
  // add to the script without touching the lists walked here.
  const ScriptedPass pass = due->second;
  messageScript.erase(due);
  for (const auto& action : pass.actions) action();
  for (const ScriptedMessage& message : pass.messages) {
    MSG posted{};
    // Looked up after the actions have run, so the message goes to a window that an action has
    // just created.
    posted.hwnd = RenderWindow();
    posted.message = message.message;
    posted.wParam = message.wParam;
    posted.lParam = message.lParam;
    postedMessages.push_back(posted);
  }
}

// A loop that does not end by itself fails the test and is handed a quit message; one that
// ignores that too is stopped.
void GuardIdlePasses() {
  // With the limit of 200, the 200th empty poll records the failure and the next poll that finds
  // no message waiting returns WM_QUIT. A loop that goes on is aborted at empty poll 401. Testing
  // for equality keeps the failure from being reported on every later pass.
  if (scriptedIdlePasses == scriptedIdlePassLimit) {
    ADD_FAILURE() << "the main loop was still running after " << scriptedIdlePassLimit
                  << " idle passes";
    quitPosted = true;
    quitCode = kGuardExitCode;
  } else if (scriptedIdlePasses > 2 * scriptedIdlePassLimit) {
    fprintf(stderr, "the main loop ignored WM_QUIT; stopping\n");
    abort();
  }
}

}  // namespace

// Also restores the idle limit, so that a limit set by one test does not reach the next. Pointers
// from FindLiveWindow are invalid after this, and window handles count from 1 again.
void ResetScriptedWindows() {
  scriptedIdlePasses = 0;
  scriptedIdlePassLimit = kDefaultIdlePassLimit;
  scriptedDesktopMode = kDesktopMode;
  scriptedDisplayMode = kDesktopMode;
  scriptedCursorCount = 0;
  scriptedWindows.clear();
  registeredClasses.clear();
  postedMessages.clear();
  messageScript.clear();
  quitPosted = false;
  quitCode = 0;
  memset(&lastDisplayModeRequest, 0, sizeof(lastDisplayModeRequest));
  memset(&lastRegisteredClass, 0, sizeof(lastRegisteredClass));
}

// The lParam of 1 is a repeat count of one; the other key data bits stay clear.
ScriptedMessage KeyDownMessage(WPARAM key) { return ScriptedMessage{WM_KEYDOWN, key, 1}; }
ScriptedMessage KeyUpMessage(WPARAM key) { return ScriptedMessage{WM_KEYUP, key, 1}; }
ScriptedMessage SizeMessage(int width, int height) {
  return ScriptedMessage{WM_SIZE, SIZE_RESTORED, SizeParam(width, height)};
}
ScriptedMessage ActivateMessage(bool minimised) {
  const WPARAM state = minimised ? WA_INACTIVE : WA_ACTIVE;
  // WM_ACTIVATE has the activation state in its low word and the minimised flag in its high word:
  // 0x10000 when minimised, 1 when active.
  return ScriptedMessage{WM_ACTIVATE, (minimised ? WPARAM{1} << 16 : 0) | state, 0};
}
ScriptedMessage CloseMessage() { return ScriptedMessage{WM_CLOSE, 0, 0}; }

void PostAfterIdlePasses(int passes, const std::vector<ScriptedMessage>& messages) {
  // operator[] makes the entry on first use, and later calls for the same count append to it.
  std::vector<ScriptedMessage>& due = messageScript[passes].messages;
  due.insert(due.end(), messages.begin(), messages.end());
}

void RunAfterIdlePasses(int passes, const std::function<void()>& action) {
  messageScript[passes].actions.push_back(action);
}

bool IsClassRegistered(const char* className) { return registeredClasses.count(className) != 0; }

// Null for a destroyed window, though it is still in the list, and for a null handle, since handle
// numbers start at 1.
ScriptedWindow* FindLiveWindow(HWND handle) {
  for (ScriptedWindow& window : scriptedWindows) {
    if (window.handle == handle && window.alive) return &window;
  }
  return nullptr;
}

extern "C" {

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR iconName) {
  return reinterpret_cast<HICON>(
      LoadPredefined("LoadIconA", instance, iconName, IDI_WINLOGO, "IDI_WINLOGO", kWinLogoIcon));
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  return reinterpret_cast<HCURSOR>(
      LoadPredefined("LoadCursorA", instance, cursorName, IDC_ARROW, "IDC_ARROW", kArrowCursor));
}

// As on Windows, a class cannot be registered twice.
ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
  const std::string name = windowClass->lpszClassName ? windowClass->lpszClassName : "";
  long result = 0;
  if (LogCallAndTakeScriptedResult("RegisterClassExA(" + name + ")", &result))
    return static_cast<ATOM>(result);
  // A null class name became an empty one above and is refused here with the other invalid
  // records.
  if (windowClass->cbSize != sizeof(WNDCLASSEXA) || !windowClass->lpfnWndProc || name.empty() ||
      registeredClasses.count(name)) {
    return 0;
  }
  registeredClasses[name] = RegisteredClass{*windowClass, name};
  // Set only once the name is in the map, whose entries do not move. lastRegisteredClass, in
  // contrast, keeps the caller's own pointer.
  registeredClasses[name].record.lpszClassName = registeredClasses[name].name.c_str();
  lastRegisteredClass = *windowClass;
  // The new class is already counted, so the first one gets 0xC001.
  return static_cast<ATOM>(kFirstAtom + registeredClasses.size());
}

// As on Windows, a class cannot be unregistered while one of its windows exists.
BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  const std::string name = className ? className : "";
  long result = 0;
  if (LogCallAndTakeScriptedResult("UnregisterClassA(" + name + ", " + HandleText(instance) + ")",
                                   &result))
    return static_cast<BOOL>(result);
  auto registered = registeredClasses.find(name);
  // The class has to be given up by the same instance that registered it.
  if (registered == registeredClasses.end() || registered->second.record.hInstance != instance) {
    return FALSE;
  }
  for (const ScriptedWindow& window : scriptedWindows) {
    if (window.alive && window.className == name) return FALSE;
  }
  registeredClasses.erase(registered);
  return TRUE;
}

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  char line[96];
  if (mode) {
    // The temporary from std::to_string lives until the end of this full expression, so its
    // c_str() is valid during the call.
    snprintf(line, sizeof(line), "ChangeDisplaySettingsA(%ux%ux%u, %s)", mode->dmPelsWidth,
             mode->dmPelsHeight, mode->dmBitsPerPel,
             flags == CDS_FULLSCREEN ? "CDS_FULLSCREEN" : std::to_string(flags).c_str());
    // Recorded before a scripted result is taken, so a test can look at the request of a mode
    // change that it made fail.
    lastDisplayModeRequest = *mode;
  } else {
    snprintf(line, sizeof(line), "ChangeDisplaySettingsA(NULL, %u)", flags);
  }
  long result = 0;
  if (LogCallAndTakeScriptedResult(line, &result)) return static_cast<LONG>(result);
  if (!mode) {
    // A null mode goes back to the desktop mode, whatever the flags.
    scriptedDisplayMode = scriptedDesktopMode;
    return DISP_CHANGE_SUCCESSFUL;
  }
  const DWORD needed = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  // The sizes and depth count only when dmFields marks them as set. There is no list of supported
  // modes: a request with all three marked succeeds unless the test scripts a refusal.
  if ((mode->dmFields & needed) != needed) return DISP_CHANGE_BADMODE;
  scriptedDisplayMode =
      ScriptedDisplayMode{static_cast<int>(mode->dmPelsWidth), static_cast<int>(mode->dmPelsHeight),
                          static_cast<int>(mode->dmBitsPerPel)};
  return DISP_CHANGE_SUCCESSFUL;
}

int WINAPI ShowCursor(BOOL show) {
  long result = 0;
  if (LogCallAndTakeScriptedResult(show ? "ShowCursor(TRUE)" : "ShowCursor(FALSE)", &result)) {
    return static_cast<int>(result);
  }
  // The result is the new count, as on Windows: hiding from 0 gives -1, and each hide needs a show
  // of its own to undo it.
  scriptedCursorCount += show ? 1 : -1;
  return scriptedCursorCount;
}

BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  long result = 0;
  if (LogCallAndTakeScriptedResult("AdjustWindowRectEx(" + StyleText(style) +
                                       (menu ? ", TRUE, " : ", FALSE, ") + StyleText(exStyle) + ")",
                                   &result))
    return static_cast<BOOL>(result);
  // Grows a client rectangle to the outer one: 0,0,800,600 becomes -8,-31,808,608, which is 816 x
  // 639. CreateWindowExA takes off the same 16 and 39, so the two have to change together.
  if (HasFrame(style)) {
    rect->left -= kBorder;
    rect->top -= kBorder + kCaption;
    rect->right += kBorder;
    rect->bottom += kBorder;
  }
  return TRUE;
}

// As on Windows, the window procedure gets WM_CREATE and then WM_SIZE before the call returns.
HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, void* param) {
  const std::string name = className ? className : "";
  long result = 0;
  if (LogCallAndTakeScriptedResult("CreateWindowExA(" + StyleText(exStyle) + ", " + name + ", \"" +
                                       (windowName ? windowName : "") + "\", " + StyleText(style) +
                                       ", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
                                       std::to_string(width) + "x" + std::to_string(height) + ", " +
                                       HandleText(parent) + ", " + HandleText(menu) + ", " +
                                       HandleText(instance) + (param ? ", param)" : ", NULL)"),
                                   &result))
    return nullptr;
  // A window needs a class registered under this name by the same instance; otherwise the call
  // fails and the model is unchanged.
  auto registered = registeredClasses.find(name);
  if (registered == registeredClasses.end() || registered->second.record.hInstance != instance) {
    return nullptr;
  }
  ScriptedWindow window{};
  // The first window since the reset gets base + 1, which the log shows as "hwnd1".
  window.handle = reinterpret_cast<HWND>(kWindowHandleBase + scriptedWindows.size() + 1);
  window.alive = true;
  window.className = name;
  window.title = windowName ? windowName : "";
  window.exStyle = exStyle;
  window.style = style;
  window.x = x;
  window.y = y;
  // The window manager keeps a window within the screen.
  window.width = std::min(width, scriptedDisplayMode.width);
  window.height = std::min(height, scriptedDisplayMode.height);
  const bool framed = HasFrame(style);
  // Taken from the size after clamping: a framed window asked for as 1936 x 1119 on the 1920 x
  // 1080 desktop becomes 1920 x 1080 with a client area of 1904 x 1041. A window smaller than its
  // frame gets 0, not a negative size.
  window.clientWidth = std::max(0, window.width - (framed ? 2 * kBorder : 0));
  window.clientHeight = std::max(0, window.height - (framed ? 2 * kBorder + kCaption : 0));
  window.procedure = registered->second.record.lpfnWndProc;
  // The window has to be in the list before its first message, because the procedure may call back
  // with the new handle and FindLiveWindow must find it.
  scriptedWindows.push_back(window);
  ScriptedWindow& created = scriptedWindows.back();
  Deliver(created, WM_CREATE, 0, 0);
  Deliver(created, WM_SIZE, SIZE_RESTORED, SizeParam(created.clientWidth, created.clientHeight));
  return created.handle;
}

// As on Windows, the window's procedure gets WM_DESTROY.
BOOL WINAPI DestroyWindow(HWND handle) {
  long result = 0;
  if (LogCallAndTakeScriptedResult("DestroyWindow(" + HandleText(handle) + ")", &result))
    return static_cast<BOOL>(result);
  ScriptedWindow* window = FindLiveWindow(handle);
  if (!window) return FALSE;
  // Delivered while the window is still alive, so that calls the procedure makes with this handle
  // during its cleanup still find it.
  Deliver(*window, WM_DESTROY, 0, 0);
  window->alive = false;
  window->shown = false;
  if (scriptedFocusWindow == handle) scriptedFocusWindow = nullptr;
  return TRUE;
}

// As on Windows, showing a hidden window sends WM_ACTIVATE and WM_SIZE to its procedure.
BOOL WINAPI ShowWindow(HWND handle, int showCommand) {
  long result = 0;
  if (LogCallAndTakeScriptedResult(
          "ShowWindow(" + HandleText(handle) +
              (showCommand == SW_SHOW ? ", SW_SHOW)" : ", " + std::to_string(showCommand) + ")"),
          &result))
    return static_cast<BOOL>(result);
  ScriptedWindow* window = FindLiveWindow(handle);
  if (!window) return FALSE;
  const bool wasShown = window->shown;
  if (showCommand == SW_SHOW && !wasShown) {
    // Set before the messages go out, so a ShowWindow made by the procedure does not deliver them
    // a second time.
    window->shown = true;
    Deliver(*window, WM_ACTIVATE, WA_ACTIVE, 0);
    Deliver(*window, WM_SIZE, SIZE_RESTORED, SizeParam(window->clientWidth, window->clientHeight));
  }
  // As on Windows, the result tells whether the window was visible before, so FALSE on the first
  // showing is no error. Commands other than SW_SHOW leave the model as it is.
  return wasShown ? TRUE : FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND handle) {
  long result = 0;
  if (LogCallAndTakeScriptedResult("SetForegroundWindow(" + HandleText(handle) + ")", &result))
    return static_cast<BOOL>(result);
  // Checks the handle and no more: neither the focus nor the order of the windows changes, and no
  // message is sent.
  return FindLiveWindow(handle) ? TRUE : FALSE;
}

HWND WINAPI SetFocus(HWND handle) {
  long result = 0;
  if (LogCallAndTakeScriptedResult("SetFocus(" + HandleText(handle) + ")", &result)) return nullptr;
  // A null handle is accepted and takes the focus away from every window; a destroyed or unknown
  // one leaves the focus where it was.
  if (handle && !FindLiveWindow(handle)) return nullptr;
  HWND previous = scriptedFocusWindow;
  scriptedFocusWindow = handle;
  // Null here may also mean that no window had the focus, so it does not by itself show a failure.
  return previous;
}

BOOL WINAPI GetClientRect(HWND handle, RECT* rect) {
  long result = 0;
  if (LogCallAndTakeScriptedResult("GetClientRect(" + HandleText(handle) + ")", &result))
    return static_cast<BOOL>(result);
  ScriptedWindow* window = FindLiveWindow(handle);
  if (!window) return FALSE;
  *rect = RECT{0, 0, window->clientWidth, window->clientHeight};
  return TRUE;
}

// Serves posted messages first, then a pending quit, and otherwise counts an idle pass. The
// window, filter and remove arguments go into the log line but do not affect which message is
// taken.
BOOL WINAPI PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
  const std::string call = "PeekMessageA(" + HandleText(window) + ", " + std::to_string(filterMin) +
                           ", " + std::to_string(filterMax) +
                           (removeMsg == PM_REMOVE ? ", PM_REMOVE)" : ", PM_NOREMOVE)");
  // The script is consulted only when nothing is waiting, so messages due at a count arrive after
  // those already queued, and no more are added once a quit is pending.
  if (postedMessages.empty() && !quitPosted) PostScriptedMessagesDue();
  if (!postedMessages.empty()) {
    *msg = postedMessages.front();
    postedMessages.pop_front();
    LogCall(call + " -> " + MessageName(msg->message));
    return TRUE;
  }
  if (quitPosted) {
    // WM_QUIT is made up here with no window, its wParam the exit code. Clearing the flag hands it
    // out once per PostQuitMessage.
    MSG quit{};
    quit.message = WM_QUIT;
    quit.wParam = static_cast<WPARAM>(quitCode);
    *msg = quit;
    quitPosted = false;
    LogCall(call + " -> WM_QUIT");
    return TRUE;
  }
  LogCall(call + " -> none");
  // Counted after the script was consulted, so entries for the new count wait for the next poll. A
  // quit set by the guard also waits, as this call still returns FALSE.
  ++scriptedIdlePasses;
  GuardIdlePasses();
  return FALSE;
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
  LogCall("TranslateMessage(" + MessageName(msg->message) + ")");
  // Reports TRUE for key messages as Windows does, but posts no WM_CHAR.
  return msg->message == WM_KEYDOWN || msg->message == WM_KEYUP ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  LogCall("DispatchMessageA(" + MessageName(msg->message) + ")");
  // The window may have been destroyed since the message was posted; the message is then dropped
  // with a result of 0.
  ScriptedWindow* window = FindLiveWindow(msg->hwnd);
  if (!window) return 0;
  // Called directly and not through Deliver, so a dispatched message has the DispatchMessageA line
  // in the log and no "<-" line.
  return window->procedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
  LogCall("PostQuitMessage(" + std::to_string(exitCode) + ")");
  // Messages already queued are still handed out before the quit. A second call before then
  // replaces the exit code.
  quitPosted = true;
  quitCode = exitCode;
}

// Logs the message but carries out no default action: a WM_CLOSE passed on to it destroys no
// window, so a test sees just what the program's own procedure does.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  LogCall("DefWindowProcA(" + HandleText(window) + ", " + MessageName(message) + ")");
  long result = 0;
  TakeScriptedResult("DefWindowProcA", &result);
  return result;
}

}  // extern "C"

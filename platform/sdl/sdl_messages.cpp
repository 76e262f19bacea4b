// Linux backend: the message queue over SDL's events. PeekMessageA returns keys as posted key
// messages; window events and a signal's close request it sends to the procedure at once, as
// Windows sends them from inside PeekMessage. WM_QUIT comes once nothing else is waiting.
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/x11_platform.h"

namespace {

bool quitPosted = false;
int quitExitCode = 0;

// Key-message lParam: a repeat count of 1; bit 30 the key's previous state (down for an
// auto-repeat and for every release); bit 31 set for a release. No scan code is given.
constexpr LPARAM kRepeatCountOne = 1;
constexpr LPARAM kAltDown = LPARAM{1} << 29;  // the context code
constexpr LPARAM kWasDown = LPARAM{1} << 30;
constexpr LPARAM kReleasing = LPARAM{1} << 31;
constexpr WPARAM kF10 = VK_F1 + 9;
constexpr WPARAM kF4 = VK_F1 + 3;

// WM_ACTIVATE's wParam: the activation state, and in the high word whether it is minimised.
void SendActivate(HWND window, WORD state, bool minimised) {
  SendToWindow(window, WM_ACTIVATE, (static_cast<WPARAM>(minimised ? 1 : 0) << 16) | state, 0);
}

bool IsMinimised(HWND window) {
  return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

bool IsMaximised(HWND window) {
  return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MAXIMIZED) != 0;
}

// The window sized or moved: WM_SIZE for a new size, and a fullscreen window laid out again if it
// no longer covers the screen. False for any other event.
bool HandleSizeEvent(HWND window, Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      SendClientSize(window, IsMaximised(window) ? SIZE_MAXIMIZED : SIZE_RESTORED);
      FullscreenLaidOut(window);
      return true;
    case SDL_WINDOWEVENT_MOVED:
      FullscreenLaidOut(window);
      return true;
    default:
      return false;
  }
}

// The window minimised or restored: WM_ACTIVATE, then WM_SIZE. False for any other event.
bool HandleShowStateEvent(HWND window, Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      SendActivate(window, WA_INACTIVE, true);
      SendClientSize(window, SIZE_MINIMIZED);
      return true;
    case SDL_WINDOWEVENT_RESTORED:
      SendActivate(window, WA_ACTIVE, false);
      SendClientSize(window, SIZE_RESTORED);
      return true;
    default:
      return false;
  }
}

// The keyboard focus gained or lost, noted and sent as WM_ACTIVATE. False for any other event.
bool HandleFocusEvent(HWND window, Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      NoteFocus(window);
      FullscreenFocusGained(window);
      SendActivate(window, WA_ACTIVE, IsMinimised(window));
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      ForgetFocus(window);
      FullscreenFocusLost(window);
      SendActivate(window, WA_INACTIVE, IsMinimised(window));
      return true;
    default:
      return false;
  }
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  HWND window = WindowFromSdlId(event.windowID);
  if (window == nullptr) return;  // a window already destroyed, or made again
  if (HandleSizeEvent(window, event.event) || HandleShowStateEvent(window, event.event) ||
      HandleFocusEvent(window, event.event)) {
    return;
  }
  // A window first exposed gets a focus given before X showed it.
  if (event.event == SDL_WINDOWEVENT_EXPOSED) GivePendingFocus(window);
  if (event.event == SDL_WINDOWEVENT_CLOSE) SendToWindow(window, WM_CLOSE, 0, 0);
}

// A signal's request to close goes to the program's window, wherever the focus is, once.
void DeliverEndSignal() {
  static bool delivered = false;
  if (delivered || !EndSignalCame()) return;
  HWND window = FirstLiveWindow();
  if (window == nullptr) return;  // between two windows: the next call delivers it
  delivered = true;
  SendToWindow(window, WM_CLOSE, 0, 0);
}

bool altAloneSoFar = false;  // Alt is down and no other key has gone down since

// Windows makes system keys of F10 and of those pressed with Alt, unless Ctrl is down too
// (AltGr); the Alt key is one while it is down, and its release is one when no other key went
// down in between (the release that opens the window menu).
bool IsSystemKey(WPARAM virtualKey, bool down, Uint16 modifiers) {
  const bool altRelease = virtualKey == VK_MENU && !down && altAloneSoFar;
  if (down) altAloneSoFar = virtualKey == VK_MENU;
  if (virtualKey == kF10 || altRelease) return true;
  return (modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0;
}

UINT KeyMessageKind(bool down, bool system) {
  if (system) return down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  return down ? WM_KEYDOWN : WM_KEYUP;
}

struct KeyStroke {
  SDL_Keysym keysym;
  bool down;
  bool repeat;
  Uint32 time;
};

bool KeyMessageFor(HWND window, const KeyStroke& stroke, MSG* msg) {
  const SDL_Keysym& k = stroke.keysym;
  const WPARAM virtualKey = static_cast<WPARAM>(VirtualKeyFromSdl(k.sym, k.scancode, k.mod));
  if (virtualKey == 0 || window == nullptr) return false;
  const bool altDown = (k.mod & KMOD_ALT) != 0;
  msg->hwnd = window;
  msg->message = KeyMessageKind(stroke.down, IsSystemKey(virtualKey, stroke.down, k.mod));
  msg->wParam = virtualKey;
  msg->lParam = kRepeatCountOne | (altDown ? kAltDown : 0) |
                (stroke.down && !stroke.repeat ? 0 : kWasDown) | (stroke.down ? 0 : kReleasing);
  msg->time = stroke.time;
  msg->pt = POINT{0, 0};
  return true;
}

// SDL: when the focused window is destroyed, SDL releases every held key in events that carry
// the destroyed window's id; those are dropped, so a key held across an F1 switch stays down.
// An event of no window at all goes to the focus. Until: SDL keeps held keys down across a
// destroyed window, as Windows does (2.26.5 releases them).
bool KeyMessageFrom(const SDL_KeyboardEvent& event, MSG* msg) {
  const bool down = event.type == SDL_KEYDOWN;
  HWND window = event.windowID != 0 ? WindowFromSdlId(event.windowID) : GetFocus();
  if (window == nullptr && event.windowID != 0) {
    if (!down) NoteKeyHeldAcrossDestroy(event.keysym.scancode);
    return false;
  }
  if (down) NoteSdlKeyPress(event.keysym.scancode);
  return KeyMessageFor(window, KeyStroke{event.keysym, down, event.repeat != 0, event.timestamp},
                       msg);
}

// The real release of a key held across a destroyed window, which SDL does not report.
bool HeldKeyReleaseFrom(const SDL_SysWMEvent& event, MSG* msg) {
  const SDL_Scancode scancode = ReleasedHeldKey(*event.msg);
  if (scancode == SDL_SCANCODE_UNKNOWN) return false;
  const SDL_Keysym keysym{scancode, SDL_GetKeyFromScancode(scancode),
                          static_cast<Uint16>(SDL_GetModState()), 0};
  return KeyMessageFor(GetFocus(), KeyStroke{keysym, false, false, event.timestamp}, msg);
}

// The key message an event makes, in *msg; window events are sent at once and make none.
bool MessageFromEvent(const SDL_Event& event, MSG* msg) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return KeyMessageFrom(event.key, msg);
    case SDL_SYSWMEVENT:
      return HeldKeyReleaseFrom(event.syswm, msg);
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      return false;
    default:
      return false;
  }
}

}  // namespace

extern "C" {

// The window and range filters are not applied: the program takes every message there is.
BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT) {
  DeliverEndSignal();
  KeepModeGuardian();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (MessageFromEvent(event, msg)) return TRUE;
  }
  if (!quitPosted) return FALSE;
  quitPosted = false;
  *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitExitCode), 0, SDL_GetTicks(), {0, 0}};
  return TRUE;
}

// No character messages are made: the program reads keys only. As on Windows, the answer is
// nonzero for every key message.
BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (msg == nullptr) return FALSE;
  const UINT m = msg->message;
  return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (msg == nullptr) return 0;
  return SendToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
  quitPosted = true;
  quitExitCode = exitCode;
}

// Of the messages this backend delivers only Alt+F4 has a default action: Windows turns it into
// the close command, which sends WM_CLOSE to the window.
LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SYSKEYDOWN && wParam == kF4 && (lParam & kAltDown) != 0) {
    SendToWindow(window, WM_CLOSE, 0, 0);
  }
  return 0;
}

}  // extern "C"

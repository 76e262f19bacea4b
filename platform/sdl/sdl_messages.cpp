// Linux backend: the message queue over SDL's event queue. PeekMessageA takes SDL events one
// at a time: keys become posted WM_KEYDOWN/WM_KEYUP messages that it returns; window events
// are sent to the window procedure at once (WM_SIZE, WM_ACTIVATE, WM_CLOSE), as Windows
// sends them from inside PeekMessage. WM_QUIT comes once nothing else is waiting.
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_keys.h"

namespace {

bool quitPosted = false;
int quitExitCode = 0;

// Key-message lParam: a repeat count of 1; bit 30 the key's previous state (down for an
// auto-repeat and for every release); bit 31 set for a release. No scan code is given.
constexpr LPARAM kRepeatCountOne = 1;
constexpr LPARAM kWasDown = LPARAM{1} << 30;
constexpr LPARAM kReleasing = LPARAM{1} << 31;

// WM_ACTIVATE's wParam: the activation state, and in the high word whether it is minimised.
void SendActivate(HWND window, WORD state, bool minimised) {
  SendToWindow(window, WM_ACTIVATE, (static_cast<WPARAM>(minimised ? 1 : 0) << 16) | state, 0);
}

bool IsMinimised(HWND window) {
  return (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

void HandleWindowEvent(const SDL_WindowEvent& event) {
  HWND window = WindowFromSdlId(event.windowID);
  if (window == nullptr) return;  // a window already destroyed, or made again
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      const Uint32 flags = SDL_GetWindowFlags(window->sdlWindow);
      SendClientSize(window, (flags & SDL_WINDOW_MAXIMIZED) ? SIZE_MAXIMIZED : SIZE_RESTORED);
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      SendActivate(window, WA_INACTIVE, true);
      SendClientSize(window, SIZE_MINIMIZED);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      SendActivate(window, WA_ACTIVE, false);
      SendClientSize(window, SIZE_RESTORED);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      NoteFocus(window);
      SendActivate(window, WA_ACTIVE, IsMinimised(window));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      ForgetFocus(window);
      SendActivate(window, WA_INACTIVE, IsMinimised(window));
      break;
    case SDL_WINDOWEVENT_CLOSE:
      SendToWindow(window, WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

// SDL: a quit event comes from SIGINT or SIGTERM (main() keeps SDL from making one when the
// last window closes); it asks the focus window to close, as a logoff would.
void HandleQuitEvent() {
  HWND window = GetFocus();
  if (window != nullptr) SendToWindow(window, WM_CLOSE, 0, 0);
}

bool KeyMessageFrom(const SDL_KeyboardEvent& event, MSG* msg) {
  const int virtualKey =
      VirtualKeyFromSdl(event.keysym.sym, event.keysym.scancode, event.keysym.mod);
  if (virtualKey == 0) return false;
  HWND window = WindowFromSdlId(event.windowID);
  if (window == nullptr) window = GetFocus();
  if (window == nullptr) return false;
  const bool down = event.type == SDL_KEYDOWN;
  msg->hwnd = window;
  msg->message = down ? WM_KEYDOWN : WM_KEYUP;
  msg->wParam = static_cast<WPARAM>(virtualKey);
  msg->lParam = kRepeatCountOne | (down && !event.repeat ? 0 : kWasDown) | (down ? 0 : kReleasing);
  msg->time = event.timestamp;
  msg->pt = POINT{0, 0};
  return true;
}

}  // namespace

extern "C" {

// The window and range filters are not applied: the program takes every message there is.
BOOL WINAPI PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        if (KeyMessageFrom(event.key, msg)) return TRUE;
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
      case SDL_QUIT:
        HandleQuitEvent();
        break;
      default:
        break;
    }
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

// None of the messages this backend delivers needs a default action.
LRESULT WINAPI DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

}  // extern "C"

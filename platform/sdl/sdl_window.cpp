// Linux backend: windows over SDL windows, an overlapped one decorated, a popup borderless. A popup
// made while the mode ChangeDisplaySettingsA asked for holds covers the screen on the path the
// manager allows (ChooseCoverPath) and follows the focus as a fullscreen window on Windows does.
#include <errno.h>
#include <stdio.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/windows_1250.h"
#include "platform/sdl/x11_platform.h"

namespace {

// Windows' frame metrics at 96 dots per inch, so that AdjustWindowRectEx and CreateWindowExA
// agree on the client size.
constexpr int kSizingFrame = 8;  // each side of a WS_THICKFRAME window
constexpr int kFixedFrame = 3;   // each side of a captioned window without a sizing frame
constexpr int kCaption = 23;     // the title bar, above the client area

struct Frame {
  int side;
  int top;
};

Frame FrameOf(DWORD style) {
  Frame frame{0, 0};
  if (style & WS_THICKFRAME) {
    frame.side = kSizingFrame;
  } else if (style & WS_CAPTION) {
    frame.side = kFixedFrame;
  }
  frame.top = frame.side;
  if ((style & WS_CAPTION) == WS_CAPTION) frame.top += kCaption;
  return frame;
}

std::vector<HWND> liveWindows;
HWND focusWindow = nullptr;
HWND pendingXFocus = nullptr;  // given the focus before X showed it: it gets it when exposed

// SDL: SDL unloads the GL library with its last GL window and loads it again for the next, and
// each load leaves a colormap in the X server (from the window it probes the GL extensions
// with). Held from the first window on, the library is loaded once. Until: SDL frees its
// colormaps (2.26.5 frees none).
bool HoldGlLibrary() {
  static bool held = false;
  if (!held) held = SDL_GL_LoadLibrary(nullptr) == 0;
  return held;
}

// SDL: SDL 2.26 makes an X window override-redirect only at creation, from a hint; the hint is
// set for that one window. Until: SDL offers a flag for it (2.26.5 offers none).
SDL_Window* CreateSdlWindowOf(const HWND__* w) {
  const bool override = w->cover == CoverPath::kOverride;
  if (override) SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
  SDL_Window* made = SDL_CreateWindow(w->title.c_str(), w->clientX, w->clientY, w->clientWidth,
                                      w->clientHeight, w->sdlFlags);
  if (override) SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, nullptr);
  if (made == nullptr) WriteSdlFailure("cannot make the window");
  return made;
}

// Makes the window's SDL window for the GL attributes now set; notes them on success. A failure
// is written with SDL's reason: the program's own box says only that no window was made.
bool MakeSdlWindow(HWND__* w) {
  if (!HoldGlLibrary()) {
    WriteSdlFailure("cannot load the OpenGL library (libGL.so.1)");
    return false;
  }
  SDL_Window* sdlWindow = CreateSdlWindowOf(w);
  if (sdlWindow == nullptr) return false;
  if (w->sdlFlags & SDL_WINDOW_FULLSCREEN) {
    SDL_SetWindowDisplayMode(sdlWindow, RequestedDisplayMode());
  }
  if (w->cover == CoverPath::kManagerState) MarkFullscreenState(sdlWindow);
  w->sdlWindow = sdlWindow;
  w->glAttributesSerial = GlAttributesSerial();
  return true;
}

// Set once a manager has left a fullscreen window short of the screen: for the rest of the run
// fullscreen windows take the screen over the manager at once.
bool managerLeftFullscreenShort = false;

bool IsFullscreenPopup(DWORD style) {
  return (style & WS_POPUP) && RequestedDisplayMode() != nullptr;
}

// SDL: on X the backend sets the mode itself (sdl_display.cpp), so a fullscreen popup is a
// borderless window at the screen's corner, made to cover the screen on the path the manager's
// behaviour allows (see ChooseCoverPath). On Wayland it is SDL's fullscreen state, which scales
// the window to the output. Until: SDL puts back the mode the screen had before its own
// change (2.26.5 restores its start-up mode).
CoverPath CoverPathOf(DWORD style) {
  if (!IsFullscreenPopup(style) || SdlScalesFullscreen()) return CoverPath::kNone;
  return ChooseCoverPath(ManagerBehaviour{ManagerRedirectsRoot(), ManagerOffersFullscreenState(),
                                          managerLeftFullscreenShort});
}

Uint32 SdlFlagsOf(DWORD style) {
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  // SDL: a fullscreen window asked to be borderless as well waits ~100 ms on being shown and
  // again on leaving fullscreen under openbox; the manager draws no frame on it either way.
  // Until: SDL no longer waits so (2.26.5 does).
  if (IsFullscreenPopup(style) && SdlScalesFullscreen()) {
    flags |= SDL_WINDOW_FULLSCREEN;
  } else if ((style & WS_CAPTION) != WS_CAPTION) {
    flags |= SDL_WINDOW_BORDERLESS;
  }
  return flags;
}

// SDL: X: a manager lays out the fullscreen state from the screen size it knows, and some
// learn of a mode change late or never. herbstluftwm and fvwm keep a window they are asked
// for at the old size; under load fluxbox (1.3.7) now and then handles the mode change while it
// still frames the new window and leaves it 19 pixels down while calling it fullscreen. So the
// window is awaited until it and its frame cover the screen; when they do not within the
// manager's answer time (by when the manager has seen the new size), the state is asked for
// afresh through a framed size that differs, once; a manager that still leaves it short has the
// screen taken over it (TakeScreenOverManager). Until: managers lay out fullscreen windows from
// the screen's new size (herbstluftwm 0.9.5, fvwm 2.7.0 do not).
constexpr int kFullscreenReasks = 1;
constexpr int kMostRelayouts = 3;         // a manager moving it off the screen again and again
constexpr Uint32 kManagerAnswerMs = 250;  // for a manager to lay the window out
constexpr Uint32 kLayoutPollMs = 5;

bool AwaitCoveringDisplay(SDL_Window* sdlWindow, const SDL_DisplayMode& mode) {
  const Uint32 start = SDL_GetTicks();
  while (!SdlWindowCoversScreen(sdlWindow, mode.w, mode.h)) {
    if (SDL_GetTicks() - start >= kManagerAnswerMs) return false;
    SDL_Delay(kLayoutPollMs);
  }
  return true;
}

// Makes the shown window again as an override-redirect one, its GL context kept current on it.
void TakeScreenOverManager(HWND window) {
  managerLeftFullscreenShort = true;
  SDL_Window* previous = window->sdlWindow;
  const bool current = SDL_GL_GetCurrentWindow() == previous;
  SDL_GLContext context = SDL_GL_GetCurrentContext();
  window->cover = CoverPath::kOverride;
  if (!MakeSdlWindow(window)) return;
  if (current) SDL_GL_MakeCurrent(window->sdlWindow, context);
  DestroySdlWindow(previous);
  SDL_ShowWindow(window->sdlWindow);
  HoldKeyboard(window->sdlWindow);
  SendClientSize(window, SIZE_RESTORED);
}

bool SettleManagerFullscreen(HWND window, const SDL_DisplayMode& mode) {
  for (int ask = 0; !AwaitCoveringDisplay(window->sdlWindow, mode); ++ask) {
    if (ask == kFullscreenReasks) return false;
    AskFullscreenAgain(window->sdlWindow, mode.w, mode.h);
  }
  return true;
}

// Brings the shown fullscreen window over the whole screen on its path.
void CoverScreen(HWND window) {
  const SDL_DisplayMode* mode = RequestedDisplayMode();
  if (mode == nullptr || window->cover == CoverPath::kNone) return;
  if (window->cover == CoverPath::kManagerState) {
    if (!SettleManagerFullscreen(window, *mode)) TakeScreenOverManager(window);
    return;
  }
  PlaceOverScreen(window->sdlWindow, mode->w, mode->h);
  if (window->cover == CoverPath::kOverride) HoldKeyboard(window->sdlWindow);
}

}  // namespace

CoverPath ChooseCoverPath(const ManagerBehaviour& manager) {
  if (!manager.runs) return CoverPath::kPlain;
  if (manager.offersFullscreenState && !manager.leftFullscreenShort) {
    return CoverPath::kManagerState;
  }
  return CoverPath::kOverride;
}

void FullscreenFocusGained(HWND window) {
  if (window->cover == CoverPath::kNone || !RetakeDisplayMode()) return;
  if (window->cover == CoverPath::kManagerState) {
    SDL_RestoreWindow(window->sdlWindow);
    AskFullscreenAgain(window->sdlWindow, window->clientWidth, window->clientHeight);
  }
  CoverScreen(window);
}

// SDL: awesome (4.3) lays a fullscreen window out again when it learns of the new screen size,
// after the window first covered it, and leaves it below its bar; so a fullscreen window that a
// manager moves or sizes off the screen while it has the focus is settled again, and after a
// few times has the screen taken over the manager. Until: managers lay a fullscreen window out
// once (awesome 4.3 does twice).
void FullscreenLaidOut(HWND window) {
  const SDL_DisplayMode* mode = RequestedDisplayMode();
  if (window->cover != CoverPath::kManagerState || window != focusWindow || mode == nullptr) return;
  if (SdlWindowCoversScreen(window->sdlWindow, mode->w, mode->h)) return;
  if (++window->relayouts <= kMostRelayouts && SettleManagerFullscreen(window, *mode)) return;
  TakeScreenOverManager(window);
}

void FullscreenFocusLost(HWND window) {
  if (window->cover == CoverPath::kOverride) {
    SDL_SetWindowInputFocus(window->sdlWindow);  // it holds the keyboard while shown
  } else if (window->cover != CoverPath::kNone) {
    LendDisplayMode();
    SDL_MinimizeWindow(window->sdlWindow);
  }
}

void WriteSdlFailure(const char* what) {
  fprintf(stderr, "%s: %s: %s\n", program_invocation_name, what, SDL_GetError());
}

bool IsLiveWindow(HWND window) {
  return window != nullptr &&
         std::find(liveWindows.begin(), liveWindows.end(), window) != liveWindows.end();
}

HWND WindowFromSdlId(Uint32 sdlWindowId) {
  for (HWND w : liveWindows) {
    if (SDL_GetWindowID(w->sdlWindow) == sdlWindowId) return w;
  }
  return nullptr;
}

HWND FirstLiveWindow() { return liveWindows.empty() ? nullptr : liveWindows.front(); }

HWND WindowFromDeviceContext(HDC deviceContext) {
  for (HWND w : liveWindows) {
    if (&w->deviceContext == deviceContext) return w;
  }
  return nullptr;
}

LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsLiveWindow(window)) return 0;
  return window->procedure(window, message, wParam, lParam);
}

void SendClientSize(HWND window, WPARAM sizing) {
  int width = 0, height = 0;
  if (sizing != SIZE_MINIMIZED) SDL_GL_GetDrawableSize(window->sdlWindow, &width, &height);
  const LPARAM size = static_cast<LPARAM>((static_cast<DWORD>(height & 0xFFFF) << 16) |
                                          static_cast<DWORD>(width & 0xFFFF));
  SendToWindow(window, WM_SIZE, sizing, size);
}

bool RemakeSdlWindow(HWND window) {
  SDL_Window* previous = window->sdlWindow;
  if (!MakeSdlWindow(window)) return false;
  DestroySdlWindow(previous);
  return true;
}

void LeaveFullscreen() {
  for (HWND w : liveWindows) {
    if (!(w->sdlFlags & SDL_WINDOW_FULLSCREEN)) continue;
    SDL_SetWindowFullscreen(w->sdlWindow, 0);
    w->sdlFlags &= ~SDL_WINDOW_FULLSCREEN;
  }
}

bool IsProgramXWindow(unsigned long xWindow) {
  for (HWND w : liveWindows) {
    if (xWindow != 0 && XWindowIdOf(w->sdlWindow) == xWindow) return true;
  }
  return false;
}

void NoteFocus(HWND window) {
  focusWindow = window;
  pendingXFocus = nullptr;  // X has given it
}

void ForgetFocus(HWND window) {
  if (focusWindow == window) focusWindow = nullptr;
  if (pendingXFocus == window) pendingXFocus = nullptr;
}

void GivePendingFocus(HWND window) {
  if (window != pendingXFocus || window != focusWindow) return;
  pendingXFocus = nullptr;
  SDL_SetWindowInputFocus(window->sdlWindow);
}

namespace {

// SDL: X gives the input focus only to a viewable window, and SDL 2.26 asks for it once the
// window is mapped, which under a reparenting manager (fluxbox) can be before its frame is:
// X refuses with BadMatch. A window X does not show yet gets the focus when it is first
// exposed (GivePendingFocus), as a manager also gives it. Until: SDL itself waits for the
// window to be viewable (2.26.5 does not).
void AskXForFocus(HWND window) {
  if (SdlWindowViewable(window->sdlWindow)) {
    SDL_SetWindowInputFocus(window->sdlWindow);
  } else {
    pendingXFocus = window;
  }
}

// Where CreateWindowExA puts the window: the outer window's place and size.
struct OuterPlace {
  int x, y, width, height;
};

// The record of a window of the class, its SDL window not made yet. SDL takes the client area's
// place and size.
HWND NewWindowRecord(int classIndex, LPCSTR windowName, DWORD style, const OuterPlace& outer) {
  const Frame frame = FrameOf(style);
  HWND window = new HWND__{};
  window->procedure = WindowClassProcedure(classIndex);
  window->classIndex = classIndex;
  window->deviceContext.window = window;
  window->title = Utf8FromWindows1250(windowName != nullptr ? windowName : "");
  window->clientX = outer.x + frame.side;
  window->clientY = outer.y + frame.top;
  window->clientWidth = std::max(1, outer.width - 2 * frame.side);
  window->clientHeight = std::max(1, outer.height - frame.top - frame.side);
  window->sdlFlags = SdlFlagsOf(style);
  window->cover = CoverPathOf(style);
  return window;
}

}  // namespace

extern "C" {

// This backend has no menus, so the menu argument adds nothing.
BOOL WINAPI AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD) {
  if (rect == nullptr) return FALSE;
  const Frame frame = FrameOf(style);
  rect->left -= frame.side;
  rect->top -= frame.top;
  rect->right += frame.side;
  rect->bottom += frame.side;
  return TRUE;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                            int width, int height, HWND, HMENU, HINSTANCE instance, void*) {
  const int classIndex = FindWindowClass(className, instance);
  if (classIndex < 0) return nullptr;
  HWND window = NewWindowRecord(classIndex, windowName, style, OuterPlace{x, y, width, height});
  if (!MakeSdlWindow(window)) {
    delete window;
    return nullptr;
  }
  liveWindows.push_back(window);
  CountClassWindow(classIndex, +1);
  StartReadingXKeyEvents();  // key events come once there is a window to have the focus
  SendClientSize(window, SIZE_RESTORED);
  return window;
}

BOOL WINAPI DestroyWindow(HWND window) {
  if (!IsLiveWindow(window)) return FALSE;
  SendToWindow(window, WM_DESTROY, 0, 0);
  ForgetFocus(window);
  liveWindows.erase(std::find(liveWindows.begin(), liveWindows.end(), window));
  CountClassWindow(window->classIndex, -1);
  DestroySdlWindow(window->sdlWindow);
  delete window;
  return TRUE;
}

// Showing a hidden top-level window activates it and gives it the focus, as on Windows.
BOOL WINAPI ShowWindow(HWND window, int showCommand) {
  if (!IsLiveWindow(window)) return FALSE;
  const bool wasVisible = (SDL_GetWindowFlags(window->sdlWindow) & SDL_WINDOW_SHOWN) != 0;
  if (showCommand == SW_HIDE) {
    SDL_HideWindow(window->sdlWindow);
    ForgetFocus(window);
  } else if (!wasVisible) {
    SDL_ShowWindow(window->sdlWindow);
    CoverScreen(window);
    NoteFocus(window);
    SendToWindow(window, WM_ACTIVATE, WA_ACTIVE, 0);
  }
  return wasVisible;
}

BOOL WINAPI SetForegroundWindow(HWND window) {
  if (!IsLiveWindow(window)) return FALSE;
  SDL_RaiseWindow(window->sdlWindow);
  return TRUE;
}

HWND WINAPI SetFocus(HWND window) {
  if (window != nullptr && !IsLiveWindow(window)) return nullptr;
  HWND previous = focusWindow;
  focusWindow = window;
  pendingXFocus = nullptr;
  if (window != nullptr) AskXForFocus(window);
  return previous;
}

HWND WINAPI GetFocus(void) { return focusWindow; }

BOOL WINAPI GetClientRect(HWND window, RECT* rect) {
  if (!IsLiveWindow(window) || rect == nullptr) return FALSE;
  int width = 0, height = 0;
  SDL_GL_GetDrawableSize(window->sdlWindow, &width, &height);
  *rect = RECT{0, 0, width, height};
  return TRUE;
}

}  // extern "C"

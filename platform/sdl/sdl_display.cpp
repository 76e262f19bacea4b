// Linux backend: display modes and the cursor. ChangeDisplaySettingsA checks the mode, notes it
// and sets it through XRandR (x11_randr.cpp); while the fullscreen window is away (another window
// took the focus) the desktop has its mode back, as on Windows. ShowCursor keeps Windows' count.
#include <unistd.h>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_platform.h"

namespace {

constexpr int kDisplay = 0;  // the primary display

SDL_DisplayMode requestedMode;
bool modeRequested = false;
bool modeHeld = false;  // the screen is in the requested mode for this process (X only)

// Windows counts a mode that keeps 24 colour bits in 32-bit pixels as 32 bits per pixel, and
// a 15-bit one in 16-bit pixels as 16; X reports both by their colour bits.
bool BitsMatch(Uint32 format, DWORD bits) {
  return bits == SDL_BITSPERPIXEL(format) || bits == 8u * SDL_BYTESPERPIXEL(format);
}

// A mode the display lists with exactly these sizes and bits, not merely the closest one.
bool FindExactMode(DWORD width, DWORD height, DWORD bits, SDL_DisplayMode* found) {
  const int count = SDL_GetNumDisplayModes(kDisplay);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(kDisplay, i, &mode) != 0) continue;
    if (static_cast<DWORD>(mode.w) == width && static_cast<DWORD>(mode.h) == height &&
        BitsMatch(mode.format, bits)) {
      *found = mode;
      return true;
    }
  }
  return false;
}

// SDL: X changes a screen's size, never its depth, so an X desktop lists every mode at its own
// depth (24 or 32 bits) and a 16-bit request would find none. Windows 8 and later take an 8- or
// 16-bit request from a program without their compatibility manifest and emulate it on the
// 32-bit desktop; so does Wine. The same here: such a request is granted at the display's own
// depth for a size the display lists, and a size it does not list is refused as before.
// Until: X servers can change a screen's depth.
constexpr DWORD kMostEmulatedBits = 16;

bool FindListedMode(DWORD width, DWORD height, DWORD bits, SDL_DisplayMode* found) {
  if (FindExactMode(width, height, bits, found)) return true;
  SDL_DisplayMode desktop;
  if (bits > kMostEmulatedBits || SDL_GetDesktopDisplayMode(kDisplay, &desktop) != 0) return false;
  return FindExactMode(width, height, 8u * SDL_BYTESPERPIXEL(desktop.format), found);
}

// The mode a request asks for, found in *listed; fields it leaves out keep the desktop's value.
LONG FindRequestedMode(const DEVMODEA& mode, SDL_DisplayMode* listed) {
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(kDisplay, &desktop) != 0) return DISP_CHANGE_FAILED;
  const DWORD width = (mode.dmFields & DM_PELSWIDTH) ? mode.dmPelsWidth : desktop.w;
  const DWORD height = (mode.dmFields & DM_PELSHEIGHT) ? mode.dmPelsHeight : desktop.h;
  const DWORD bits =
      (mode.dmFields & DM_BITSPERPEL) ? mode.dmBitsPerPel : SDL_BITSPERPIXEL(desktop.format);
  return FindListedMode(width, height, bits, listed) ? DISP_CHANGE_SUCCESSFUL : DISP_CHANGE_BADMODE;
}

bool SdlShowsRequestedMode() {
  SDL_DisplayMode current;
  if (SDL_GetCurrentDisplayMode(kDisplay, &current) != 0) return false;
  return current.w == requestedMode.w && current.h == requestedMode.h;
}

// SDL: SDL's own mode changes put back the mode SDL found at start (a second instance's is the
// first one's) whatever the screen shows by then; so on X the backend sets the mode itself and
// SDL's windows never enter SDL's fullscreen state. On Wayland SDL scales its fullscreen window
// instead, and there is no mode to set. Until: SDL puts back the mode the screen had before
// its own change (2.26.5 restores its start-up mode).
bool TakeRequestedMode() {
  if (SdlScalesFullscreen()) return true;
  modeHeld = TakeDisplayMode(OwnXConnection(), getpid(), requestedMode.w, requestedMode.h);
  return modeHeld || SdlShowsRequestedMode();  // a server without RandR: nothing to change
}

void GiveRequestedModeBack() {
  if (modeHeld) GiveDisplayModeBack(OwnXConnection(), getpid());
  modeHeld = false;
}

LONG RestoreDesktopMode() {
  modeRequested = false;
  LeaveFullscreen();
  GiveRequestedModeBack();
  ReleaseModeGuardian();
  return DISP_CHANGE_SUCCESSFUL;
}

int cursorDisplayCount = 0;  // Windows' display count: the cursor shows while it is >= 0

}  // namespace

const SDL_DisplayMode* RequestedDisplayMode() { return modeRequested ? &requestedMode : nullptr; }

void LendDisplayMode() { GiveRequestedModeBack(); }

bool RetakeDisplayMode() {
  if (!modeRequested || modeHeld || SdlScalesFullscreen()) return false;
  GuardDisplayMode();
  return TakeRequestedMode();
}

extern "C" {

// CDS_TEST only asks whether the mode would be granted; any other flags are not looked at:
// every change lasts until it is restored or the program ends, as with CDS_FULLSCREEN.
LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
  if (mode == nullptr) return RestoreDesktopMode();
  SDL_DisplayMode listed;
  const LONG found = FindRequestedMode(*mode, &listed);
  if (found != DISP_CHANGE_SUCCESSFUL || (flags & CDS_TEST)) return found;
  requestedMode = listed;
  modeRequested = true;
  // Without a guardian the mode still changes: it is a safety net, not a condition.
  GuardDisplayMode();
  if (TakeRequestedMode()) return DISP_CHANGE_SUCCESSFUL;
  RestoreDesktopMode();
  return DISP_CHANGE_FAILED;
}

int WINAPI ShowCursor(BOOL show) {
  cursorDisplayCount += show ? 1 : -1;
  SDL_ShowCursor(cursorDisplayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return cursorDisplayCount;
}

}  // extern "C"

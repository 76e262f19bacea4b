// Linux backend, X below SDL: what the x11_* files offer the others. It includes Xlib's header,
// whose macros (None, Bool, Status) break headers included after it, GoogleTest's among them:
// those come first.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>
#include <stdint.h>
#include <stdio.h>

// --- x11_window.cpp ------------------------------------------------------------------------------

// The calls through which the other files reach X for what SDL leaves out. Each is harmless
// where SDL's windows are not X's (Wayland).

// Destroys the SDL window and frees the colormap SDL made for it.
void DestroySdlWindow(SDL_Window* sdlWindow);
// True when a window manager runs on the default screen of the display SDL opens (DISPLAY): its
// check window is there and names itself. Also true when that cannot be told.
bool WindowManagerRunning();
// The X window of an SDL window; 0 when it is not an X window.
unsigned long XWindowIdOf(SDL_Window* sdlWindow);
// True when X shows the window (mapped, and its frame too), or when it is not an X window.
bool SdlWindowViewable(SDL_Window* sdlWindow);
// True when the window and its top-level ancestor (a manager's frame) both lie at 0, 0 and are
// width x height, or when it is not an X window.
bool SdlWindowCoversScreen(SDL_Window* sdlWindow, int width, int height);
// True when some client (a window manager) redirects the root window's children: it decides
// where windows go, whether or not it says so through EWMH. True when that cannot be told.
bool ManagerRedirectsRoot();
// True when the running manager lists the EWMH fullscreen state among what it supports.
bool ManagerOffersFullscreenState();
// Sets the EWMH fullscreen state on a window not yet shown, for the manager to read at mapping.
void MarkFullscreenState(SDL_Window* sdlWindow);
// Grabs the keyboard for a shown window and gives it the input focus, waiting a bounded time
// for X to show it; false when X refused the grab that long (another client holds one).
bool HoldKeyboard(SDL_Window* sdlWindow);
// Puts the window at 0, 0 at width x height and above its siblings.
void PlaceOverScreen(SDL_Window* sdlWindow, int width, int height);
// Asks the window manager to take the window out of its fullscreen state, to frame it a pixel
// shorter than width x height, and to put it back in its fullscreen state.
void AskFullscreenAgain(SDL_Window* sdlWindow, int width, int height);

// Of the extensions the connection has set up: the name of the one with this major opcode, and
// the first error code of the one of this name; null and 0 when there is none. Neither makes a
// request, so an X error handler may call them.
const char* XExtensionName(Display* display, int majorOpcode);
int XExtensionFirstError(Display* display, const char* name);

// The backend's own X connection to the display SDL opens (DISPLAY), opened at the first call
// and kept for the run; null when there is no X server.
Display* OwnXConnection();

// True when an X server answers at DISPLAY now: a connection is opened and closed again.
bool XDisplayAnswers();

// --- x11_errors.cpp ------------------------------------------------------------------------------

// Window-system faults: installed by main() once SDL's video is up. Every X error is written to
// standard error; one that leaves the program unable to go on, or a lost X server, ends it with
// exit code 1 at once.
bool InstallXFaultHandlers();
// True when the error leaves the program unable to go on: its own window or GL drawable gone,
// or the X server out of memory.
bool XErrorEndsProgram(Display* display, const XErrorEvent& error);
// Writes the error as Xlib's own handler does: its name, the request, the resource, the serial.
void WriteXError(FILE* out, Display* display, const XErrorEvent& error);

// --- x11_randr.cpp -------------------------------------------------------------------------------

// The screen's display mode through XRandR, set and put back by the program and its guardian
// under the rules of the shared record (x11_mode_record.cpp), which lives on the root window so
// that every instance on the server sees the same desktop mode.

// Sets the first lit CRTC to a mode of width x height and the screen to that size, noting the
// process among the mode's holders; the first holder records the desktop's mode. False when
// the server has no such mode or no RandR.
bool TakeDisplayMode(Display* display, int32_t process, int width, int height);
// Takes the process out of the holders; the last one out puts the desktop's mode back if the
// screen still shows the mode that was set. True when it put the mode back.
bool GiveDisplayModeBack(Display* display, int32_t process);
// True when the server is XWayland (its outputs are named XWAYLAND0, ...), whose modes are
// emulated for a client's fullscreen window by the compositor scaling it.
bool ScreenIsXWayland(Display* display);

// --- x11_mode_record.cpp -------------------------------------------------------------------------

// The shared record of the desktop's display mode, kept by every instance of the program on the
// X server's root window, and the rules that decide from it when a mode is put back. Plain data
// and decisions only; x11_randr.cpp reads and writes it on the server.

constexpr int kMaxCrtcs = 8;
constexpr int kMaxOutputs = 8;
constexpr int kMaxModeHolders = 16;

// What a CRTC shows: enough for XRRSetCrtcConfig to show it again.
struct CrtcModes {
  uint64_t crtc, mode;
  int32_t x, y, rotation, outputCount;
  uint64_t outputs[kMaxOutputs];
};

// What the screen and its lit CRTCs show.
struct ScreenModes {
  int32_t width, height, widthMm, heightMm;  // the screen's, in pixels and millimetres
  int32_t crtcCount;
  CrtcModes crtcs[kMaxCrtcs];
};

// The desktop's mode (the screen before any instance changed it), the mode the instances set,
// and the processes that hold the set mode now (each fullscreen and active).
struct DesktopModeRecord {
  ScreenModes desktop;
  ScreenModes set;
  int32_t holderCount;
  int32_t holders[kMaxModeHolders];
};

// True when the screen's size and each CRTC of `wanted` show the same in `now`.
bool SameScreenModes(const ScreenModes& wanted, const ScreenModes& now);

// Adds the process to the holders (once); false when the record has no room for it.
bool JoinModeHolders(DesktopModeRecord* record, int32_t process);
// Removes the process from the holders; false when it was not one.
bool LeaveModeHolders(DesktopModeRecord* record, int32_t process);
// Removes the holders that no longer run.
void DropEndedHolders(DesktopModeRecord* record, bool (*runs)(int32_t process));

// What becomes of the screen once a process has left the holders.
enum class ModeRelease {
  kKeep,            // another process holds the mode: the record stays, the screen too
  kRestoreDesktop,  // the last holder left and the screen still shows the mode set: put back
  kLeaveAsIs,       // the last holder left, but someone else changed the mode since: keep theirs
};
ModeRelease DecideModeRelease(const DesktopModeRecord& record, const ScreenModes& now);

// --- x11_mode_guardian.cpp -----------------------------------------------------------------------

// Started before the mode changes, the guardian puts the screen's modes back if the program
// ends without saying it has done so itself; false when none is started: main() did not run
// its entry (RunModeGuardianIfStartedAsOne, startup.h), the compositor scales the fullscreen
// window, or the spawn failed.
bool GuardDisplayMode();
// Tells the guardian the program has put the mode back, and waits for it to end.
void ReleaseModeGuardian();
// Starts the guardian again if it has ended while the mode is set (called as messages are
// taken; looks at most a few times a second).
void KeepModeGuardian();
// The guardian's process id, or 0 while none runs.
int ModeGuardianProcess();

// --- x11_held_keys.cpp ---------------------------------------------------------------------------

// Keys held across the destruction of the focused window: from the first window on,
// PeekMessageA reads X's key events too, so that their real release still reaches the program.
void StartReadingXKeyEvents();
void NoteKeyHeldAcrossDestroy(SDL_Scancode scancode);
void NoteSdlKeyPress(SDL_Scancode scancode);
SDL_Scancode ReleasedHeldKey(const struct SDL_SysWMmsg& message);

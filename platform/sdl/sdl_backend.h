// Linux backend internals shared by its files, grouped by the file that owns them: what each
// Win32 handle stands for, and what each file offers the others. Only platform/sdl and the
// backend's own tests include this header.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/win32.h"

// --- startup_main.cpp ----------------------------------------------------------------------------

// The program module; main() passes its address to WinMain.
struct HINSTANCE__ {
  char unused;
};

// --- sdl_window.cpp ------------------------------------------------------------------------------

// A window's own device context (the class has CS_OWNDC): the pixel format chosen for it.
struct HDC__ {
  HWND window;
  int pixelFormat;  // 0 until SetPixelFormat
};

// How a popup made over the requested display mode comes to cover the screen.
enum class CoverPath {
  kNone,          // not such a popup
  kPlain,         // no window manager: the window lies over the screen as made
  kManagerState,  // the manager's EWMH fullscreen state
  kOverride,      // no manager's: an override-redirect window holding the keyboard while shown
};
// What decides the path: whether a manager runs, offers the fullscreen state, and has already
// left a window in it short of the screen.
struct ManagerBehaviour {
  bool runs, offersFullscreenState, leftFullscreenShort;
};
CoverPath ChooseCoverPath(const ManagerBehaviour& manager);

struct HWND__ {
  SDL_Window* sdlWindow;
  WNDPROC procedure;
  int classIndex;  // entry in the class registry
  HDC__ deviceContext;
  // What the SDL window was made with, to make it again (see RemakeSdlWindow).
  std::string title;                                // UTF-8
  int clientX, clientY, clientWidth, clientHeight;  // pixels
  Uint32 sdlFlags;
  CoverPath cover;
  int relayouts;           // times a manager moved the fullscreen window off the screen
  int glAttributesSerial;  // the GL attributes its visual was chosen for (GlAttributesSerial)
};

// Live windows: a handle the program passes in is checked against these before use.
bool IsLiveWindow(HWND window);
HWND WindowFromSdlId(Uint32 sdlWindowId);
HWND WindowFromDeviceContext(HDC deviceContext);
// The first live window: the program's one top-level window, or null while it has none.
HWND FirstLiveWindow();
// True when the X window is one of the program's live windows (and so its GL drawable).
bool IsProgramXWindow(unsigned long xWindow);
// Calls the window's procedure at once, as a message Windows sends rather than posts.
LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Makes the window's SDL window again with the same size, place and flags, for the GL
// attributes that are now set. The window must still be hidden.
bool RemakeSdlWindow(HWND window);
// Takes every fullscreen window back to the desktop mode.
void LeaveFullscreen();
// Writes "PROGRAM: WHAT: SDL's reason" on standard error, for a failure the program's box
// names only in its own words.
void WriteSdlFailure(const char* what);

// The fullscreen window's focus gained or lost: away it gives the desktop its mode back and is
// minimised; back it takes the mode again and covers the screen. A window holding the keyboard
// over the manager takes the focus back instead.
void FullscreenFocusGained(HWND window);
void FullscreenFocusLost(HWND window);
// The window was moved or sized by someone else: a fullscreen one is made to cover the screen
// again if it no longer does.
void FullscreenLaidOut(HWND window);

// Sends WM_SIZE with the window's present drawable size (0 x 0 when minimised).
void SendClientSize(HWND window, WPARAM sizing);

// Keyboard focus as SetFocus and GetFocus see it.
void NoteFocus(HWND window);
void ForgetFocus(HWND window);
// Gives X's input focus to the window if SetFocus asked for it before X showed the window.
void GivePendingFocus(HWND window);

// --- sdl_window_class.cpp ------------------------------------------------------------------------

// Window-class registry: the class a window of that name and module is made from.
int FindWindowClass(LPCSTR className, HINSTANCE instance);
WNDPROC WindowClassProcedure(int classIndex);
void CountClassWindow(int classIndex, int change);

// --- sdl_gl.cpp ----------------------------------------------------------------------------------

struct HGLRC__ {
  SDL_GLContext context;
};

// Counts the changes of the GL attributes that SetPixelFormat sets for new SDL windows.
int GlAttributesSerial();

// --- sdl_display.cpp -----------------------------------------------------------------------------

// The display mode ChangeDisplaySettingsA asked for, or null while the desktop mode holds.
const SDL_DisplayMode* RequestedDisplayMode();
// True when a mode is asked for and the display runs in it already.
bool RequestedModeIsCurrent();
// While the fullscreen window is away: gives the desktop its mode back (if it is still the
// one set; another instance may hold it), and takes the requested one again on return. The
// latter is true when it took the mode again, false when it was not lent or cannot be set.
void LendDisplayMode();
bool RetakeDisplayMode();

// --- x11_mode_guardian.cpp -----------------------------------------------------------------------

// Started before the mode changes, the guardian puts the screen's modes back if the program
// ends without saying it has done so itself; false when none could be started (no X, no RandR).
bool GuardDisplayMode();
// Tells the guardian the program has put the mode back, and waits for it to end.
void ReleaseModeGuardian();
// Starts the guardian again if it has ended while the mode is set (called as messages are
// taken; looks at most a few times a second).
void KeepModeGuardian();
// The guardian's process id, or 0 while none runs.
int ModeGuardianProcess();

// --- posix_signals.cpp ---------------------------------------------------------------------------

// End signals (SIGINT, SIGTERM, SIGHUP): installed by main(); a signal asks the program's
// window to close (PeekMessageA), or ends the program while a message box waits for an answer.
bool InstallEndSignalHandlers();
bool EndSignalCame();
void ForgetBoxHelper();
[[noreturn]] void EndProgramAfterSignal(int exitCode);

// --- x11_errors.cpp ------------------------------------------------------------------------------

// Window-system faults: installed by main() once SDL's video is up. Every X error is written to
// standard error; one that leaves the program unable to go on, or a lost X server, ends it with
// exit code 1 at once (see sdl_x_errors.h).
bool InstallXFaultHandlers();

// --- x11_held_keys.cpp ---------------------------------------------------------------------------

// Keys held across the destruction of the focused window: from the first window on,
// PeekMessageA reads X's key events too, so that their real release still reaches the program.
void StartReadingXKeyEvents();
void NoteKeyHeldAcrossDestroy(SDL_Scancode scancode);
void NoteSdlKeyPress(SDL_Scancode scancode);
SDL_Scancode ReleasedHeldKey(const struct SDL_SysWMmsg& message);

// --- wl_compositor.cpp ---------------------------------------------------------------------------

// SDL's hints for Wayland, set before SDL's video opens; whether SDL draws on Wayland itself;
// whether a compositor answers; and the one line that tells the user what differs there.
void PrepareWaylandVideo();
bool OnWayland();
// True when the compositor scales SDL's fullscreen window to its output and no mode is the
// program's to set: on Wayland, and on XWayland, where the mode a fullscreen window asks for is
// emulated for that window alone.
bool SdlScalesFullscreen();
// True when SDL draws on Wayland, or a compositor answers at WAYLAND_DISPLAY (as libwayland
// finds it: under XDG_RUNTIME_DIR, "wayland-0" when unset) for another client, such as zenity.
bool WaylandDisplayAnswers();
void SayWaylandLimits(const char* programName);

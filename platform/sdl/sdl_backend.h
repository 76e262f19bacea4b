// Linux backend internals shared by its files, grouped by the file that owns them: what each
// Win32 handle stands for, and what each file offers the others. Only platform/sdl and the
// backend's own tests include this header.
#pragma once

// file: owns
//   The Win32 subset over SDL2, and its text conversions:
//   sdl_clock          QueryPerformanceCounter and its frequency, timeGetTime
//   sdl_display        ChangeDisplaySettingsA (the mode asked for, lent and taken back), ShowCursor
//   sdl_files          GetFileAttributesA, OpenRegularFile
//   sdl_gl             device contexts, the pixel format, the wgl* contexts, SwapBuffers
//   sdl_keys           the virtual-key code of an SDL key
//   sdl_message_box    MessageBoxW
//   sdl_messages       the message queue: PeekMessageA and the messages it makes, DefWindowProcA
//   sdl_window         windows: frames, showing, focus, the fullscreen popup's cover
//   sdl_window_class   the class registry, LoadIconA, LoadCursorA
//   utf16              UTF-16 (MessageBoxW's) and code points as UTF-8
//   windows_1250       Windows-1250 as UTF-8, MultiByteToWideChar
//   X below SDL:
//   x11_window         X's calls SDL lacks: colormaps, the manager, grabs, EWMH fullscreen
//   x11_errors         X errors judged and written; the fault handlers
//   x11_randr          the screen's mode through XRandR, under the shared record
//   x11_mode_record    the shared record of the desktop's mode and its rules
//   x11_mode_guardian  the process that puts the mode back however the program ends; its entry
//   x11_held_keys      keys held across a destroyed window, released from X's own key events
//   The backend's own:
//   wl_compositor      SDL on Wayland: its hints, whether a compositor answers, the user's line
//   posix_signals      SIGINT, SIGTERM and SIGHUP as a close; a box's helper process
//   startup_main       main(): the guardian's entry, allocator, options, SDL's video, WinMain
//   startup_options    --version, --help and the usage
//   startup_allocator  glibc's allocator set for the frame loop
// Which header gets what: x11_platform.h what the x11_* files define (kept apart from this one:
// Xlib's macros in it break headers included after it, GoogleTest's, so it comes after those);
// startup.h what main() alone calls; sdl_keys.h, utf16.h and windows_1250.h each one pure
// conversion (no SDL, X or process state), so that its tests need nothing else; this header the
// rest.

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
// While the fullscreen window is away: gives the desktop its mode back (if it is still the
// one set; another instance may hold it), and takes the requested one again on return. The
// latter is true when it took the mode again, false when it was not lent or cannot be set.
void LendDisplayMode();
bool RetakeDisplayMode();

// --- posix_signals.cpp ---------------------------------------------------------------------------

// End signals (SIGINT, SIGTERM, SIGHUP): installed by main(); a signal asks the program's
// window to close (PeekMessageA), or ends the program while a message box waits for an answer.
bool InstallEndSignalHandlers();
bool EndSignalCame();
void ForgetBoxHelper();
[[noreturn]] void EndProgramAfterSignal(int exitCode);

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

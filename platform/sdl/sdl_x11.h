// Linux backend, X below SDL: the calls through which the other files reach X for what SDL
// leaves out. Each is harmless where SDL's windows are not X's (Wayland).
#pragma once

#include <SDL.h>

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
const char* XExtensionName(struct _XDisplay* display, int majorOpcode);
int XExtensionFirstError(struct _XDisplay* display, const char* name);

// The backend's own X connection to the display SDL opens (DISPLAY), opened at the first call
// and kept for the run; null when there is no X server.
struct _XDisplay* OwnXConnection();

// True when an X server answers at DISPLAY now: a connection is opened and closed again.
bool XDisplayAnswers();

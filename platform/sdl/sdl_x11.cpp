// Linux backend: X's own calls for what SDL 2.26 does not offer: freeing the colormap SDL
// makes for each window, whether a window manager runs (an EWMH manager names its check window
// on the root window), a window's X id and whether X shows it.
#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <string.h>

// Last: Xlib's internal header defines min and max as macros.
#include <X11/Xlibint.h>

namespace {

// The X display and window of an SDL window; false when it is not an X window.
bool XWindowOf(SDL_Window* sdlWindow, Display** display, Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *display = info.info.x11.display;
  *window = info.info.x11.window;
  return true;
}

// The colormap of an X window unless it is its screen's default one, else None.
Colormap OwnColormapOf(Display* display, Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0) return None;
  if (attributes.colormap == DefaultColormapOfScreen(attributes.screen)) return None;
  return attributes.colormap;
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Between the two, X errors of requests on `display` are passed over instead of ending the
// process (the backend's own handler ends it on any error).
XErrorHandler BeginQuietX(Display* display) {
  XSync(display, False);
  return XSetErrorHandler(IgnoreXError);
}

void EndQuietX(Display* display, XErrorHandler previous) {
  XSync(display, False);
  XSetErrorHandler(previous);
}

// Frees a colormap that may be gone already: an SDL that frees its own colormaps answers the
// second free with an error.
void FreeColormapQuietly(Display* display, Colormap colormap) {
  const XErrorHandler previous = BeginQuietX(display);
  XFreeColormap(display, colormap);
  EndQuietX(display, previous);
}

// The window that `window`'s _NET_SUPPORTING_WM_CHECK names, or None.
Window CheckWindowNamedBy(Display* display, Window window, Atom check) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* value = nullptr;
  const int status = XGetWindowProperty(display, window, check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &remaining, &value);
  Window named = None;
  if (status == Success && type == XA_WINDOW && format == 32 && count == 1) {
    named = *reinterpret_cast<Window*>(value);
  }
  if (value != nullptr) XFree(value);
  return named;
}

}  // namespace

// SDL: 2.26 makes a colormap for every X window it creates and frees none, so each window
// made and destroyed would leave one in the X server for the rest of the run. Can go once SDL
// frees them itself (2.26.5 does not); until then a second free is an error passed over.
void DestroySdlWindow(SDL_Window* sdlWindow) {
  Display* display = nullptr;
  Window window = None;
  Colormap colormap = None;
  if (XWindowOf(sdlWindow, &display, &window)) colormap = OwnColormapOf(display, window);
  SDL_DestroyWindow(sdlWindow);
  if (colormap != None) FreeColormapQuietly(display, colormap);
}

// SDL: SDL keeps to itself whether it found a window manager, and SDL's display can be had only
// through a window, which is not made yet when this is asked; a connection of the backend's
// own, opened at the first question and kept for the run, asks X instead. A manager names a
// check window on the root window and the check window names itself; one that has gone leaves
// the root's property naming a window that is no more (X keeps it while other clients stay),
// and asking that window is an error, passed over. Lasts while SDL offers no call for it (none
// in 2.26.5).
Display* OwnXConnection() {
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

bool WindowManagerRunning() {
  Display* display = OwnXConnection();
  if (display == nullptr) return true;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Window named = CheckWindowNamedBy(display, DefaultRootWindow(display), check);
  if (named == None) return false;
  const XErrorHandler previous = BeginQuietX(display);
  const bool running = CheckWindowNamedBy(display, named, check) == named;
  EndQuietX(display, previous);
  return running;
}

unsigned long XWindowIdOf(SDL_Window* sdlWindow) {
  Display* display = nullptr;
  Window window = None;
  return XWindowOf(sdlWindow, &display, &window) ? window : 0;
}

bool SdlWindowViewable(SDL_Window* sdlWindow) {
  Display* display = nullptr;
  Window window = None;
  if (!XWindowOf(sdlWindow, &display, &window)) return true;
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// SDL: X's public calls name no extension without a request, which an error handler must not
// make; Xlib's own handler reads the connection's list of extensions, as these do. Lasts while
// libX11 offers no public call for it (1.8.4 does not).
const char* XExtensionName(Display* display, int majorOpcode) {
  for (const _XExtension* e = display->ext_procs; e != nullptr; e = e->next) {
    if (e->codes.major_opcode == majorOpcode) return e->name;
  }
  return nullptr;
}

int XExtensionFirstError(Display* display, const char* name) {
  for (const _XExtension* e = display->ext_procs; e != nullptr; e = e->next) {
    if (e->name != nullptr && strcmp(e->name, name) == 0) return e->codes.first_error;
  }
  return 0;
}

bool XDisplayAnswers() {
  Display* display = XOpenDisplay(nullptr);
  if (display != nullptr) XCloseDisplay(display);
  return display != nullptr;
}

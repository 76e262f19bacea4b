// Linux backend: X's own calls for what SDL 2.26 does not offer: the colormap SDL makes for each
// window freed, whether a window manager runs, a window's X id, whether X shows it and whether it
// covers the screen, the keyboard held, and the fullscreen state asked for afresh.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <string.h>

#include "platform/sdl/x11_platform.h"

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

// The window's place on the screen (its client area, inside any border) and size.
struct ScreenRect {
  int x, y;
  unsigned int width, height;
};

bool ScreenRectOf(Display* display, Window window, ScreenRect* rect) {
  Window root = None, child = None;
  int x = 0, y = 0;
  unsigned int border = 0, depth = 0;
  if (XGetGeometry(display, window, &root, &x, &y, &rect->width, &rect->height, &border, &depth) ==
      0) {
    return false;
  }
  return XTranslateCoordinates(display, window, root, 0, 0, &rect->x, &rect->y, &child) != 0;
}

// The window's ancestor that is a child of the root window: a manager's frame, or the window
// itself when nothing reparented it; None when X does not know the window.
Window TopLevelOf(Display* display, Window window) {
  for (;;) {
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return None;
    if (children != nullptr) XFree(children);
    if (parent == root || parent == None) return window;
    window = parent;
  }
}

bool CoversScreen(Display* display, Window window, int width, int height) {
  ScreenRect rect;
  return ScreenRectOf(display, window, &rect) && rect.x == 0 && rect.y == 0 &&
         rect.width == static_cast<unsigned int>(width) &&
         rect.height == static_cast<unsigned int>(height);
}

// Asks the manager, as EWMH has clients ask, to add or remove the fullscreen state.
void SendFullscreenState(Display* display, Window window, long action) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = action;
  event.xclient.data.l[1] =
      static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  event.xclient.data.l[3] = 1;  // a normal application
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

// True when the root window's _NET_SUPPORTED lists the atom.
bool RootSupports(Display* display, Atom wanted) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* value = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display),
                                        XInternAtom(display, "_NET_SUPPORTED", False), 0, 4096,
                                        False, XA_ATOM, &type, &format, &count, &remaining, &value);
  bool listed = false;
  const Atom* atoms = reinterpret_cast<const Atom*>(value);
  for (unsigned long i = 0; status == Success && format == 32 && i < count && !listed; ++i) {
    listed = atoms[i] == wanted;
  }
  if (value != nullptr) XFree(value);
  return listed;
}

int GrabOnce(Display* display, Window window) {
  return XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
}

}  // namespace

// SDL: 2.26 makes a colormap for every X window it creates and frees none, so each window
// made and destroyed would leave one in the X server for the rest of the run; a second free
// is an error passed over. Until: SDL frees them itself (2.26.5 does not).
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
// and asking that window is an error, passed over. Until: SDL offers a call for it (none in
// 2.26.5).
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

bool ManagerRedirectsRoot() {
  Display* display = OwnXConnection();
  if (display == nullptr) return true;
  XWindowAttributes root;
  if (XGetWindowAttributes(display, DefaultRootWindow(display), &root) == 0) return true;
  return (root.all_event_masks & SubstructureRedirectMask) != 0;
}

bool ManagerOffersFullscreenState() {
  Display* display = OwnXConnection();
  if (display == nullptr || !WindowManagerRunning()) return false;
  return RootSupports(display, XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
}

void MarkFullscreenState(SDL_Window* sdlWindow) {
  Display* display = nullptr;
  Window window = None;
  if (!XWindowOf(sdlWindow, &display, &window)) return;
  const Atom state = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&state), 1);
}

// X grants a grab only on a viewable window, and not while another client holds one (a
// manager's, through a key it binds): asked again until granted, within a bound.
bool HoldKeyboard(SDL_Window* sdlWindow) {
  constexpr Uint32 kGrabWaitMs = 1000, kGrabPollMs = 5;
  Display* display = nullptr;
  Window window = None;
  if (!XWindowOf(sdlWindow, &display, &window)) return true;
  const Uint32 start = SDL_GetTicks();
  while (!SdlWindowViewable(sdlWindow) || GrabOnce(display, window) != GrabSuccess) {
    if (SDL_GetTicks() - start >= kGrabWaitMs) return false;
    SDL_Delay(kGrabPollMs);
  }
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XFlush(display);
  return true;
}

void PlaceOverScreen(SDL_Window* sdlWindow, int width, int height) {
  Display* display = nullptr;
  Window window = None;
  if (!XWindowOf(sdlWindow, &display, &window)) return;
  XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned int>(width),
                    static_cast<unsigned int>(height));
  XRaiseWindow(display, window);
  XFlush(display);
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

bool SdlWindowCoversScreen(SDL_Window* sdlWindow, int width, int height) {
  Display* display = nullptr;
  Window window = None;
  if (!XWindowOf(sdlWindow, &display, &window)) return true;
  const XErrorHandler previous = BeginQuietX(display);
  const Window topLevel = TopLevelOf(display, window);
  const bool covers = topLevel != None && CoversScreen(display, window, width, height) &&
                      CoversScreen(display, topLevel, width, height);
  EndQuietX(display, previous);
  return covers;
}

void AskFullscreenAgain(SDL_Window* sdlWindow, int width, int height) {
  constexpr long kRemove = 0, kAdd = 1;  // _NET_WM_STATE_REMOVE, _NET_WM_STATE_ADD
  Display* display = nullptr;
  Window window = None;
  if (!XWindowOf(sdlWindow, &display, &window)) return;
  // A manager takes these in the order sent: the frame it lays out for the other size differs
  // from the fullscreen one, so the fullscreen state is laid out afresh.
  SendFullscreenState(display, window, kRemove);
  const int shorter = height > 1 ? height - 1 : height + 1;
  XResizeWindow(display, window, static_cast<unsigned int>(width),
                static_cast<unsigned int>(shorter));
  SendFullscreenState(display, window, kAdd);
  XFlush(display);
}

// SDL: X's public calls name no extension without a request, which an error handler must not
// make; Xlib's own handler reads the connection's list of extensions, as these do.
// Until: libX11 offers a public call for it (1.8.4 does not).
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

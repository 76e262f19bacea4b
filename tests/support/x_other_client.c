/* Another X client, for the end-to-end checks and the Linux backend's program checks: it closes
   or destroys another client's window, ends that client, or takes the input focus for a while. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static unsigned long ParseNumber(const char* text) {
  char* end;
  const unsigned long value = strtoul(text, &end, 0);
  return (*end == '\0') ? value : 0;
}

static void AskToClose(Display* display, Window window) {
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
}

static int IgnoreError(Display* display, XErrorEvent* error) {
  (void)display;
  (void)error;
  return 0;
}

/* Mended: under a reparenting manager the window is mapped only when the manager maps it, and
   X refuses the focus to a window not yet viewable (BadMatch), which ended this client at its
   first ask. It waits for the map, and a refusal later (the window iconified) is asked again. */
static void TakeFocus(Display* display, unsigned long seconds) {
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 64, 64, 0, 0, 0);
  XEvent event;
  XSizeHints place;
  memset(&place, 0, sizeof place);
  place.flags = USPosition | USSize; /* twm would wait for the user to place it */
  place.width = place.height = 64;
  XSetWMNormalHints(display, window, &place);
  XStoreName(display, window, "x_other_client"); /* found by title: the focus is seen on it */
  XSelectInput(display, window, StructureNotifyMask);
  XMapRaised(display, window);
  do {
    XWindowEvent(display, window, StructureNotifyMask, &event);
  } while (event.type != MapNotify);
  XSetErrorHandler(IgnoreError);
  for (unsigned long i = 0; i < seconds * 10; ++i) {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
    usleep(100000);
  }
}

/* Usage:
     x_other_client close WINDOW-ID     asks the window to close as a window manager's close
                                        button does (WM_PROTOCOLS with WM_DELETE_WINDOW)
     x_other_client destroy WINDOW-ID   destroys the window, as a hostile client could
     x_other_client kill WINDOW-ID      ends the connection of the client that owns it
     x_other_client focus SECONDS       maps a window of its own, titled "x_other_client",
                                        takes the input focus and keeps it for at most SECONDS
   WINDOW-ID is decimal or 0x hex. Exits 0 once done, 1 on a bad argument or no display. */
int main(int argc, char** argv) {
  const unsigned long number = argc == 3 ? ParseNumber(argv[2]) : 0;
  if (number == 0) {
    fprintf(stderr, "usage: x_other_client close|destroy|kill WINDOW-ID | focus SECONDS\n");
    return 1;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "x_other_client: cannot open display\n");
    return 1;
  }
  if (strcmp(argv[1], "close") == 0) {
    AskToClose(display, number);
  } else if (strcmp(argv[1], "destroy") == 0) {
    XDestroyWindow(display, number);
  } else if (strcmp(argv[1], "kill") == 0) {
    XKillClient(display, number);
  } else if (strcmp(argv[1], "focus") == 0) {
    TakeFocus(display, number);
  } else {
    fprintf(stderr, "x_other_client: unknown action '%s'\n", argv[1]);
    return 1;
  }
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}

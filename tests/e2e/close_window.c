/* Asks an X window to close the way a window manager's close button does: a WM_PROTOCOLS
   client message carrying WM_DELETE_WINDOW. Usage: close_window WINDOW-ID (decimal or 0x hex).
   Exits 0 once the message is sent, 1 on a bad argument or no display. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: close_window WINDOW-ID\n");
    return 1;
  }
  char* end;
  const unsigned long window = strtoul(argv[1], &end, 0);
  if (*end != '\0' || window == 0) {
    fprintf(stderr, "close_window: bad window id '%s'\n", argv[1]);
    return 1;
  }
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "close_window: cannot open display\n");
    return 1;
  }
  XEvent event;
  memset(&event, 0, sizeof event);
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}

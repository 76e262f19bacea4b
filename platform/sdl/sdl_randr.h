// Linux backend: the screen's display mode through XRandR, set and put back by the program and
// its guardian under the rules of the shared desktop-mode record (sdl_mode_record.h), which
// lives on the root window so that every instance on the server sees the same desktop mode.
#pragma once

#include <stdint.h>

struct _XDisplay;

// Sets the first lit CRTC to a mode of width x height and the screen to that size, noting the
// process among the mode's holders; the first holder records the desktop's mode. False when
// the server has no such mode or no RandR.
bool TakeDisplayMode(struct _XDisplay* display, int32_t process, int width, int height);
// Takes the process out of the holders; the last one out puts the desktop's mode back if the
// screen still shows the mode that was set. True when it put the mode back.
bool GiveDisplayModeBack(struct _XDisplay* display, int32_t process);
// True when the first lit CRTC shows width x height and the screen is that size.
bool ScreenShowsSize(struct _XDisplay* display, int width, int height);
// True when the server is XWayland (its outputs are named XWAYLAND0, ...), whose modes are
// emulated for a client's fullscreen window by the compositor scaling it.
bool ScreenIsXWayland(struct _XDisplay* display);

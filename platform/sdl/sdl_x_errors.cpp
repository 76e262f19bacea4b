// Linux backend: faults of the window system end the program with exit code 1, never hang it.
// Any X error (a window another client destroyed, say) and a lost X server end the process at
// once, as Xlib's own handlers do.
#include <X11/Xlib.h>
#include <unistd.h>

#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kFaultExitCode = 1;  // what Xlib's own handlers end the program with

// SDL: SDL's own handler restores the display mode from here, calling Xlib with the display
// lock Xlib holds, and deadlocks. Returning instead lets the GL stack go on with a drawable X
// has taken away, and Mesa's rasteriser crashes on the sizes it never got. So the process ends
// here, without the display mode restored (that would need Xlib). A box's helper process that
// ends so fails its box, which MessageBoxW then tries again.
int OnXError(Display*, XErrorEvent*) { _exit(kFaultExitCode); }

int OnXConnectionLost(Display*) { _exit(kFaultExitCode); }

}  // namespace

bool InstallXFaultHandlers() {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXConnectionLost);
  return true;
}

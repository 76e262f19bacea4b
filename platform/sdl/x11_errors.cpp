// Linux backend: X's faults. Every X error is written to standard error as Xlib writes it; only
// one that leaves the program unable to go on ends it with exit code 1, as a lost X connection
// does (XErrorEndsProgram).
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_platform.h"

namespace {

constexpr int kFaultExitCode = 1;         // what Xlib's own handlers end the program with
constexpr int kFirstExtensionCode = 128;  // request codes from here are extensions'
constexpr int kTextSize = 256;

// GLX's errors, counted from its first error code: those that say a drawable is gone.
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadWindow = 12;

bool IsGlxError(Display* display, int code, int glxError) {
  const int first = XExtensionFirstError(display, "GLX");
  return first != 0 && code == first + glxError;
}

// An error saying that the resource it names, a window or a drawable, does not exist.
bool SaysDrawableGone(Display* display, int code) {
  return code == BadWindow || code == BadDrawable || IsGlxError(display, code, kGlxBadDrawable) ||
         IsGlxError(display, code, kGlxBadWindow);
}

// The line naming what the request was about: Xlib's wording for each kind of value.
const char* ValueLabel(int code) {
  if (code == BadValue) return "Value in failed request";
  if (code == BadAtom) return "Atom id in failed request";
  return "Resource id in failed request";
}

constexpr char kMajorLine[] = "  Major opcode of failed request:  %d (%s)\n";

// A core request's code and name, as Xlib's error database gives it ("42 (X_SetInputFocus)").
void WriteCoreRequest(FILE* out, Display* display, const XErrorEvent& error) {
  char key[kTextSize], name[kTextSize];
  snprintf(key, sizeof key, "%d", error.request_code);
  XGetErrorDatabaseText(display, "XRequest", key, "", name, sizeof name);
  fprintf(out, kMajorLine, error.request_code, name);
}

// An extension's request: its major code and the extension's name, its minor code and name.
void WriteExtensionRequest(FILE* out, Display* display, const XErrorEvent& error) {
  const char* extension = XExtensionName(display, error.request_code);
  if (extension == nullptr) extension = "unknown";
  fprintf(out, kMajorLine, error.request_code, extension);
  char key[kTextSize], name[kTextSize];
  snprintf(key, sizeof key, "%.200s.%d", extension, error.minor_code);
  XGetErrorDatabaseText(display, "XRequest", key, "", name, sizeof name);
  fprintf(out, "  Minor opcode of failed request:  %d (%s)\n", error.minor_code, name);
}

// SDL: SDL's own handler restores the display mode from here, calling Xlib with the display
// lock Xlib holds, and deadlocks; the guardian restores the mode instead (x11_mode_guardian.cpp).
// Returning after the program's own drawable has gone lets the GL stack go on with sizes it never
// got, and Mesa's rasteriser crashes; so the process ends here. Until: SDL's own handler
// no longer calls Xlib (2.26.5's does).
int OnXError(Display* display, XErrorEvent* error) {
  WriteXError(stderr, display, *error);
  if (XErrorEndsProgram(display, *error)) _exit(kFaultExitCode);
  return 0;
}

// Xlib's own words for it, less the counts of requests and events.
int OnXConnectionLost(Display* display) {
  const int number = errno;
  fprintf(stderr, "XIO:  fatal IO error %d (%s) on X server \"%s\"\n", number, strerror(number),
          DisplayString(display));
  _exit(kFaultExitCode);
}

}  // namespace

// Those a managed desktop brings (focus asked for on a window not yet viewable, requests on
// windows another client has destroyed) are passed over.
bool XErrorEndsProgram(Display* display, const XErrorEvent& error) {
  if (error.error_code == BadAlloc) return true;
  return SaysDrawableGone(display, error.error_code) && IsProgramXWindow(error.resourceid);
}

// Xlib's wording and layout (its default handler's), so that reports read alike.
void WriteXError(FILE* out, Display* display, const XErrorEvent& error) {
  char text[kTextSize];
  XGetErrorText(display, error.error_code, text, sizeof text);
  fprintf(out, "X Error of failed request:  %s\n", text);
  if (error.request_code < kFirstExtensionCode) {
    WriteCoreRequest(out, display, error);
  } else {
    WriteExtensionRequest(out, display, error);
  }
  fprintf(out, "  %s:  0x%lx\n", ValueLabel(error.error_code), error.resourceid);
  fprintf(out, "  Serial number of failed request:  %lu\n", error.serial);
  fflush(out);
}

bool InstallXFaultHandlers() {
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXConnectionLost);
  return true;
}

// Linux backend: faults of the window system end the program with exit code 1, never hang it.
// An X error (a window another client destroyed, say) is noted; the next PeekMessageA restores
// the display mode and ends the program, and an alarm ends it should that never come. A lost
// X server ends it at once: there is no display mode left to restore.
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kFaultExitCode = 1;      // what Xlib's own handlers end the program with
constexpr unsigned kFaultSeconds = 3;  // for the way out once an X error is noted

std::atomic<bool> faultNoted{false};
pid_t programProcess = 0;  // a forked child (SDL's box helper) inherits the handlers

// Xlib calls this with its display lock held: it must not call Xlib again, so it only notes.
// SDL's own handler restores the display mode from here and deadlocks on that lock.
// A box helper with an error on its own connection ends at once, as Xlib's own handler would
// end it: SDL then reports the box as failed, and MessageBoxW tries again.
int OnXError(Display*, XErrorEvent*) {
  if (getpid() != programProcess) _exit(kFaultExitCode);
  if (!faultNoted.exchange(true)) alarm(kFaultSeconds);
  return 0;
}

[[noreturn]] void EndOnFault() { _exit(kFaultExitCode); }

int OnXConnectionLost(Display*) { EndOnFault(); }

void OnFaultAlarm(int) { EndOnFault(); }

}  // namespace

bool InstallXFaultHandlers() {
  programProcess = getpid();
  struct sigaction action {};
  action.sa_handler = OnFaultAlarm;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGALRM, &action, nullptr) != 0) return false;
  XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnXConnectionLost);
  return true;
}

void EndProgramAfterXFault() {
  if (!faultNoted.load()) return;
  ChangeDisplaySettingsA(nullptr, 0);
  EndOnFault();
}

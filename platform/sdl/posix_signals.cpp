// Linux backend: SIGINT, SIGTERM and SIGHUP end the program the way closing its window does.
// The handler only notes the signal and stops a message box's helper process; PeekMessageA
// turns the note into WM_CLOSE, and MessageBoxW ends the program itself while a box waits.
#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "app/main_loop.h"  // kExitAfterSignals
#include "platform/sdl/sdl_backend.h"

namespace {

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

// What the handler notes, in a page shared with the processes forked from this one: a box's
// helper process notes its own id there and then looks whether a signal has come, so one of
// the two always sees the other (see NoteForkedHelper).
struct SignalNote {
  std::atomic<int> signal;    // the first end signal, 0 before it
  std::atomic<pid_t> helper;  // the box helper forked last, 0 while no box is shown
};

SignalNote fallbackNote;
SignalNote* note = &fallbackNote;

void OnEndSignal(int number) {
  const int savedErrno = errno;
  // A second signal while the first is being handled: the user insists.
  if (note->signal.exchange(number) != 0) _exit(kExitAfterSignals + number);
  // SDL waits for its box's helper process without a way out; ending the helper ends the wait.
  const pid_t helper = note->helper.load();
  if (helper > 0) kill(helper, SIGKILL);
  errno = savedErrno;
}

// Runs in every child forked from the program: SDL's message-box helper (and the zenity it may
// start) must not outlive the program, nor take the program's signals for its own.
void NoteForkedHelper() {
  for (int number : kEndSignals) signal(number, SIG_DFL);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  note->helper.store(getpid());
  if (note->signal.load() != 0) _exit(1);
}

void MapSharedNote() {
  void* page =
      mmap(nullptr, sizeof(SignalNote), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (page != MAP_FAILED) note = new (page) SignalNote{};
}

}  // namespace

bool InstallEndSignalHandlers() {
  MapSharedNote();
  if (pthread_atfork(nullptr, nullptr, NoteForkedHelper) != 0) return false;
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kEndSignals) {
    if (sigaction(number, &action, nullptr) != 0) return false;
  }
  // Mended: a write to an X connection another client killed, or to a guardian that is gone,
  // ended the program unseen with SIGPIPE (141; Windows has no such signal). It fails with EPIPE
  // now: Xlib reports the lost connection (exit code 1, as for a lost server) or the program
  // goes on.
  return signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}

bool EndSignalCame() { return note->signal.load() != 0; }

void ForgetBoxHelper() { note->helper.store(0); }

// Display mode first, as CloseRenderWindow does; SDL_Quit then takes down the windows, and
// the end of the process what GL contexts remain.
[[noreturn]] void EndProgramAfterSignal(int exitCode) {
  ChangeDisplaySettingsA(nullptr, 0);
  SDL_Quit();
  exit(exitCode);
}

// Linux backend: the display mode's guardian. Windows puts a fullscreen mode back however the
// program ends, X leaves it to the program: so this executable, started again, waits on a pipe
// and gives the program's hold back (x11_randr.cpp) if the program ends without saying it did.
#include <X11/Xlib.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_platform.h"

namespace {

// The guardian's process name (argv[0] and the kernel's name): pkill and killall match the
// latter, so it names the program not, and they never take the guardian for the program.
constexpr char kGuardianName[] = "mode-guardian";
constexpr int kGuardianFd = 3;            // the pipe's reading end, in the guardian
constexpr char kRestored = 'R';           // the program has put the mode back itself
constexpr Uint32 kGuardianCheckMs = 200;  // how often the program looks for its guardian

pid_t guardian = 0;     // the running guardian, 0 while none is
int guardianPipe = -1;  // the writing end, in the program
bool guarding = false;  // a guardian should run: between GuardDisplayMode and the release
// main() has run the guardian's entry: only then is this executable, started again under the
// guardian's name, a guardian rather than the whole program (or test program) once more.
bool entryRan = false;

// --- the guardian ---------------------------------------------------------------------------

bool ReadFully(int fd, void* data, size_t size) {
  char* at = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t got = read(fd, at, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

// The program's hold given back for it; true when that put the desktop's mode back.
bool GiveBackFor(int32_t program) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;  // the X server has gone, and the mode with it
  const bool restored = GiveDisplayModeBack(display, program);
  XCloseDisplay(display);
  return restored;
}

// The guardian's whole life: the program's process id, then one word or the end of the pipe.
[[noreturn]] void GuardMode(int fd) {
  for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) signal(number, SIG_IGN);
  prctl(PR_SET_NAME, kGuardianName);
  int32_t program = 0;
  if (!ReadFully(fd, &program, sizeof program)) _exit(0);
  char word = 0;
  if (ReadFully(fd, &word, 1) && word == kRestored) _exit(0);
  if (GiveBackFor(program)) {
    fprintf(stderr, "%s: the display mode was put back after the program ended without it\n",
            kGuardianName);
  }
  _exit(0);
}

// Started by the program, and only so: by the guardian's name, with a pipe as fd 3. Nothing in
// a user's environment makes a guardian of an ordinary start.
bool StartedAsGuardian() {
  struct stat pipeStatus;
  return strcmp(program_invocation_name, kGuardianName) == 0 &&
         fstat(kGuardianFd, &pipeStatus) == 0 && S_ISFIFO(pipeStatus.st_mode);
}

// --- the program ----------------------------------------------------------------------------

// The guardian's files: the pipe's reading end as fd 3, standard error kept, standard input
// and output on /dev/null, nothing else of the program's (its X connection, the GL driver's).
void ArrangeGuardianFiles(posix_spawn_file_actions_t* actions, int readEnd) {
  posix_spawn_file_actions_init(actions);
  posix_spawn_file_actions_addopen(actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(actions, readEnd, kGuardianFd);
  posix_spawn_file_actions_addclosefrom_np(actions, kGuardianFd + 1);
}

// This executable again, as the guardian, in a session of its own, so that a signal to the
// program's process group leaves it be. posix_spawn runs no fork handlers, so the box helpers'
// set-up (posix_signals.cpp) does not touch it.
bool SpawnGuardian(int readEnd) {
  char name[sizeof kGuardianName];
  memcpy(name, kGuardianName, sizeof name);
  char* arguments[] = {name, nullptr};
  posix_spawn_file_actions_t actions;
  ArrangeGuardianFiles(&actions, readEnd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  const bool spawned =
      posix_spawn(&guardian, "/proc/self/exe", &actions, &attributes, arguments, environ) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) guardian = 0;
  return spawned;
}

// A pipe whose reading end is above fd 3 (so that dup2 in the guardian makes a copy without
// close-on-exec); both ends close on exec, so programs the program starts hold neither.
bool OpenGuardianPipe(int* readEnd, int* writeEnd) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return false;
  *readEnd = fcntl(ends[0], F_DUPFD_CLOEXEC, kGuardianFd + 1);
  close(ends[0]);
  *writeEnd = ends[1];
  if (*readEnd >= 0) return true;
  close(ends[1]);
  return false;
}

// Starts a guardian and tells it the program's process id; false when none could be started.
bool StartGuardian() {
  int readEnd = -1, writeEnd = -1;
  if (!OpenGuardianPipe(&readEnd, &writeEnd)) return false;
  const bool spawned = SpawnGuardian(readEnd);
  close(readEnd);
  guardianPipe = writeEnd;
  const int32_t program = getpid();
  if (spawned && write(writeEnd, &program, sizeof program) == sizeof program) return true;
  close(writeEnd);  // a guardian with no process id ends at once
  guardianPipe = -1;
  if (guardian != 0) waitpid(guardian, nullptr, 0);
  guardian = 0;
  return false;
}

// True when the guardian has ended (killed, say) and is reaped.
bool GuardianEnded() {
  int status = 0;
  const pid_t reaped = waitpid(guardian, &status, WNOHANG);
  return reaped == guardian || (reaped < 0 && errno == ECHILD);
}

}  // namespace

void RunModeGuardianIfStartedAsOne() {
  if (StartedAsGuardian()) GuardMode(kGuardianFd);
  entryRan = true;
}

// Without the entry none is started, and the mode changes unguarded, as on a server without
// RandR; the compositor that scales the window changes no mode.
bool GuardDisplayMode() {
  if (!entryRan || SdlScalesFullscreen()) return false;
  guarding = true;
  return guardian != 0 || StartGuardian();
}

void KeepModeGuardian() {
  static Uint32 lastCheck = 0;
  if (!guarding || SDL_GetTicks() - lastCheck < kGuardianCheckMs) return;
  lastCheck = SDL_GetTicks();
  if (guardian != 0 && !GuardianEnded()) return;
  if (guardianPipe >= 0) close(guardianPipe);
  guardianPipe = -1;
  guardian = 0;
  StartGuardian();
}

void ReleaseModeGuardian() {
  guarding = false;
  if (guardianPipe >= 0) {
    (void)!write(guardianPipe, &kRestored, 1);
    close(guardianPipe);
    guardianPipe = -1;
  }
  if (guardian != 0) waitpid(guardian, nullptr, 0);
  guardian = 0;
}

int ModeGuardianProcess() { return guardian; }

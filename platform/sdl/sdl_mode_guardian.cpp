// Linux backend: the display mode's guardian. Windows puts a fullscreen mode back however the
// program ends; X leaves it to the program. So before the mode changes, the program records the
// screen's CRTCs and starts this same executable again as a guardian, which waits on a pipe: it
// ends at once when told the program restored the mode itself, and restores the record when the
// pipe closes without that word (the program killed, crashed, or ended by an X fault).
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_x11.h"

namespace {

constexpr char kGuardianVariable[] = "VELMORA_MODE_GUARDIAN";  // set in the guardian only
constexpr int kGuardianFd = 3;   // the pipe's reading end, in the guardian
constexpr char kRestored = 'R';  // the program has put the mode back itself
constexpr int kMaxCrtcs = 8;
constexpr int kMaxOutputs = 8;

// What a CRTC showed before the change: enough for XRRSetCrtcConfig to show it again.
struct SavedCrtc {
  RRCrtc crtc;
  RRMode mode;
  int x, y;
  Rotation rotation;
  int outputCount;
  RROutput outputs[kMaxOutputs];
};

struct SavedModes {
  int width, height, widthMm, heightMm;  // the screen's, in pixels and millimetres
  int crtcCount;
  SavedCrtc crtcs[kMaxCrtcs];
};
// Written at once, whole: a pipe takes that much without waiting for its reader.
static_assert(sizeof(SavedModes) <= PIPE_BUF, "the record must fit in one pipe write");

pid_t guardian = 0;     // the running guardian, 0 while none is
int guardianPipe = -1;  // the writing end, in the program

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

int PassOverXError(Display*, XErrorEvent*) { return 0; }

void SetScreenSize(Display* display, int width, int height, const SavedModes& saved) {
  XRRSetScreenSize(display, DefaultRootWindow(display), width, height, saved.widthMm,
                   saved.heightMm);
}

// True when the screen or a recorded CRTC shows something other than the record.
bool ModesDiffer(Display* display, XRRScreenResources* resources, const SavedModes& saved) {
  const int screen = DefaultScreen(display);
  bool differ = DisplayWidth(display, screen) != saved.width ||
                DisplayHeight(display, screen) != saved.height;
  for (int i = 0; !differ && i < saved.crtcCount; ++i) {
    const SavedCrtc& c = saved.crtcs[i];
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, c.crtc);
    differ = info == nullptr || info->mode != c.mode || info->x != c.x || info->y != c.y;
    if (info != nullptr) XRRFreeCrtcInfo(info);
  }
  return differ;
}

// Shows each CRTC as recorded on a screen of the recorded size. The screen is made large enough
// for both the present and the recorded modes first, as X requires of every CRTC at each step.
void ShowSavedCrtcs(Display* display, XRRScreenResources* resources, const SavedModes& saved) {
  SetScreenSize(display, std::max(saved.width, DisplayWidth(display, DefaultScreen(display))),
                std::max(saved.height, DisplayHeight(display, DefaultScreen(display))), saved);
  for (int i = 0; i < saved.crtcCount; ++i) {
    const SavedCrtc& c = saved.crtcs[i];
    XRRSetCrtcConfig(display, resources, c.crtc, CurrentTime, c.x, c.y, c.mode, c.rotation,
                     const_cast<RROutput*>(c.outputs), c.outputCount);
  }
  SetScreenSize(display, saved.width, saved.height, saved);
}

// Puts the record back where the screen differs from it. A CRTC or mode gone since is an X
// error, passed over. True when something was put back.
bool RestoreModes(const SavedModes& saved) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;  // the X server has gone, and the mode with it
  XSetErrorHandler(PassOverXError);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  const bool differ = resources != nullptr && ModesDiffer(display, resources, saved);
  if (differ) ShowSavedCrtcs(display, resources, saved);
  if (resources != nullptr) XRRFreeScreenResources(resources);
  XCloseDisplay(display);
  return differ;
}

// The guardian's whole life: the record, then one word or the end of the pipe.
[[noreturn]] void GuardMode(int fd) {
  for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) signal(number, SIG_IGN);
  SavedModes saved;
  if (!ReadFully(fd, &saved, sizeof saved)) _exit(0);
  char word = 0;
  if (ReadFully(fd, &word, 1) && word == kRestored) _exit(0);
  if (RestoreModes(saved)) {
    fprintf(stderr, "%s: the display mode was put back after the program ended without it\n",
            program_invocation_short_name);
  }
  _exit(0);
}

// Runs before main() in every program that links the backend: started as the guardian, this
// process is the guardian and nothing else.
[[maybe_unused]] const bool runsAsGuardian = [] {
  const char* fd = getenv(kGuardianVariable);
  if (fd != nullptr) GuardMode(atoi(fd));
  return false;
}();

// --- the program ----------------------------------------------------------------------------

void SaveCrtc(Display* display, XRRScreenResources* resources, int i, SavedModes* saved) {
  XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
  if (info == nullptr) return;
  if (info->mode != None && saved->crtcCount < kMaxCrtcs) {
    SavedCrtc& c = saved->crtcs[saved->crtcCount++];
    c = SavedCrtc{resources->crtcs[i], info->mode, info->x, info->y, info->rotation, 0, {}};
    for (int o = 0; o < info->noutput && o < kMaxOutputs; ++o) {
      c.outputs[c.outputCount++] = info->outputs[o];
    }
  }
  XRRFreeCrtcInfo(info);
}

// The screen's size now: the connection's own figures are those of its opening, so the
// server's are asked for.
void SaveScreenSize(Display* display, SavedModes* saved) {
  Window root = None;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width, &height, &border,
               &depth);
  saved->width = static_cast<int>(width);
  saved->height = static_cast<int>(height);
  saved->widthMm = DisplayWidthMM(display, DefaultScreen(display));
  saved->heightMm = DisplayHeightMM(display, DefaultScreen(display));
}

// What the screen and every CRTC of it show now; false without X or RandR.
bool SaveModes(SavedModes* saved) {
  Display* display = OwnXConnection();
  if (display == nullptr) return false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (resources == nullptr) return false;
  *saved = SavedModes{};
  SaveScreenSize(display, saved);
  for (int i = 0; i < resources->ncrtc; ++i) SaveCrtc(display, resources, i, saved);
  XRRFreeScreenResources(resources);
  return saved->crtcCount > 0;
}

// The program's environment and the variable that makes the guardian of the new process.
std::vector<char*> GuardianEnvironment(char* variable, size_t size) {
  std::vector<char*> environment;
  for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
  snprintf(variable, size, "%s=%d", kGuardianVariable, kGuardianFd);
  environment.push_back(variable);
  environment.push_back(nullptr);
  return environment;
}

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
// set-up (sdl_signals.cpp) does not touch it.
bool SpawnGuardian(int readEnd) {
  char variable[64];
  std::vector<char*> environment = GuardianEnvironment(variable, sizeof variable);
  char* arguments[] = {program_invocation_name, nullptr};
  posix_spawn_file_actions_t actions;
  ArrangeGuardianFiles(&actions, readEnd);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  const bool spawned = posix_spawn(&guardian, "/proc/self/exe", &actions, &attributes, arguments,
                                   environment.data()) == 0;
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

}  // namespace

bool GuardDisplayMode() {
  if (guardian != 0) return true;  // the first record is the desktop's
  if (OnWayland()) return false;   // SDL only scales its window there; no mode changes
  SavedModes saved;
  int readEnd = -1, writeEnd = -1;
  if (!SaveModes(&saved) || !OpenGuardianPipe(&readEnd, &writeEnd)) return false;
  const bool spawned = SpawnGuardian(readEnd);
  close(readEnd);
  guardianPipe = writeEnd;
  if (spawned && write(writeEnd, &saved, sizeof saved) == static_cast<ssize_t>(sizeof saved)) {
    return true;
  }
  close(writeEnd);  // a guardian with no record ends at once
  guardianPipe = -1;
  ReleaseModeGuardian();
  return false;
}

void ReleaseModeGuardian() {
  if (guardianPipe >= 0) {
    (void)!write(guardianPipe, &kRestored, 1);
    close(guardianPipe);
    guardianPipe = -1;
  }
  if (guardian != 0) waitpid(guardian, nullptr, 0);
  guardian = 0;
}

int ModeGuardianProcess() { return guardian; }

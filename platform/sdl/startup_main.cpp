// Linux start-up: main() runs the guardian's entry, sets the allocator up, answers the options,
// opens SDL's video and hands over to WinMain as the Windows start-up code does: the module's
// instance, the command line after the program name, SW_SHOW; WinMain's result is the exit code.
#include <stdio.h>
#include <string.h>

#include <string>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/startup.h"
#include "platform/sdl/x11_platform.h"

namespace {

HINSTANCE__ programModule;

// SDL: with no display to open, SDL 2.26 goes on with its offscreen driver, which shows no window
// (and whose display SDL's X message box then takes for X's, and crashes on); that driver and
// the dummy one are no display. Until: SDL takes those drivers only when asked for them
// (2.26.5 falls back on offscreen unasked).
bool ShowsWindows(const char* driver) {
  return driver != nullptr && strcmp(driver, "offscreen") != 0 && strcmp(driver, "dummy") != 0;
}

// SDL: closing the last window must reach the program as WM_CLOSE only, not as a quit too;
// the end signals are the backend's own (posix_signals.cpp), so SDL installs none.
// Until: always, as a Windows program knows no quit beside WM_CLOSE.
bool OpenSdlVideo(const char* programName) {
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  PrepareWaylandVideo();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "%s: cannot open the display: %s\n", programName, SDL_GetError());
    return false;
  }
  if (ShowsWindows(SDL_GetCurrentVideoDriver())) {
    SayWaylandLimits(programName);
    return true;
  }
  fprintf(stderr, "%s: cannot open the display: SDL found only its %s video driver\n", programName,
          SDL_GetCurrentVideoDriver());
  SDL_Quit();
  return false;
}

bool OpenVideo(const char* programName) {
  if (!OpenSdlVideo(programName)) return false;
  // After SDL's video init, which puts its own X error handler in place.
  if (!InstallXFaultHandlers() || !InstallEndSignalHandlers()) {
    fprintf(stderr, "%s: cannot install the signal and fault handlers\n", programName);
    SDL_Quit();
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  RunModeGuardianIfStartedAsOne();  // before anything else: the guardian is this program again
  SetUpAllocator();
  int optionsExitCode = 0;
  if (AnswerOptions(argc, argv, &optionsExitCode)) return optionsExitCode;
  if (!OpenVideo(argv[0])) return 1;
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  const int exitCode = WinMain(&programModule, nullptr, &commandLine[0], SW_SHOW);
  SDL_Quit();
  return exitCode;
}

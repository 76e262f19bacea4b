// Linux start-up: main() opens SDL's video and hands over to the program's WinMain, as the
// Windows start-up code does, with the module's instance, the command line after the program
// name and SW_SHOW as the show command; WinMain's result is the exit code.
#include <stdio.h>

#include <string>

#include "platform/sdl/sdl_backend.h"

static HINSTANCE__ programModule;

// SDL: closing the last window must reach the program as WM_CLOSE only, not as a quit too;
// the end signals are the backend's own (sdl_signals.cpp), so SDL installs none.
static bool OpenVideo(const char* programName) {
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "%s: cannot open the display: %s\n", programName, SDL_GetError());
    return false;
  }
  // After SDL's video init, which puts its own X error handler in place.
  if (!InstallXFaultHandlers() || !InstallEndSignalHandlers()) {
    fprintf(stderr, "%s: cannot install the signal and fault handlers\n", programName);
    SDL_Quit();
    return false;
  }
  return true;
}

int main(int argc, char** argv) {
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

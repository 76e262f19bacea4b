// Linux start-up: main() opens SDL's video and hands over to the program's WinMain, as the
// Windows start-up code does, with the module's instance, the command line after the program
// name and SW_SHOW as the show command; WinMain's result is the exit code.
#include <stdio.h>

#include <string>

#include "platform/sdl/sdl_backend.h"

static HINSTANCE__ programModule;

int main(int argc, char** argv) {
  // SDL: closing the last window must reach the program as WM_CLOSE only, not as a quit too.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "%s: cannot open the display: %s\n", argv[0], SDL_GetError());
    return 1;
  }
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  const int exitCode = WinMain(&programModule, nullptr, &commandLine[0], SW_SHOW);
  SDL_Quit();
  return exitCode;
}

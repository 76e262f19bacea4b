// Linux start-up: main() hands over to the program's WinMain, as the Windows start-up code
// does, with the command line after the program name and SW_SHOW as the show command.
#include "platform/win32.h"

#include <string>

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(nullptr, nullptr, &commandLine[0], SW_SHOW);
}

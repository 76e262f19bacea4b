// Linux start-up: the command-line options. The program itself takes no arguments; --version
// and --help print and end it, anything else is a usage error (exit code 2, as getopt's users
// end). VELMORA_VERSION comes from project(VERSION).
#include "platform/sdl/sdl_options.h"

#include <stdio.h>
#include <string.h>

namespace {

const int kUsageError = 2;   // exit code
const int kCannotWrite = 1;  // exit code

const char kUsage[] =
    "Usage: velmora [--version | --help]\n"
    "\n"
    "Without options: asks whether to run fullscreen (Yes switches the display to\n"
    "800 x 600 at 16 bits per pixel, No opens an 800 x 600 window) and draws a\n"
    "spinning cube under two readouts of its frame rate.\n"
    "\n"
    "Keys:\n"
    "  H        show the help panel while held\n"
    "  F1       switch between fullscreen and windowed mode\n"
    "  Escape   end the program, as closing the window does\n"
    "\n"
    "Options:\n"
    "  --version  print the version and end\n"
    "  --help     print this text and end\n"
    "\n"
    "Exit status: 0 when the user ends it; 1 when it cannot start (no display, no\n"
    "font sheet, no OpenGL), cannot reopen its window at F1 or cannot show a message;\n"
    "2 for a wrong option; 128 + N after a second signal N.\n";

// A usage error: what was wrong, then the usage, on standard error.
void RefuseOptions(int argc, char** argv) {
  if (argc > 2) {
    fprintf(stderr, "velmora: one option at most\n%s", kUsage);
  } else {
    fprintf(stderr, "velmora: unknown option '%s'\n%s", argv[1], kUsage);
  }
}

}  // namespace

bool AnswerOptions(int argc, char** argv, int* exitCode) {
  if (argc < 2) return false;
  *exitCode = 0;
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("velmora %s\n", VELMORA_VERSION);
  } else if (argc == 2 && strcmp(argv[1], "--help") == 0) {
    fputs(kUsage, stdout);
  } else {
    RefuseOptions(argc, argv);
    *exitCode = kUsageError;
  }
  // A text that could not be written (a full disk, a closed pipe) is a failure too.
  if (fflush(stdout) != 0) *exitCode = kCannotWrite;
  return true;
}

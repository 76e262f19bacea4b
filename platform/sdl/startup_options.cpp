// Linux start-up: the options answered. --version and --help print and end the program;
// any other option is a usage error (exit code 2, as getopt's users end); other arguments are
// ignored. VELMORA_VERSION comes from project(VERSION).
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include "app/main_loop.h"  // the exit codes
#include "platform/sdl/startup.h"

namespace {

// The exit codes fill its %d fields: 0, 1, 2 and 128.
const char kUsageFormat[] =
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
    "Exit status: %d when the user ends it; %d when it cannot start (no display, no\n"
    "font sheet, no OpenGL), cannot reopen its window at F1, cannot ask its question\n"
    "or loses its window to the window system; %d for a wrong option; %d + N after a\n"
    "second signal N.\n";

void PrintUsage(FILE* stream) {
  fprintf(stream, kUsageFormat, kExitSuccess, kExitFailure, kExitUsageError, kExitAfterSignals);
}

// An option is an argument that starts with '-' ("-" alone excepted); the others are ignored,
// as the Windows program ignores its whole command line.
bool IsOption(const char* argument) { return argument[0] == '-' && argument[1] != 0; }

// The one option in argv; null when there is none, and *several set when there are more.
const char* OnlyOption(int argc, char** argv, bool* several) {
  const char* option = nullptr;
  *several = false;
  for (int i = 1; i < argc; ++i) {
    if (!IsOption(argv[i])) continue;
    *several = *several || option != nullptr;
    if (!option) option = argv[i];
  }
  return option;
}

// Prints what the one option asks for; its exit code.
int AnswerOption(const char* option) {
  if (strcmp(option, "--version") == 0) {
    printf("velmora %s\n", VELMORA_VERSION);
    return kExitSuccess;
  }
  if (strcmp(option, "--help") == 0) {
    PrintUsage(stdout);
    return kExitSuccess;
  }
  fprintf(stderr, "velmora: unknown option '%s'\n", option);
  PrintUsage(stderr);
  return kExitUsageError;
}

int RefuseSeveralOptions() {
  fputs("velmora: one option at most\n", stderr);
  PrintUsage(stderr);
  return kExitUsageError;
}

}  // namespace

bool AnswerOptions(int argc, char** argv, int* exitCode) {
  bool several = false;
  const char* option = OnlyOption(argc, argv, &several);
  if (!option) return false;
  // Mended: a closed pipe on standard output (velmora --help | true) ended the program with
  // SIGPIPE, exit code 141, before the failed write could end it with 1. SIGPIPE is ignored
  // from here on, as it is once the display is open.
  signal(SIGPIPE, SIG_IGN);
  *exitCode = several ? RefuseSeveralOptions() : AnswerOption(option);
  // A text that could not be written (a full disk, a closed pipe) is a failure too.
  if (fflush(stdout) != 0) *exitCode = kExitFailure;
  return true;
}

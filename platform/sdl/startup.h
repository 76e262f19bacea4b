// Linux start-up: what main() alone calls, before SDL's video or any thread starts: the display
// mode guardian's entry, glibc's allocator set for the frame loop, and the command-line options.
#pragma once

// main()'s first line (x11_mode_guardian.cpp). Started as the guardian (by its name, with a pipe
// as fd 3), this process is the guardian and never returns; otherwise the entry is noted, and
// GuardDisplayMode starts guardians from then on: without it, it starts none.
void RunModeGuardianIfStartedAsOne();

// Sets glibc's trim threshold, top pad and mmap threshold for the frame loop (see the .cpp),
// each unless the user set it in the environment (MALLOC_*_ or GLIBC_TUNABLES), which wins.
void SetUpAllocator();

// Answers the options in argv, before SDL starts and with no display: --version and --help,
// and the usage for anything else; Windows has none of them. Returns true when the program is
// to end at once with *exitCode (0 after --version or --help, 2 after a usage error, 1 when the
// text could not be written); false when there is no option (arguments that are not options are
// ignored) and the program runs.
bool AnswerOptions(int argc, char** argv, int* exitCode);

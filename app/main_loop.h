// WinMain, the program's entry point: the fullscreen question, the first opening of the render
// window and the main loop. Declared by platform/win32.h; this header names the exit codes,
// WinMain's and the Linux start-up's, for the program, its usage text and its signal handling.
#pragma once

// The one table of exit codes. `velmora --help` prints them from here; the man page's EXIT
// STATUS (cmake/packaging/velmora.6.in) lists the same, as a package test checks.
const int kExitSuccess = 0;  // closed by the user: Escape, the close button, Alt+F4
// Mended: a start or an F1 reopening that failed ended with 0, a failure reported as success.
const int kExitFailure = 1;  // the window not opened, a question not asked, a text not written
// The Linux start-up's own; Windows has no options and no such signals.
const int kExitUsageError = 2;      // an unknown option, or more than one
const int kExitAfterSignals = 128;  // plus the signal's number: a second end signal came

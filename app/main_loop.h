// WinMain, the program's entry point: the fullscreen question, the first opening of the render
// window and the main loop. Declared by platform/win32.h; this header names the exit codes.
#pragma once

const int kExitSuccess = 0;  // closed by the user: Escape, the close button, Alt+F4
// Mended: a start or an F1 reopening that failed ended with 0, a failure reported as success.
const int kExitFailure = 1;  // the render window could not be opened, or a question not asked

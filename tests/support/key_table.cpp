// The keyboard state that the window procedure defines in the program, for test and benchmark
// programs that link the renderer without the application shell.
#include "render/frame.h"

uint8_t KeyDownTable[256];

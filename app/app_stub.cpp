// Placeholder until the application shell lands: the program starts and ends at once.
#include "platform/win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return 0; }

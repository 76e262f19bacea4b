// Linux backend: the performance counter and the millisecond clock over SDL2's timers.
// SDL_GetTicks counts milliseconds in 32 bits and wraps like timeGetTime.
#include <SDL.h>

#include "platform/win32.h"

extern "C" {

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = static_cast<int64_t>(SDL_GetPerformanceFrequency());
  return frequency->QuadPart != 0;
}

BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = static_cast<int64_t>(SDL_GetPerformanceCounter());
  return TRUE;
}

DWORD WINAPI timeGetTime(void) { return static_cast<DWORD>(SDL_GetTicks()); }

}  // extern "C"

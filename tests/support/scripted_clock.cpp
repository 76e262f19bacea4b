// Scripted clock backend: QueryPerformanceFrequency, QueryPerformanceCounter and timeGetTime
// answer from scriptedClock, which the tests set and advance.
#include "tests/support/scripted_clock.h"

#include "platform/win32.h"

// One shared record drives both clocks: a read hands out the stored value first and then adds that
// clock's step, so with a step of zero time stands still. The record starts zeroed, with no
// counter available, until ResetScriptedClock fills in the defaults.
ScriptedClock scriptedClock;

void ResetScriptedClock() {
  scriptedClock = ScriptedClock{};
  scriptedClock.counterAvailable = true;
  scriptedClock.frequency = kDefaultFrequency;
}

extern "C" {

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = scriptedClock.counterAvailable ? scriptedClock.frequency : 0;
  return scriptedClock.counterAvailable ? TRUE : FALSE;
}

// Succeeds even while counterAvailable is false; a missing counter shows in
// QueryPerformanceFrequency alone.
BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = scriptedClock.counter;
  scriptedClock.counter += scriptedClock.counterStep;
  ++scriptedClock.counterReads;
  return TRUE;
}

DWORD WINAPI timeGetTime(void) {
  const DWORD now = scriptedClock.millis;
  scriptedClock.millis += scriptedClock.millisStep;
  ++scriptedClock.millisReads;
  return now;
}

}  // extern "C"

// Scripted clocks for the tests: the performance counter and the millisecond clock read what
// the test sets, and advance only when the test says so.
#pragma once

#include <stdint.h>

struct ScriptedClock {
  bool counterAvailable;  // false: QueryPerformanceFrequency reports no counter
  int64_t frequency;      // ticks per second reported by QueryPerformanceFrequency
  int64_t counter;        // value QueryPerformanceCounter reports next
  int64_t counterStep;    // added to the counter after each QueryPerformanceCounter
  uint32_t millis;        // value timeGetTime reports next
  uint32_t millisStep;    // added to the count after each timeGetTime
  int counterReads;       // QueryPerformanceCounter calls so far
  int millisReads;        // timeGetTime calls so far
};

extern ScriptedClock scriptedClock;

// The counter's ticks per second after a reset, as Windows 10 and Wine report.
const int64_t kDefaultFrequency = 10000000;

// Back to a kDefaultFrequency counter at 0, a millisecond count at 0, no automatic steps, no reads.
void ResetScriptedClock();

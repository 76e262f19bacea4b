// Interval timer: seconds elapsed since a start mark, on the high-resolution performance
// counter when its frequency can be had, otherwise on the millisecond clock.
// Call TimerStart once, then TimerElapsed and TimerRestart in any order.
#pragma once

#include <stdint.h>

#include "platform/win32.h"

struct IntervalTimer {
  int64_t ticksPerSecond;  // ticks per second of the chosen clock (1000 on the millisecond clock)
  float secondsPerTick;    // seconds per tick, rounded to single precision
  uint32_t startMillis;    // milliseconds at the start mark; 0 on the performance counter
  uint8_t usesCounter;     // 1: performance counter, 0: millisecond clock
  int64_t startCount;      // counter ticks at the start mark; 0 on the millisecond clock
};

extern IntervalTimer frameTimer;   // interval between two consecutive frames
extern IntervalTimer windowTimer;  // the rate readout's averaging window

// Both back to their start values, all fields 0, as before the first TimerStart.
void ResetIntervalTimerState();

// Chooses the clock, sets the tick length and the start mark; discards what the timer held.
void TimerStart(IntervalTimer& timer);
// Seconds from the start mark to now; reads the clock anew and changes nothing.
double TimerElapsed(const IntervalTimer& timer);
// Moves the start mark to now on the clock TimerStart chose.
void TimerRestart(IntervalTimer& timer);

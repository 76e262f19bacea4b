// Interval timer over QueryPerformanceCounter, or timeGetTime when the counter has no
// frequency. Every reading is a tick difference times the single-precision tick length.
#include "timing/interval_timer.h"

IntervalTimer frameTimer;
IntervalTimer windowTimer;

void ResetIntervalTimerState() {
  frameTimer = IntervalTimer{};
  windowTimer = IntervalTimer{};
}

namespace {

const int64_t kMillisPerSecond = 1000;
// Kept: the tick length is single precision, so 500 ms reads as 0.50000002 s.
const float kSecondsPerMilli = 0.001f;

int64_t ReadCounter() {
  LARGE_INTEGER count;
  count.QuadPart = 0;
  QueryPerformanceCounter(&count);
  return count.QuadPart;
}

}  // namespace

void TimerStart(IntervalTimer& timer) {
  timer = IntervalTimer{};
  LARGE_INTEGER frequency;
  frequency.QuadPart = 0;
  if (QueryPerformanceFrequency(&frequency)) {
    timer.ticksPerSecond = frequency.QuadPart;
    timer.startCount = ReadCounter();
    timer.usesCounter = 1;
    // Kept: rounded to single precision, as every reading is multiplied by it.
    timer.secondsPerTick = static_cast<float>(1.0 / static_cast<double>(timer.ticksPerSecond));
  } else {
    timer.usesCounter = 0;
    timer.startMillis = timeGetTime();
    timer.ticksPerSecond = kMillisPerSecond;
    timer.secondsPerTick = kSecondsPerMilli;
  }
}

double TimerElapsed(const IntervalTimer& timer) {
  if (timer.usesCounter) {
    const int64_t ticks = ReadCounter() - timer.startCount;
    return static_cast<double>(ticks) * static_cast<double>(timer.secondsPerTick);
  }
  // Unsigned 32-bit difference, so a wrap of the millisecond count between the start mark and
  // now still gives the true interval.
  const uint32_t millis = static_cast<uint32_t>(timeGetTime() - timer.startMillis);
  return static_cast<double>(millis) * static_cast<double>(timer.secondsPerTick);
}

void TimerRestart(IntervalTimer& timer) {
  if (timer.usesCounter) {
    timer.startCount = ReadCounter();
  } else {
    timer.startMillis = timeGetTime();
  }
}

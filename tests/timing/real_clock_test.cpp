// The interval timer on the platform's real clocks (SDL2's on Linux, the system's under
// Wine): the counter is found, readings grow, and a restart starts over.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "timing/interval_timer.h"

namespace {

void SleepMillis(int millis) { std::this_thread::sleep_for(std::chrono::milliseconds(millis)); }

TEST(RealClockTest, CounterIsAvailableAndReadingsFollowWallTime) {
  IntervalTimer timer{};
  TimerStart(timer);
  EXPECT_EQ(timer.usesCounter, 1);
  EXPECT_GT(timer.ticksPerSecond, 1000);
  const auto wallStart = std::chrono::steady_clock::now();
  SleepMillis(50);
  const double reading = TimerElapsed(timer);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  EXPECT_GE(reading, 0.045);
  EXPECT_LE(reading, wall + 0.01);
}

TEST(RealClockTest, RestartStartsTheReadingOver) {
  IntervalTimer timer{};
  TimerStart(timer);
  SleepMillis(30);
  const double before = TimerElapsed(timer);
  TimerRestart(timer);
  const double after = TimerElapsed(timer);
  EXPECT_GE(before, 0.025);
  EXPECT_GE(after, 0.0);
  EXPECT_LT(after, before);
}

TEST(RealClockTest, MillisecondClockAdvances) {
  const DWORD start = timeGetTime();
  SleepMillis(30);
  const DWORD elapsed = timeGetTime() - start;
  EXPECT_GE(elapsed, 25u);
  EXPECT_LT(elapsed, 5000u);
}

}  // namespace

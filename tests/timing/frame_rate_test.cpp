// The frame-rate arithmetic on scripted clocks, with no GL: the last frame's rate, the end of
// the averaging window on a reading above half a second, the second reading it divides by, the
// frame that ends a window counted in the next, and the order of the clock readings.
#include "timing/frame_rate.h"

#include <gtest/gtest.h>
#include <math.h>

#include "tests/support/scripted_clock.h"

namespace {

// Both timers started at 0 on the counter (at `frequency`) or on the millisecond clock, and
// the rates and count at their program-start values.
void StartTimers(bool counter, int64_t frequency) {
  ResetScriptedClock();
  scriptedClock.counterAvailable = counter;
  scriptedClock.frequency = frequency;
  TimerStart(frameTimer);
  TimerStart(windowTimer);
  ResetFrameRateState();
}

// The measuring one drawn frame does, in its order.
void MeasureOneFrame() {
  MeasureFrameRate();
  MeasureWindowRate();
  CountFrameInWindow();
}

double Seconds(int64_t ticks, const IntervalTimer& timer) {
  return static_cast<double>(ticks) * static_cast<double>(timer.secondsPerTick);
}

TEST(FrameRateTest, FrameRateIsOneOverTheIntervalSinceTheLastRestart) {
  StartTimers(true, kDefaultFrequency);
  scriptedClock.counter = kDefaultFrequency / 10;
  MeasureFrameRate();
  EXPECT_EQ(frameRate, static_cast<float>(1.0 / Seconds(kDefaultFrequency / 10, frameTimer)));
  EXPECT_EQ(frameTimer.startCount, kDefaultFrequency / 10);

  scriptedClock.counter += kDefaultFrequency / 50;
  MeasureFrameRate();
  EXPECT_EQ(frameRate, static_cast<float>(1.0 / Seconds(kDefaultFrequency / 50, frameTimer)));
}

TEST(FrameRateTest, ZeroIntervalGivesAnInfiniteRate) {
  for (bool counter : {true, false}) {
    SCOPED_TRACE(counter ? "counter" : "millisecond clock");
    StartTimers(counter, kDefaultFrequency);
    MeasureFrameRate();  // no tick and no millisecond has passed
    EXPECT_TRUE(isinf(frameRate) && frameRate > 0) << frameRate;
  }
}

struct WindowCase {
  const char* name;
  bool counter;
  int64_t frequency;  // of the counter
  int64_t elapsed;    // ticks or milliseconds from the start to the frame
  bool ends;
};

TEST(FrameRateTest, WindowEndsOnlyOnAReadingAboveHalfASecond) {
  const WindowCase cases[] = {
      {"0.5 s exactly on the counter", true, 1 << 20, 1 << 19, false},
      {"one tick past 0.5 s", true, 1 << 20, (1 << 19) + 1, true},
      {"499 ms", false, 0, 499, false},
      {"500 ms, which reads as 0.50000002 s", false, 0, 500, true},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    StartTimers(c.counter, c.frequency);
    framesInWindow = 4;
    scriptedClock.counter = c.elapsed;
    scriptedClock.millis = static_cast<uint32_t>(c.elapsed);
    EXPECT_EQ(MeasureWindowRate(), c.ends);

    const float expectedRate =
        c.ends ? static_cast<float>(4.0 / Seconds(c.elapsed, windowTimer)) : 0.0f;
    EXPECT_EQ(windowRate, expectedRate);
    EXPECT_EQ(framesInWindow, c.ends ? 0.0f : 4.0f);
    const int64_t mark = c.counter ? windowTimer.startCount : windowTimer.startMillis;
    EXPECT_EQ(mark, c.ends ? c.elapsed : 0) << "start mark of the window timer";
  }
}

TEST(FrameRateTest, ReadingsComeInTheFramesOrderAndTheWindowDividesByASecondReading) {
  const int64_t frequency = 1 << 20, step = 1 << 18;  // each counter read moves 0.25 s on
  StartTimers(true, frequency);
  framesInWindow = 4;
  scriptedClock.counterStep = step;
  scriptedClock.counter = 1;
  const int readsBefore = scriptedClock.counterReads;
  // Reads in order: frame reading, frame restart, window test (1 + 2 steps: just past 0.5 s),
  // the window reading that is divided by, window restart.
  MeasureOneFrame();
  EXPECT_EQ(frameRate, static_cast<float>(1.0 / Seconds(1, frameTimer)));
  EXPECT_EQ(frameTimer.startCount, 1 + step);
  EXPECT_EQ(windowRate, static_cast<float>(4.0 / Seconds(1 + 3 * step, windowTimer)));
  EXPECT_EQ(windowTimer.startCount, 1 + 4 * step);
  EXPECT_EQ(scriptedClock.counterReads - readsBefore, 5);
}

TEST(FrameRateTest, FrameThatEndsAWindowIsCountedInTheNext) {
  StartTimers(true, kDefaultFrequency);
  const int64_t frameTicks = kDefaultFrequency * 6 / 100;  // 60 ms a frame
  const float frameExpected = static_cast<float>(1.0 / Seconds(frameTicks, frameTimer));
  const float firstWindow = static_cast<float>(8.0 / Seconds(9 * frameTicks, windowTimer));
  const float secondWindow = static_cast<float>(9.0 / Seconds(9 * frameTicks, windowTimer));
  for (int frame = 1; frame <= 18; ++frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    scriptedClock.counter = frame * frameTicks;
    MeasureOneFrame();
    EXPECT_EQ(frameRate, frameExpected);
    // Frames 1 to 8 fill the first window; frame 9, at 0.54 s, ends it and opens the second
    // with itself, which frame 18 ends.
    const float expectedRate = frame < 9 ? 0.0f : frame < 18 ? firstWindow : secondWindow;
    EXPECT_EQ(windowRate, expectedRate);
    EXPECT_EQ(framesInWindow, static_cast<float>(frame < 9 ? frame : frame < 18 ? frame - 8 : 1));
  }
}

TEST(FrameRateTest, RestartedTimersKeepTheRatesAndTheCount) {
  // As after an F1 switch: both timers start again, the rates and the frames counted stay.
  StartTimers(true, kDefaultFrequency);
  for (int frame = 1; frame <= 3; ++frame) {
    scriptedClock.counter = frame * kDefaultFrequency / 10;
    MeasureOneFrame();
  }
  windowRate = 42.0f;
  scriptedClock.counter = 0;
  TimerStart(frameTimer);
  TimerStart(windowTimer);
  scriptedClock.counter = kDefaultFrequency * 3 / 10;  // 0.3 s: the window goes on
  MeasureOneFrame();
  EXPECT_EQ(windowRate, 42.0f);
  EXPECT_EQ(framesInWindow, 4.0f);
  scriptedClock.counter = kDefaultFrequency * 6 / 10;  // 0.6 s: 4 frames end it
  MeasureOneFrame();
  EXPECT_EQ(windowRate, static_cast<float>(4.0 / Seconds(kDefaultFrequency * 6 / 10, windowTimer)));
}

}  // namespace

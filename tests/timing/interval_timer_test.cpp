// The interval timer on scripted clocks: the clock choice, the tick length, readings at the
// 0.5 s boundary on the millisecond clock, the wrap of the millisecond count, restart and start.
#include "timing/interval_timer.h"

#include <gtest/gtest.h>

#include "tests/support/scripted_clock.h"

namespace {

class IntervalTimerTest : public ::testing::Test {
 protected:
  // The scripted clock is shared by the tests, so values and read counts left by one would
  // otherwise reach the next. It runs once per test; tests that loop or change scenario midway
  // reset the clock themselves.
  void SetUp() override { ResetScriptedClock(); }
  IntervalTimer timer{};
};

TEST_F(IntervalTimerTest, StartOnCounterTakesFrequencyAndStartMark) {
  scriptedClock.frequency = 3579545;
  scriptedClock.counter = 123456789;
  scriptedClock.millis = 777;
  TimerStart(timer);
  EXPECT_EQ(timer.usesCounter, 1);
  EXPECT_EQ(timer.ticksPerSecond, 3579545);
  EXPECT_EQ(timer.startCount, 123456789);
  EXPECT_EQ(timer.startMillis, 0u);
  // The tick length is divided out in double and then rounded to float, so every reading carries
  // that rounding.
  EXPECT_EQ(timer.secondsPerTick, static_cast<float>(1.0 / 3579545.0));
  EXPECT_EQ(scriptedClock.millisReads, 0);
}

TEST_F(IntervalTimerTest, StartWithoutCounterFallsBackToMilliseconds) {
  scriptedClock.counterAvailable = false;
  // Not zero, so a start mark taken from the counter by mistake would show in startCount.
  scriptedClock.counter = 5000;
  scriptedClock.millis = 4242;
  TimerStart(timer);
  EXPECT_EQ(timer.usesCounter, 0);
  EXPECT_EQ(timer.ticksPerSecond, 1000);
  EXPECT_EQ(timer.secondsPerTick, 0.001f);
  EXPECT_EQ(timer.startMillis, 4242u);
  EXPECT_EQ(timer.startCount, 0);
  EXPECT_EQ(scriptedClock.counterReads, 0);
}

// From -10 to 20 is 30 ticks. Times the float nearest 1/3 that gives about 10.0000003, while a
// tick length held in double would give exactly 10, which the last check rules out.
TEST_F(IntervalTimerTest, CounterReadingIsTickDifferenceTimesFloatTickLength) {
  scriptedClock.frequency = 3;  // a tick length that single precision cannot hold exactly
  scriptedClock.counter = -10;
  TimerStart(timer);
  scriptedClock.counter = 20;
  EXPECT_EQ(TimerElapsed(timer), 30.0 * static_cast<double>(1.0f / 3.0f));
  EXPECT_NE(TimerElapsed(timer), 10.0);
}

TEST_F(IntervalTimerTest, ReadingRightAfterStartIsZeroUntilTheClockMoves) {
  for (bool counter : {true, false}) {
    SCOPED_TRACE(counter ? "performance counter" : "millisecond clock");
    ResetScriptedClock();
    scriptedClock.counterAvailable = counter;
    TimerStart(timer);
    EXPECT_EQ(TimerElapsed(timer), 0.0);
    // Both clocks move, so the same steps serve either choice; a single tick or millisecond must
    // already show.
    scriptedClock.counter += 1;
    scriptedClock.millis += 1;
    EXPECT_GT(TimerElapsed(timer), 0.0);
  }
}

// The counter difference is signed: 0 - 1000 gives -1000 ticks, not a huge positive interval as
// the unsigned millisecond count would.
TEST_F(IntervalTimerTest, CounterGoingBackwardsReadsNegative) {
  scriptedClock.counter = 1000;
  TimerStart(timer);
  scriptedClock.counter = 0;
  EXPECT_LT(TimerElapsed(timer), 0.0);
}

struct MillisCase {
  uint32_t start;
  uint32_t now;
  double seconds;  // expected reading: whole milliseconds times the float 0.001
  bool overHalfSecond;
};

// The millisecond difference is taken modulo 2^32: from 0xFFFFFF00 to 0x000000F4 is 256 + 244 =
// 500 ms. The float 0.001 lies slightly above 0.001, which is why 500 ms passes a "more than 0.5"
// test.
TEST_F(IntervalTimerTest, MillisecondReadingsAroundHalfASecondAndAcrossTheWrap) {
  const double kTick = static_cast<double>(0.001f);
  const MillisCase cases[] = {
      {1000, 1500, 500 * kTick, true},  // 0.50000002374872565 s: more than 0.5
      {1000, 1499, 499 * kTick, false},
      {0, 0, 0.0, false},
      {0xFFFFFF00u, 0x000000F4u, 500 * kTick, true},  // the 32-bit count wrapped
      {0xFFFFFFFFu, 0x00000000u, 1 * kTick, false},
      {5, 4, 4294967295.0 * kTick, true},  // a mark just ahead reads as almost 2^32 ms
  };
  for (const MillisCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "start " << c.start << " now " << c.now);
    ResetScriptedClock();
    scriptedClock.counterAvailable = false;
    scriptedClock.millis = c.start;
    TimerStart(timer);
    scriptedClock.millis = c.now;
    const double reading = TimerElapsed(timer);
    EXPECT_EQ(reading, c.seconds);
    EXPECT_EQ(reading > 0.5, c.overHalfSecond);
  }
  // Pins the product itself, since the table's expected values are built from the same kTick.
  EXPECT_EQ(500 * kTick, 0.50000002374872565);
}

TEST_F(IntervalTimerTest, RestartMovesTheMarkAndKeepsTheClock) {
  TimerStart(timer);
  scriptedClock.counter = 5000;
  scriptedClock.counterAvailable = false;  // must not be asked again
  TimerRestart(timer);
  EXPECT_EQ(timer.usesCounter, 1);
  EXPECT_EQ(timer.startCount, 5000);
  EXPECT_EQ(timer.startMillis, 0u);
  scriptedClock.counter = 15000;
  // Counted from the new mark: 15000 - 5000 = 10000 ticks, about 0.001 s.
  EXPECT_EQ(TimerElapsed(timer), 10000.0 * static_cast<double>(1e-7f));

  // The opposite case: a timer started on milliseconds stays on them though the counter has since
  // become available.
  ResetScriptedClock();
  scriptedClock.counterAvailable = false;
  TimerStart(timer);
  scriptedClock.counterAvailable = true;
  scriptedClock.millis = 250;
  TimerRestart(timer);
  EXPECT_EQ(timer.usesCounter, 0);
  EXPECT_EQ(timer.startMillis, 250u);
  EXPECT_EQ(timer.startCount, 0);
  EXPECT_EQ(scriptedClock.counterReads, 0);
}

// Unlike a restart, a start asks again which clock is available, in both directions, and clears
// the mark of the clock not chosen.
TEST_F(IntervalTimerTest, StartAgainChoosesTheClockAfresh) {
  scriptedClock.counterAvailable = false;
  scriptedClock.millis = 900;
  TimerStart(timer);
  scriptedClock.counterAvailable = true;
  scriptedClock.counter = 77;
  TimerStart(timer);
  EXPECT_EQ(timer.usesCounter, 1);
  EXPECT_EQ(timer.startCount, 77);
  EXPECT_EQ(timer.startMillis, 0u);  // the old mark is discarded

  scriptedClock.counterAvailable = false;
  TimerStart(timer);
  EXPECT_EQ(timer.usesCounter, 0);
  EXPECT_EQ(timer.startCount, 0);
  // The millisecond clock still stands at 900, so this mark was read anew after the second start
  // had zeroed it.
  EXPECT_EQ(timer.startMillis, 900u);
}

TEST_F(IntervalTimerTest, ReadingChangesNothingInTheTimer) {
  // Each counter read moves the clock on 10 ticks, so the two readings are 10 and 20 ticks. If
  // reading also moved the mark, both would be 10 and the comparison would fail.
  scriptedClock.counterStep = 10;
  TimerStart(timer);
  const IntervalTimer before = timer;
  const double first = TimerElapsed(timer);
  const double second = TimerElapsed(timer);
  EXPECT_LT(first, second);  // the clock is read anew at every call
  EXPECT_EQ(timer.startCount, before.startCount);
  EXPECT_EQ(timer.secondsPerTick, before.secondsPerTick);
}

}  // namespace

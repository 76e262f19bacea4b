// The frame-rate arithmetic: the last frame's rate and the averaging window's rate, each a
// count of frames over a reading of its interval timer, computed in double precision and kept
// in single precision.
#include "timing/frame_rate.h"

float frameRate;
float windowRate;
// Kept: a float count, as designed; it stays exact for any window a real frame rate fills.
float framesInWindow;

void ResetFrameRateState() {
  frameRate = 0.0f;
  windowRate = 0.0f;
  framesInWindow = 0.0f;
}

namespace {

const double kWindowSeconds = 0.5;  // an averaging window ends once it is longer than this

}  // namespace

void MeasureFrameRate() {
  // Kept: the division is not guarded; a zero reading on the millisecond clock gives infinity.
  frameRate = static_cast<float>(1.0 / TimerElapsed(frameTimer));
  TimerRestart(frameTimer);
}

bool MeasureWindowRate() {
  if (TimerElapsed(windowTimer) <= kWindowSeconds) return false;
  // Kept: the window ends on one reading and is divided by a second, later one.
  const double seconds = TimerElapsed(windowTimer);
  windowRate = static_cast<float>(static_cast<double>(framesInWindow) / seconds);
  TimerRestart(windowTimer);
  framesInWindow = 0.0f;
  return true;
}

void CountFrameInWindow() { framesInWindow += 1.0f; }

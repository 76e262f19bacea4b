// The measurements behind the two readouts: the rate of the last frame on frameTimer, and the
// rate of the last averaging window of more than half a second on windowTimer. Each reads its
// timer's clock (interval_timer) and keeps the rate here; frame drawing prints what it leaves.
#pragma once

#include "timing/interval_timer.h"

extern float frameRate;       // frames per second of the last frame
extern float windowRate;      // frames per second over the last finished averaging window
extern float framesInWindow;  // frames counted in the current averaging window

// The three back to their start values, 0.
void ResetFrameRateState();

// frameRate = 1 over the interval since the previous frame's restart; then restarts frameTimer.
// A zero interval gives an infinite rate.
void MeasureFrameRate();

// Once windowTimer reads more than half a second, windowRate = framesInWindow over a second
// reading, windowTimer restarts and the count starts again from 0. True when a window ended.
bool MeasureWindowRate();

// Counts a drawn frame in the current averaging window.
void CountFrameInWindow();

// Drawing one frame: the spinning textured cube, the two frame-rate readouts and, while H is
// held, the help panel. Called by the main loop on every idle pass while the window is active,
// after BeginFrames made the window's context ready.
#pragma once

#include <stdint.h>

struct SpinAngles {
  float x, y, z;  // degrees about the x, y and z axes
};

// The two readouts on the text grid (glyphs.h), one source for the program, its tests and the
// benchmarks: each label from kLabelColumn and its value from kRateColumn, the last frame's
// rate on kFrameRateRow and the averaging window's on kWindowRateRow, printed in that order.
constexpr int kLabelColumn = 0;
constexpr int kRateColumn = 27;
constexpr int kFrameRateRow = 0;
constexpr int kWindowRateRow = 1;
constexpr char kFrameLabel[] = "Actual FPS every frame:";
constexpr char kWindowLabel[] = "Actual FPS every 500 ms:";

// The virtual-key code of H, which shows the help panel while it is down (the code of a letter
// key is its capital's character code).
constexpr int kHelpKey = 'H';

extern SpinAngles spinAngles;  // the cube's rotation, degrees, each within [0, 360)
extern char rateText[20];      // the last formatted rate; serves both readouts

// Both back to their start values: the angles 0, the text empty.
void ResetFrameState();

// Makes the current context ready for the first frame, as every opening of the render window
// (and the benchmark frame) does after ResizeView: the render state and font sheet
// (InitRenderState), the glyph lists, then both timers started. False when the render state
// could not be set up; the lists are then not built.
bool BeginFrames();

// Draws the frame and measures the rates (timing/frame_rate). keyDownTable is the window
// procedure's keyboard state, one flag per virtual-key code; H down shows the help panel.
void DrawFrame(const uint8_t* keyDownTable);

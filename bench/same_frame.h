// The demo's frame without the program around it, for the benchmark loops (same_work.cpp,
// switch_anchor.cpp): the GL calls of one frame of the demo (the cube textured with the sheet,
// then the two readouts through the 256 glyph lists) and nothing else. The same sheet
// (data/font.bmp, by the program's decoder), the same texts (FormatSignificant with three
// digits), the same angle steps kept within a full turn, as the demo does them. Kept apart from
// render/ on purpose: the yardstick the demo's frame is measured against would otherwise slow
// down with any work added to that frame, and the ratio could not show it.
#pragma once

#include <GL/gl.h>
#include <SDL2/SDL.h>

// The demo's frame state: its angles, rates, frame count and text buffer, and the counter
// readings of its two timers, with the seconds per tick held as a float, as its timer does.
struct FrameState {
  float spin[3];         // degrees about x, y, z
  float frameRate;       // frames per second, last frame
  float windowRate;      // frames per second, last window of more than 0.5 s
  float framesInWindow;  // frames counted in the current window
  char rateText[20];
  Uint64 frameStart;
  Uint64 windowStart;
  float secondsPerTick;
};

// In the current context: the sheet read and uploaded as the demo's font texture; false, with
// the reason on stderr, when it cannot be read.
bool LoadSheet(GLuint* texture);
// The demo's view and fixed render state for a width x height drawable.
void SetViewAndState(int width, int height);
// The glyph lists over the sheet; returns the first.
GLuint BuildLists(GLuint texture);
void DeleteLists(GLuint base);
// Starts both timers of the frame state now, as the demo starts them at every opening.
void StartFrameState(FrameState* state);
// One frame: clears, draws the cube and the two readouts, advances the count and the angles.
void DrawSameFrame(GLuint base, GLuint texture, FrameState* state);

// The demo's frame without the program around it, for the benchmark loops: the same GL calls
// as one frame of the demo (the textured cube, then the four readout texts through 256 glyph
// lists built the same way). Used by same_work.cpp and switch_anchor.cpp.
#pragma once

#include <GL/gl.h>
#include <SDL2/SDL.h>

// What one GL context holds for the frame, and the frame's two clocks.
struct SameFrame {
  GLuint texture;
  GLuint listBase;
  Uint64 frameStart;   // performance-counter ticks
  Uint64 windowStart;  // performance-counter ticks
};

// In the current context: the view and fixed state for width x height, the font sheet read
// from data/font.bmp when it is an uncompressed 24-bit BMP (else a sheet of the same size made
// here: the texel values do not change the work), its texture, the lists; the clocks start.
void ReadySameFrame(int width, int height, SameFrame* frame);
// Draws one frame; the rates and spin angles carry on from frame to frame and context to context.
void DrawSameFrame(SameFrame* frame);
// Deletes the lists; the texture dies with the context.
void ReleaseSameFrame(const SameFrame& frame);

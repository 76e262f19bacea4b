// Drawing one frame: the spinning textured cube, the two frame-rate readouts and, while H is
// held, the help panel. Called by the main loop on every idle pass while the window is active.
#pragma once

#include <stdint.h>

struct SpinAngles {
  float x, y, z;  // degrees about the x, y and z axes
};

extern SpinAngles spinAngles;  // the cube's rotation, degrees, each within [0, 360)
extern float frameRate;        // frames per second of the last frame
extern float windowRate;       // frames per second over the last finished averaging window
extern float framesInWindow;   // frames counted in the current averaging window
extern char rateText[20];      // the last formatted rate; serves both readouts

// Keyboard state by virtual-key code, 1 while the key is down. Written by the window
// procedure, which defines it; read here for H.
extern uint8_t KeyDownTable[256];

void DrawFrame();

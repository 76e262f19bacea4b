// The demo's render state in an offscreen 800 x 600 context, for the frame benchmarks: the
// view, the fixed state and a 256 x 256 font sheet loaded by the program's own path, the glyph
// lists, and both timers on a scripted counter that moves on at every reading.
#pragma once

// False when the context or the font sheet could not be had.
bool OpenBenchFrame();
void CloseBenchFrame();

// Clears the colour and depth buffers, the work every frame does before it draws.
void ClearFrame();
// One DrawFrame with no key down, as the demo draws while nobody touches the keyboard.
void DrawBenchFrame();

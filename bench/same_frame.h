// The demo's frame without the program around it, for the benchmark loops (same_work.cpp,
// switch_anchor.cpp): the program's own render set-up and DrawFrame, no window procedure, message
// queue or WinMain. What the loops add to the frame is their plain SDL window and swap.
#pragma once

// Decodes the program's font sheet once and frees it; false, with the reader's text on stderr,
// when it cannot be read. Run before the first opening: the program's own loading tells of a
// failure in a message box, which would wait for an answer nobody gives a benchmark.
bool SheetReadable();
// In the current context of a width x height drawable, as OpenRenderWindow does it: the view,
// the font sheet and the fixed render state, the glyph lists, both timers started. False when
// the sheet could not be loaded.
bool OpenSameFrame(int width, int height);
// The glyph lists deleted, as CloseRenderWindow does; the texture goes with the context.
void CloseSameFrame();
// One frame: DrawFrame with every key up, as the demo draws while nobody touches the keyboard.
void DrawSameFrame();

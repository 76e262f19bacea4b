// Glyph display lists (one per cell of the 16 x 16 font sheet) and text printing on the
// 800 x 600 unit text grid: 11 units per column, 16 per row from the top.
#pragma once

#include "platform/win32.h"

extern GLuint glyphListBase;  // first of the 256 consecutive glyph lists; 0 before any

// Back to the start value, 0 (no list is deleted).
void ResetGlyphState();

// The text grid, in units of the 800 x 600 screen that PrintText stretches over the viewport.
constexpr int kColumnWidth = 11;    // also the pen advance of each glyph
constexpr int kRowHeight = 16;      // rows count down from the top
constexpr int kTopRowBottom = 584;  // y of the bottom edge of row 0

void BuildGlyphLists();
void DeleteGlyphLists();

// Prints the bytes of `text` at (column, row) in glyph set 0 (upper half of the sheet) or 1
// (lower half), blended over the frame with the sheet's black left transparent.
void PrintText(int column, int row, const char* text, int set);

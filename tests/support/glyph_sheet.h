// Test font sheets, uploaded straight as fontTexture or written as data/font.bmp, and reading
// printed text back off the screen.
#pragma once

#include <string>

#include "tests/support/offscreen_gl.h"

struct Tint {
  float r, g, b;  // the glColor3f in force when the text was printed
};

const Tint kWhite = {1.0f, 1.0f, 1.0f};

// Uploads the cell sheet (2 x 2 texels per cell, nearest filtering) as fontTexture, bound. Every
// cell has its own colour: red 16 * column + 8 and green 16 * row + 8 of the cell on the sheet;
// blue tells the four quadrants of a cell apart.
void UploadCellSheet();

// An offscreen width x height context as an opening leaves it for the frame: the view, 2D
// texturing and the depth test as the render state sets them, the cell sheet as fontTexture
// and the glyph lists built. False when no context could be had.
bool OpenFrameContext(int width, int height);

// Uploads a sheet of one texel per cell, `white` white and every other cell black.
void UploadSheetWithWhiteCell(int white);

// The colour that quadrant (right, bottom) of `cell` prints as under `tint` over black.
Rgb CellColour(int cell, bool right, bool bottom, Tint tint);

// True when each channel of `actual` is within 3 of `expected`.
bool NearColour(Rgb actual, Rgb expected);

// The bytes shown from (column, row) on in glyph set `set`, read on the 800 x 600 grid from
// the strip of each glyph that its neighbours do not overlap, up to the first column that
// shows the black background. A glyph that is not the colour its cell has under `tint`, or a
// cell outside the set, reads as '?'.
std::string ReadText(int column, int row, int set, Tint tint);

// Writes data/font.bmp under the working directory, over one that is there: a side x side
// mid-grey 24-bit BMP.
bool WriteFontSheetFile(int side);

// A new folder under /tmp, the working directory while the object lives; removed afterwards
// together with a data/font.bmp in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_, previous_;
};

// The 256 glyph display lists, one per cell of the 16 x 16 font sheet, and text printing on
// the 800 x 600 unit text grid. BuildGlyphLists and DeleteGlyphLists follow each rendering
// context; PrintText draws one text with a single glCallLists over its bytes.
#include "render/glyphs.h"

#include <string.h>

#include "render/font_texture.h"

GLuint glyphListBase = 0;

void ResetGlyphState() { glyphListBase = 0; }

namespace {

const GLsizei kGlyphCount = 256;
const int kCellsPerRow = 16;
const GLfloat kCellSpan = 0.0625f;  // one cell of the sheet in texture coordinates
const GLint kGlyphSize = 16;        // units of the text grid, square
const GLdouble kScreenWidth = 800;  // units of the text grid
const GLdouble kScreenHeight = 600;
const GLuint kFirstPrintedByte = 32;  // byte 32 (space) draws cell 0 of set 0
const GLuint kCellsPerSet = 128;

void CompileGlyphList(int cell) {
  const GLfloat left = static_cast<GLfloat>(cell % kCellsPerRow) * kCellSpan;
  const GLfloat top = 1.0f - static_cast<GLfloat>(cell / kCellsPerRow) * kCellSpan;
  const GLfloat right = left + kCellSpan;
  const GLfloat bottom = top - kCellSpan;
  glNewList(glyphListBase + static_cast<GLuint>(cell), GL_COMPILE);
  glBegin(GL_QUADS);
  glTexCoord2f(left, bottom);
  glVertex2i(0, 0);
  glTexCoord2f(right, bottom);
  glVertex2i(kGlyphSize, 0);
  glTexCoord2f(right, top);
  glVertex2i(kGlyphSize, kGlyphSize);
  glTexCoord2f(left, top);
  glVertex2i(0, kGlyphSize);
  glEnd();
  glTranslatef(static_cast<GLfloat>(kColumnWidth), 0.0f, 0.0f);
  glEndList();
}

}  // namespace

void BuildGlyphLists() {
  glyphListBase = glGenLists(kGlyphCount);
  // Bound before the first list is opened, so that no list records a binding of its own.
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  for (int cell = 0; cell < kGlyphCount; ++cell) CompileGlyphList(cell);
}

void DeleteGlyphLists() { glDeleteLists(glyphListBase, kGlyphCount); }

void PrintText(int column, int row, const char* text, int set) {
  // Kept: clamped from above only; a negative set names lists below the glyphs and draws nothing.
  if (set > 1) set = 1;

  // Source alpha is 1 (RGB sheet, colours without alpha), so each channel becomes
  // source + destination * (1 - source): the sheet's black leaves the frame as it was.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glDisable(GL_DEPTH_TEST);

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, kScreenWidth, 0, kScreenHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(static_cast<GLfloat>(kColumnWidth * column),
               static_cast<GLfloat>(kTopRowBottom - kRowHeight * row), 0.0f);

  // GL_BYTE reads bytes 128-255 as -128..-1. The base is taken modulo 2^32, so a
  // glyphListBase below 32 wraps and the sum in glCallLists wraps back onto the glyph lists.
  glListBase(glyphListBase - kFirstPrintedByte + kCellsPerSet * static_cast<GLuint>(set));
  glCallLists(static_cast<GLsizei>(strlen(text)), GL_BYTE, text);

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();  // drops the pen advances of the glyphs

  // Set, not restored: everything outside text printing draws with depth test on, blend off.
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

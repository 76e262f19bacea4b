// Glyph lists and text printing in an offscreen 800 x 600 context: where each byte's cell
// lands, what the blend leaves, and the state PrintText leaves behind.
#include "render/glyphs.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <string>

#include "render/font_texture.h"
#include "tests/support/glyph_sheet.h"
#include "tests/support/offscreen_gl.h"

namespace {

const int kWidth = 800, kHeight = 600;

// SetUp gives each test the 800 x 600 grid. A test that needs another size or other list names
// calls OpenGrid again, which replaces the context, the sheet and the lists.
class GlyphTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenGrid(kWidth, kHeight)); }
  void TearDown() override { CloseOffscreenGL(); }

  // A fresh context with the fixed state text relies on, the cell sheet and the glyph lists;
  // `reservedNames` list names are taken first, so the lists start above them.
  static bool OpenGrid(int width, int height, GLsizei reservedNames = 0) {
    if (!OpenOffscreenGL(width, height)) return false;
    glViewport(0, 0, width, height);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // In a fresh context these are the names 1 to 1000, so the glyph lists then start at 1001. The
    // reserved lists are empty, so calling one draws nothing.
    if (reservedNames > 0) glGenLists(reservedNames);
    // The sheet comes before the lists, since BuildGlyphLists is expected to leave fontTexture
    // bound.
    UploadCellSheet();
    BuildGlyphLists();
    return true;
  }
};

// An exact match with the black that OpenGrid clears to. It does not fit a test that clears to
// another colour.
bool IsBackground(Rgb p) { return p.r == 0 && p.g == 0 && p.b == 0; }

// Every pixel of the 16 x 16 quad at (column, row) shows its quadrant of `cell`, and the ring
// of pixels around it, where inside the screen, shows the background.
void ExpectCellAt(int cell, int column, int row) {
  // A column is 11 pixels wide and a row 16 high, with row 0 at the top: column 5, row 2 puts the
  // quad's lower left corner at (55, 552).
  const int left = 11 * column, bottom = 584 - 16 * row;
  int wrong = 0;
  for (int y = bottom - 1; y <= bottom + 16; ++y) {
    for (int x = left - 1; x <= left + 16; ++x) {
      // Quads may hang over the edge: column 72 covers x 792 to 807 and row 37 covers y -8 to 7,
      // and just the part on the screen is compared.
      if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
      const Rgb p = OffscreenPixel(x, y);
      const bool inside = x >= left && x < left + 16 && y >= bottom && y < bottom + 16;
      const bool ok = inside
                          ? NearColour(p, CellColour(cell, x - left >= 8, y - bottom < 8, kWhite))
                          : IsBackground(p);
      // Counting the mismatches limits the report to the first wrong pixel; a misplaced quad would
      // otherwise print hundreds of failures.
      if (!ok && wrong++ == 0) {
        ADD_FAILURE() << "cell " << cell << " at column " << column << " row " << row << ": pixel ("
                      << x << ", " << y << ") is " << int{p.r} << "," << int{p.g} << "," << int{p.b}
                      << (inside ? ", not the cell's colour" : ", not background");
      }
    }
  }
}

void ExpectNothingDrawn() {
  // A step of 4 cannot miss a glyph: a 16 x 16 quad wholly on the screen covers 16 of the sampled
  // pixels.
  for (int y = 0; y < kHeight; y += 4)
    for (int x = 0; x < kWidth; x += 4)
      if (!IsBackground(OffscreenPixel(x, y))) {
        ADD_FAILURE() << "expected an empty screen, pixel (" << x << ", " << y << ") is lit";
        return;
      }
}

// One byte printed alone in a given set, with the sheet cell it must show. Where `cell` is -1 the
// whole screen must stay black, so column and row only say where the text was sent.
struct ByteCase {
  unsigned char byte;
  int set;
  int cell;  // -1: no glyph list
  int column, row;
};

TEST_F(GlyphTest, EachByteDrawsItsCellAtItsGridPlace) {
  // The cell is byte - 32 + 128 * set, with the byte taken as signed and sets above 1 acting as
  // set 1. So 'A' in set 1 is 65 - 32 + 128 = 161, 0xC1 in set 1 is -63 - 32 + 128 = 33, and 159
  // in set 1 is -97 - 32 + 128 = -1, which has no list.
  const ByteCase cases[] = {
      {' ', 0, 0, 0, 0},      {'A', 0, 33, 5, 2},        {'~', 0, 94, 71, 36}, {127, 0, 95, 72, 0},
      {1, 0, -1, 3, 3},       {31, 0, -1, 3, 3},         {128, 0, -1, 3, 3},   {160, 0, -1, 3, 3},
      {255, 0, -1, 3, 3},     {1, 1, 97, 10, 10},        {31, 1, 127, 0, 37},  {' ', 1, 128, 20, 5},
      {'A', 1, 161, 1, 1},    {127, 1, 223, 30, 20},     {128, 1, -1, 3, 3},   {159, 1, -1, 3, 3},
      {160, 1, 0, 40, 30},    {0xC1, 1, 33, 2, 2},       {255, 1, 95, 60, 1},  {'A', 2, 161, 4, 4},
      {'A', 1000, 161, 4, 4}, {'A', INT_MAX, 161, 4, 4}, {'A', -1, -1, 3, 3},  {127, -1, -1, 3, 3},
      {255, -2, -1, 3, 3},    {'A', INT_MIN, 33, 4, 4},  // 128 * set is taken modulo 2^32, as for
                                                         // set 0
  };
  // A fresh context gives the lists the names from 1 on, so the list base wraps below 0;
  // with 1000 names taken first it does not.
  for (GLsizei reserved : {0, 1000}) {
    for (const ByteCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << "byte " << int{c.byte} << " set " << c.set
                                        << ", names reserved before the lists " << reserved);
      // Every case starts on a new, cleared screen, because both checks below take any leftover
      // pixel for a failure.
      ASSERT_TRUE(OpenGrid(kWidth, kHeight, reserved));
      EXPECT_EQ(glyphListBase, static_cast<GLuint>(reserved + 1));
      const char text[2] = {static_cast<char>(c.byte), '\0'};
      PrintText(c.column, c.row, text, c.set);
      if (c.cell < 0) {
        ExpectNothingDrawn();
      } else {
        ExpectCellAt(c.cell, c.column, c.row);
      }
    }
  }
}

TEST_F(GlyphTest, TextAdvancesOneColumnPerGlyphAndBytesWithoutGlyphTakeNoRoom) {
  // The literal is split because a hex escape takes every hex digit after it: "\x90C" would be
  // read as one escape. Bytes 1 and 0x90 fall below cell 0 in set 0, so C must land in column 4,
  // right after B.
  PrintText(2, 5,
            "AB\x01\x90"
            "C",
            0);
  EXPECT_EQ(ReadText(2, 5, 0, kWhite), "ABC");
  EXPECT_TRUE(IsBackground(OffscreenPixel(21, 584 - 16 * 5 + 8)));          // left of column 2
  // The C starts at x 44 and its quad is 16 wide, 5 more than the advance, so x 60 is the first
  // pixel beyond it.
  EXPECT_TRUE(IsBackground(OffscreenPixel(11 * 5 + 5, 584 - 16 * 5 + 8)));  // after the C
}

TEST_F(GlyphTest, GridStretchesOverAViewportOfAnotherSize) {
  ASSERT_TRUE(OpenGrid(400, 300));
  PrintText(2, 0, "A", 0);  // the quad x 22..38, y 584..600 of the grid: 11..19, 292..300
  const Rgb inside = OffscreenPixel(13, 297);  // grid (26, 594): upper left quadrant
  EXPECT_TRUE(NearColour(inside, CellColour(33, false, false, kWhite)))
      << int{inside.r} << "," << int{inside.g} << "," << int{inside.b};
  EXPECT_TRUE(IsBackground(OffscreenPixel(20, 296)));
  EXPECT_TRUE(IsBackground(OffscreenPixel(15, 291)));
}

// The expected value follows from the tint as source colour: red 0.9 over 0.5 gives 0.9 + 0.5 *
// 0.1 = 0.95. A black source adds nothing and keeps the whole background.
struct BlendCase {
  const char* name;
  Tint tint;
  float background[3];
  bool whiteCell;
  float expected[3];  // source + destination * (1 - source), per channel
};

TEST_F(GlyphTest, BlackOfTheSheetIsTransparentAndWhiteTakesTheTint) {
  const BlendCase cases[] = {
      {"white under the credits tint",
       {0.9f, 0.9f, 1.0f},
       {0.5f, 0.25f, 0.75f},
       true,
       {0.95f, 0.925f, 1.0f}},
      {"white under white", kWhite, {0.5f, 0.25f, 0.75f}, true, {1.0f, 1.0f, 1.0f}},
      {"black under white", kWhite, {0.5f, 0.25f, 0.75f}, false, {0.5f, 0.25f, 0.75f}},
      {"white under a tint on black", {0.2f, 0.6f, 0.4f}, {0, 0, 0}, true, {0.2f, 0.6f, 0.4f}},
  };
  const int white = 'W' - 32;
  for (const BlendCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Deletes the sheet of SetUp or of the previous case while fontTexture still holds its name.
    glDeleteTextures(1, &fontTexture);
    UploadSheetWithWhiteCell(white);
    glClearColor(c.background[0], c.background[1], c.background[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // PrintText has no tint parameter; the current GL colour is what tints the glyphs.
    glColor3f(c.tint.r, c.tint.g, c.tint.b);
    // The black cell after the white one overlaps its last 5 units and must not cover them.
    PrintText(4, 4, c.whiteCell ? "WK" : "KK", 0);
    const int y = 584 - 16 * 4 + 8;
    // x 57 lies in the overlap: the first quad covers 44 to 59 and the second starts at 55. x 46
    // belongs to the first glyph alone.
    for (int x : {44 + 2, 44 + 13}) {
      const Rgb p = OffscreenPixel(x, y);
      SCOPED_TRACE(::testing::Message() << "x " << x);
      EXPECT_NEAR(p.r, c.expected[0] * 255, 2);
      EXPECT_NEAR(p.g, c.expected[1] * 255, 2);
      EXPECT_NEAR(p.b, c.expected[2] * 255, 2);
    }
  }
}

struct StateCase {
  bool depthBefore, blendBefore;
  GLenum modeBefore;
  const char* text;
};

// Neither matrix is the identity, so text code that resets a matrix instead of restoring it is
// noticed.
void LoadKnownMatrices() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-1, 1, -0.75, 0.75, 0.5, 50);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(1, 2, -3);
  glRotatef(30, 0, 1, 0);
}

// Exact equality holds for a matrix that was saved and restored; one rebuilt by inverse transforms
// could differ by rounding.
void ExpectMatrix(GLenum which, const GLfloat (&expected)[16]) {
  GLfloat actual[16];
  glGetFloatv(which, actual);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(actual[i], expected[i]) << "element " << i;
}

TEST_F(GlyphTest, LeavesDepthOnBlendOffModelViewCurrentAndMatricesAsTheyWere) {
  // The empty string is a case of its own: the state afterwards must be the same even when no
  // glyph is drawn.
  const StateCase cases[] = {
      {false, false, GL_MODELVIEW, "Hi"}, {true, true, GL_MODELVIEW, "Hi"},
      {false, true, GL_PROJECTION, "Hi"}, {true, false, GL_TEXTURE, "Hi"},
      {false, true, GL_MODELVIEW, ""},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "depth " << c.depthBefore << " blend " << c.blendBefore
                                      << " mode " << c.modeBefore << " text \"" << c.text << "\"");
    LoadKnownMatrices();
    GLfloat projection[16], modelView[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    if (c.depthBefore)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    if (c.blendBefore)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    // The blend function and the binding start at values other than those expected afterwards, so
    // the checks below fail if PrintText does not set them.
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Set last, because LoadKnownMatrices leaves GL_MODELVIEW current.
    glMatrixMode(c.modeBefore);

    PrintText(3, 3, c.text, 0);

    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint mode = 0, source = 0, destination = 0, bound = 0, modelDepth = 0, projDepth = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelDepth);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projDepth);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_EQ(source, GL_SRC_ALPHA);  // the blend function and the binding stay as set
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_COLOR);
    EXPECT_EQ(bound, static_cast<GLint>(fontTexture));
    // Depth 1 is an unused stack; a push without its pop would leave 2.
    EXPECT_EQ(modelDepth, 1);
    EXPECT_EQ(projDepth, 1);
    ExpectMatrix(GL_PROJECTION_MATRIX, projection);
    ExpectMatrix(GL_MODELVIEW_MATRIX, modelView);
  }
}

TEST_F(GlyphTest, TextLiesOverWhatTheFrameDrewNearer) {
  // A quad at the near plane fills the depth buffer; text must show through the depth test.
  glDisable(GL_TEXTURE_2D);
  // Black, so that the quad changes only the depth and ExpectCellAt still finds its background
  // around the glyph.
  glColor3f(0, 0, 0);
  glBegin(GL_QUADS);
  // The matrices are still the identity, so z -0.9 becomes depth 0.05, close to the near end of
  // the 0 to 1 range.
  glVertex3f(-1, -1, -0.9f);
  glVertex3f(1, -1, -0.9f);
  glVertex3f(1, 1, -0.9f);
  glVertex3f(-1, 1, -0.9f);
  glEnd();
  glEnable(GL_TEXTURE_2D);
  // White again, as ExpectCellAt compares with untinted cell colours.
  glColor3f(1, 1, 1);
  PrintText(1, 1, "A", 0);
  ExpectCellAt(33, 1, 1);
}

TEST_F(GlyphTest, GlyphListDrawsWithTheCallersTextureAndColourAndAdvancesThePen) {
  glMatrixMode(GL_PROJECTION);
  // Multiplies onto the identity of the fresh context, making one unit one pixel.
  glOrtho(0, kWidth, 0, kHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glDisable(GL_TEXTURE_2D);
  glColor3f(0, 1, 0);
  glCallList(glyphListBase + 33);
  GLfloat m[16];
  // Matrices are stored by column, so elements 12 and 13 are the x and y translation: the list
  // moves the pen 11 right and leaves its height.
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  EXPECT_EQ(m[12], 11.0f);
  EXPECT_EQ(m[13], 0.0f);
  const Rgb p = OffscreenPixel(8, 8);
  EXPECT_EQ(int{p.r}, 0);
  EXPECT_EQ(int{p.g}, 255);
  EXPECT_EQ(int{p.b}, 0);
  // The quad covers 0 to 15 both ways, so 16 is the first pixel outside it.
  EXPECT_TRUE(IsBackground(OffscreenPixel(8, 16)));
  EXPECT_TRUE(IsBackground(OffscreenPixel(16, 8)));
}

TEST_F(GlyphTest, BuildLeavesTheSheetBoundAndDeleteFreesAllNamesKeepingTheBase) {
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(fontTexture));
  const GLuint base = glyphListBase;
  EXPECT_FALSE(glIsList(base - 1));
  EXPECT_TRUE(glIsList(base));
  EXPECT_TRUE(glIsList(base + 255));
  EXPECT_FALSE(glIsList(base + 256));
  // Must follow the glIsList check above, since it creates the very name checked there. Getting
  // base + 256 shows that the build took no further list names.
  EXPECT_EQ(glGenLists(1), base + 256);

  DeleteGlyphLists();
  EXPECT_EQ(glyphListBase, base);
  for (GLuint i = 0; i < 256; ++i) EXPECT_FALSE(glIsList(base + i)) << "list " << base + i;
  DeleteGlyphLists();  // again, with no lists left: harmless
  // The kept base still leads 'A' to name base + 33, and OpenGL ignores a call to a list that does
  // not exist.
  PrintText(0, 0, "A", 0);
  ExpectNothingDrawn();
}

}  // namespace

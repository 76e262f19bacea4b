// The benchmark frame's parts, in the demo's order (what it is for: same_frame.h): the sheet,
// the view and state, the glyph lists and text printing, the cube and the two rate readouts.
#include "bench/same_frame.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "render/dib_file.h"
#include "timing/number_text.h"

namespace {

const char kSheetPath[] = "data/font.bmp";
const GLsizei kGlyphCount = 256;  // one list a cell of the 16 x 16 sheet

// The text grid: 800 x 600 units, 11 per column, 16 per row from the top.
const int kGridWidth = 800;
const int kGridHeight = 600;
const int kColumnWidth = 11;  // also each glyph's pen advance
const int kRowHeight = 16;
const int kTopRowBottom = 584;  // y of the bottom edge of row 0
const int kGlyphSize = 16;      // units on a side of a glyph quad
const int kCellsPerRow = 16;
const GLfloat kCellSpan = 0.0625f;    // one cell of the sheet in texture coordinates
const GLuint kFirstPrintedByte = 32;  // byte 32 draws cell 0

const int kRateColumn = 27;  // where both values start
const int kRateDigits = 3;
const double kWindowSeconds = 0.5;  // an averaging window ends once it is longer than this
const char kFrameLabel[] = "Actual FPS every frame:";
const char kWindowLabel[] = "Actual FPS every 500 ms:";

const double kFieldOfView = 45.0;  // degrees, vertical
const float kNearPlane = 0.1f;     // a float, as the demo's view holds it
const double kFarPlane = 100.0;
const GLfloat kCubeDistance = 5.0f;
const float kStepX = 0.2f;  // degrees per frame
const float kStepY = 0.3f;
const float kStepZ = 0.4f;
const float kFullTurn = 360.0f;

// The linear minifying filter is needed because GL's default one expects mipmaps, and only level 0
// is uploaded. Internal format 3 stores red, green and blue but no alpha.
GLuint UploadSheet(const ImageRGB& image) {
  GLuint texture;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
               image.pixels);
  return texture;
}

// Cells count from the sheet's top left while t grows upwards, so top is measured down from 1.
// Cell 33 is column 1 of row 2: left 0.0625, top 0.875, bottom edge 0.8125.
void CompileGlyphList(GLuint base, int cell) {
  const GLfloat left = static_cast<GLfloat>(cell % kCellsPerRow) * kCellSpan;
  const GLfloat top = 1.0f - static_cast<GLfloat>(cell / kCellsPerRow) * kCellSpan;
  glNewList(base + static_cast<GLuint>(cell), GL_COMPILE);
  glBegin(GL_QUADS);
  glTexCoord2f(left, top - kCellSpan);
  glVertex2i(0, 0);
  glTexCoord2f(left + kCellSpan, top - kCellSpan);
  glVertex2i(kGlyphSize, 0);
  glTexCoord2f(left + kCellSpan, top);
  glVertex2i(kGlyphSize, kGlyphSize);
  glTexCoord2f(left, top);
  glVertex2i(0, kGlyphSize);
  glEnd();
  // Recorded in the list, so each glyph moves the origin for the next one and glCallLists lays out
  // a whole string. The 16-unit quads overlap by 5 units at this 11-unit advance.
  glTranslatef(static_cast<GLfloat>(kColumnWidth), 0.0f, 0.0f);
  glEndList();
}

void Print(GLuint base, GLuint texture, int column, int row, const char* text) {
  // With no alpha in the sheet and an opaque current colour, source alpha is 1, so the result is
  // source + background * (1 - source). Black texels leave the background as it was, and
  // overlapping quads do not erase each other.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  // The grid is stretched over the whole viewport, so text keeps its relative place at any
  // drawable size.
  glOrtho(0, kGridWidth, 0, kGridHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // Column 27 of row 1 starts at x = 297, y = 568.
  glTranslatef(static_cast<GLfloat>(kColumnWidth * column),
               static_cast<GLfloat>(kTopRowBottom - kRowHeight * row), 0.0f);
  // GL adds each byte to this base, so 'A' (65) calls list base + 33. GL_BYTE is signed: the text
  // must stay within bytes 32 to 127.
  glListBase(base - kFirstPrintedByte);
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_BYTE, text);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  // Modelview has to be the current matrix again on return, since DrawCube loads its transform
  // without choosing a mode.
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

struct CubeVertex {
  float x, y, z, s, t;
};
// Four corners for each of six faces; corners are repeated because their texture coordinates
// differ from face to face.
const CubeVertex kCube[24] = {
    {-1, -1, 1, 0, 0},  {1, -1, 1, 1, 0},  {1, 1, 1, 1, 1},  {-1, 1, 1, 0, 1},
    {-1, -1, -1, 1, 0}, {-1, 1, -1, 1, 1}, {1, 1, -1, 0, 1}, {1, -1, -1, 0, 0},
    {-1, 1, -1, 0, 1},  {-1, 1, 1, 0, 0},  {1, 1, 1, 1, 0},  {1, 1, -1, 1, 1},
    {-1, -1, -1, 1, 1}, {1, -1, -1, 0, 1}, {1, -1, 1, 0, 0}, {-1, -1, 1, 1, 0},
    {1, -1, -1, 1, 0},  {1, 1, -1, 1, 1},  {1, 1, 1, 0, 1},  {1, -1, 1, 0, 0},
    {-1, -1, -1, 0, 0}, {-1, -1, 1, 1, 0}, {-1, 1, 1, 1, 1}, {-1, 1, -1, 0, 1},
};

// Subtracts in whole ticks before converting, so a large counter value costs no precision.
double Elapsed(const FrameState& state, Uint64 start) {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) *
         static_cast<double>(state.secondsPerTick);
}

// Rebuilds the transform from the absolute angles every frame. A vertex is turned about z, then y,
// then x, and only then moved away from the eye.
void DrawCube(GLuint texture, const float spin[3]) {
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -kCubeDistance);
  glRotatef(spin[0], 1.0f, 0.0f, 0.0f);
  glRotatef(spin[1], 0.0f, 1.0f, 0.0f);
  glRotatef(spin[2], 0.0f, 0.0f, 1.0f);
  // White leaves the texture's colours unchanged, and stays current for the text printed
  // afterwards.
  glColor3f(1.0f, 1.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  for (const CubeVertex& vertex : kCube) {
    glTexCoord2f(vertex.s, vertex.t);
    glVertex3f(vertex.x, vertex.y, vertex.z);
  }
  glEnd();
}

void PrintRate(GLuint base, GLuint texture, int row, const char* label, float rate, char* text) {
  FormatSignificant(static_cast<double>(rate), kRateDigits, text);
  Print(base, texture, 0, row, label);
  Print(base, texture, kRateColumn, row, text);
}

// The frame rate is the inverse of the time since the previous call: 0.02 s gives 50. The window
// rate changes only when a window closes, but is printed every frame.
void ShowRates(GLuint base, GLuint texture, FrameState* state) {
  state->frameRate = static_cast<float>(1.0 / Elapsed(*state, state->frameStart));
  state->frameStart = SDL_GetPerformanceCounter();
  PrintRate(base, texture, 0, kFrameLabel, state->frameRate, state->rateText);
  if (Elapsed(*state, state->windowStart) > kWindowSeconds) {
    // 30 frames over 0.6 s give 50. The frame being drawn is not yet in the count; it falls into
    // the next window.
    state->windowRate = static_cast<float>(static_cast<double>(state->framesInWindow) /
                                           Elapsed(*state, state->windowStart));
    state->windowStart = SDL_GetPerformanceCounter();
    state->framesInWindow = 0.0f;
  }
  PrintRate(base, texture, 1, kWindowLabel, state->windowRate, state->rateText);
}

// The demo's step: angle += step, and past a full turn the remainder of it.
float Spun(float angle, float step) {
  angle += step;
  // 359.9 + 0.4 becomes about 0.3. Keeping angles small stops float rounding from swallowing the
  // steps.
  if (angle >= kFullTurn) angle = std::fmod(angle, kFullTurn);
  return angle;
}

}  // namespace

bool LoadSheet(GLuint* texture) {
  DibFailure failure = DibFailure::kNone;
  ImageRGB* image = DecodeDibFile(kSheetPath, &failure);
  if (!image) {
    std::fprintf(stderr, "%s", DibFailureMessage(failure, kSheetPath).c_str());
    return false;
  }
  *texture = UploadSheet(*image);
  // glTexImage2D has already copied the pixels, so the decoded image can go.
  FreeImageRGB(image);
  return true;
}

// Height must not be 0, as it divides the aspect ratio. Leaves modelview current, as DrawCube
// needs.
void SetViewAndState(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(kFieldOfView, static_cast<double>(width) / height, static_cast<double>(kNearPlane),
                 kFarPlane);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

GLuint BuildLists(GLuint texture) {
  const GLuint base = glGenLists(kGlyphCount);
  // This binding is not recorded in the lists, so Print binds the sheet itself before calling
  // them.
  glBindTexture(GL_TEXTURE_2D, texture);
  for (int cell = 0; cell < kGlyphCount; ++cell) CompileGlyphList(base, cell);
  return base;
}

void DeleteLists(GLuint base) { glDeleteLists(base, kGlyphCount); }

// Angles, rates and the frame count are left alone, so they carry over when a caller restarts the
// timers.
void StartFrameState(FrameState* state) {
  state->secondsPerTick =
      static_cast<float>(1.0 / static_cast<double>(SDL_GetPerformanceFrequency()));
  state->frameStart = state->windowStart = SDL_GetPerformanceCounter();
}

// The cube comes first so that the text, drawn without depth testing, lies over it.
void DrawSameFrame(GLuint base, GLuint texture, FrameState* state) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawCube(texture, state->spin);
  ShowRates(base, texture, state);
  state->framesInWindow += 1.0f;
  state->spin[0] = Spun(state->spin[0], kStepX);
  state->spin[1] = Spun(state->spin[1], kStepY);
  state->spin[2] = Spun(state->spin[2], kStepZ);
}

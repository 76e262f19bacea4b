// BeginFrames, a fresh context made ready, and DrawFrame: the cube textured with the whole font
// sheet, turned by the spin angles, the two readouts measured and printed, the help panel while
// H is held, then the frame counted and the angles stepped.
#include "render/frame.h"

#include <math.h>

#include "platform/win32.h"
#include "render/font_texture.h"
#include "render/glyphs.h"
#include "render/view.h"
#include "timing/frame_rate.h"
#include "timing/interval_timer.h"
#include "timing/number_text.h"

SpinAngles spinAngles;
// Kept: one buffer for both readouts, each printed before the next overwrites it.
char rateText[20];

void ResetFrameState() {
  spinAngles = SpinAngles{};
  rateText[0] = '\0';
}

bool BeginFrames() {
  if (!InitRenderState()) return false;
  BuildGlyphLists();
  TimerStart(frameTimer);
  TimerStart(windowTimer);
  return true;
}

namespace {

struct CubeVertex {
  GLfloat s, t;     // texture coordinates on the whole sheet
  GLfloat x, y, z;  // cube units
};

// Six faces of four corners each, in drawing order: front, back, top, bottom, right, left.
const CubeVertex kCube[] = {
    {0, 0, -1, -1, 1},  {1, 0, 1, -1, 1},  {1, 1, 1, 1, 1},  {0, 1, -1, 1, 1},
    {1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1},
    {0, 1, -1, 1, -1},  {0, 0, -1, 1, 1},  {1, 0, 1, 1, 1},  {1, 1, 1, 1, -1},
    {1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1},
    {1, 0, 1, -1, -1},  {1, 1, 1, 1, -1},  {0, 1, 1, 1, 1},  {0, 0, 1, -1, 1},
    {0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1},
};

const GLfloat kCubeDistance = 5.0f;  // cube units in front of the eye
const float kStepX = 0.2f;           // degrees per frame
const float kStepY = 0.3f;
const float kStepZ = 0.4f;
const float kFullTurn = 360.0f;  // degrees

const int kRateDigits = 3;  // significant digits of both readouts

// The help panel's places on the text grid (columns, rows; see PrintText), below the readouts,
// whose texts and places frame.h names.
const int kProgramColumn = 1, kProgramRow = 3;
const int kCreditsColumn = 13, kCreditsRow = 4;
const int kKeysTitleColumn = 15, kKeysTitleRow = 6;
const int kHelpKeyColumn = 20, kHelpKeyRow = 7;
const int kLabelSet = 0;    // glyph set of every line but the last
const int kHelpKeySet = 1;  // the help key's line is printed in the second set
const GLfloat kCreditsRed = 0.9f, kCreditsGreen = 0.9f, kCreditsBlue = 1.0f;

const char kProgramLine[] = "Program: Velmora";
const char kCreditsLine[] = "Font: DejaVu Sans Mono, Bitstream Vera licence";
const char kKeysTitle[] = "Control keys:";
const char kHelpKeyLine[] = "H - help";

void DrawCube() {
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -kCubeDistance);
  glRotatef(spinAngles.x, 1.0f, 0.0f, 0.0f);
  glRotatef(spinAngles.y, 0.0f, 1.0f, 0.0f);
  glRotatef(spinAngles.z, 0.0f, 0.0f, 1.0f);
  glColor3f(1.0f, 1.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glBegin(GL_QUADS);
  for (const CubeVertex& v : kCube) {
    glTexCoord2f(v.s, v.t);
    glVertex3f(v.x, v.y, v.z);
  }
  glEnd();
}

void PrintRate(int row, const char* label, float rate) {
  FormatSignificant(static_cast<double>(rate), kRateDigits, rateText);
  PrintText(kLabelColumn, row, label, kLabelSet);
  PrintText(kRateColumn, row, rateText, kLabelSet);
}

void ShowHelpPanel() {
  PrintText(kProgramColumn, kProgramRow, kProgramLine, kLabelSet);
  glColor3f(kCreditsRed, kCreditsGreen, kCreditsBlue);
  PrintText(kCreditsColumn, kCreditsRow, kCreditsLine, kLabelSet);
  glColor3f(1.0f, 1.0f, 1.0f);
  PrintText(kKeysTitleColumn, kKeysTitleRow, kKeysTitle, kLabelSet);
  PrintText(kHelpKeyColumn, kHelpKeyRow, kHelpKeyLine, kHelpKeySet);
}

// One frame's step, kept within a full turn. fmodf is exact, and for any angle below 720 it is
// the plain subtraction of 360.
// Mended: an angle left to grow lost its steps to float rounding; the cube stood still from
// 2^22 degrees on.
float Spun(float angle, float step) {
  angle += step;
  if (angle >= kFullTurn) angle = fmodf(angle, kFullTurn);
  return angle;
}

}  // namespace

void DrawFrame(const uint8_t* keyDownTable) {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawCube();
  MeasureFrameRate();
  PrintRate(kFrameRateRow, kFrameLabel, frameRate);
  MeasureWindowRate();
  PrintRate(kWindowRateRow, kWindowLabel, windowRate);
  if (keyDownTable[kHelpKey]) ShowHelpPanel();

  CountFrameInWindow();
  spinAngles.x = Spun(spinAngles.x, kStepX);
  spinAngles.y = Spun(spinAngles.y, kStepY);
  spinAngles.z = Spun(spinAngles.z, kStepZ);
}

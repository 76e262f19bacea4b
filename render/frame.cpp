// Drawing one frame: the spinning cube textured with the font sheet, the frame-rate readouts
// of the last frame and of the last averaging window, and the help panel while H is held.
// DrawFrame is called by the main loop on every idle pass while the window is active.
#include "render/frame.h"

#include <math.h>

#include "platform/win32.h"
#include "render/font_texture.h"
#include "render/glyphs.h"
#include "timing/interval_timer.h"
#include "timing/number_text.h"

SpinAngles spinAngles;
float frameRate;
float windowRate;
float framesInWindow;
char rateText[20];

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

const double kWindowSeconds = 0.5;  // an averaging window ends once it is longer than this
const int kRateDigits = 3;          // significant digits of both readouts
const int kHelpKey = 0x48;          // virtual-key code of H

const int kRateColumn = 27;
const GLfloat kCreditsRed = 0.9f, kCreditsGreen = 0.9f, kCreditsBlue = 1.0f;

const char kFrameLabel[] = "Actual FPS every frame:";
const char kWindowLabel[] = "Actual FPS every 500 ms:";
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
  PrintText(0, row, label, 0);
  PrintText(kRateColumn, row, rateText, 0);
}

// The rate of the last frame: 1 over the interval since the previous frame's restart.
void ShowFrameRate() {
  frameRate = static_cast<float>(1.0 / TimerElapsed(frameTimer));
  TimerRestart(frameTimer);
  PrintRate(0, kFrameLabel, frameRate);
}

// Ends the averaging window once it is longer than half a second, dividing by a fresh
// reading, and shows the rate of the last window that ended.
void ShowWindowRate() {
  if (TimerElapsed(windowTimer) > kWindowSeconds) {
    windowRate =
        static_cast<float>(static_cast<double>(framesInWindow) / TimerElapsed(windowTimer));
    TimerRestart(windowTimer);
    framesInWindow = 0.0f;
  }
  PrintRate(1, kWindowLabel, windowRate);
}

void ShowHelpPanel() {
  PrintText(1, 3, kProgramLine, 0);
  glColor3f(kCreditsRed, kCreditsGreen, kCreditsBlue);
  PrintText(13, 4, kCreditsLine, 0);
  glColor3f(1.0f, 1.0f, 1.0f);
  PrintText(15, 6, kKeysTitle, 0);
  PrintText(20, 7, kHelpKeyLine, 1);
}

// One frame's step, kept within a full turn: an angle left to grow would lose its steps to
// float rounding and stand still from 2^22 degrees on. fmodf is exact, and for any angle below
// 720 it is the plain subtraction of 360.
float Spun(float angle, float step) {
  angle += step;
  if (angle >= kFullTurn) angle = fmodf(angle, kFullTurn);
  return angle;
}

}  // namespace

void DrawFrame() {
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawCube();
  ShowFrameRate();
  ShowWindowRate();
  if (KeyDownTable[kHelpKey]) ShowHelpPanel();

  framesInWindow += 1.0f;
  spinAngles.x = Spun(spinAngles.x, kStepX);
  spinAngles.y = Spun(spinAngles.y, kStepY);
  spinAngles.z = Spun(spinAngles.z, kStepZ);
}

// The cube of DrawFrame, probed on the screen at known angles: for each angle set the face
// that turns to the viewer is found with our own matrix arithmetic from the cube's table of
// corners, and each of its corners must show the sheet's corner cell that its texture
// coordinates name, in the right quadrant, on a sheet whose cells and quadrants all differ.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "app/window_proc.h"  // kKeyCount: the table DrawFrame is handed
#include "render/frame.h"
#include "tests/support/glyph_sheet.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/scripted_clock.h"
#include "timing/frame_rate.h"

namespace {

const int kWidth = 800, kHeight = 600;  // pixels
const double kPi = 3.14159265358979323846;

struct Vec {
  double x, y, z;
};

struct Corner {
  Vec vertex;   // cube units
  double s, t;  // texture coordinates
};

struct Face {
  const char* name;
  Corner corners[4];
};

// The cube as designed: 2 units on a side, every face mapping the whole sheet.
const Face kFaces[] = {
    {"front", {{{-1, -1, 1}, 0, 0}, {{1, -1, 1}, 1, 0}, {{1, 1, 1}, 1, 1}, {{-1, 1, 1}, 0, 1}}},
    {"back", {{{-1, -1, -1}, 1, 0}, {{-1, 1, -1}, 1, 1}, {{1, 1, -1}, 0, 1}, {{1, -1, -1}, 0, 0}}},
    {"top", {{{-1, 1, -1}, 0, 1}, {{-1, 1, 1}, 0, 0}, {{1, 1, 1}, 1, 0}, {{1, 1, -1}, 1, 1}}},
    {"bottom",
     {{{-1, -1, -1}, 1, 1}, {{1, -1, -1}, 0, 1}, {{1, -1, 1}, 0, 0}, {{-1, -1, 1}, 1, 0}}},
    {"right", {{{1, -1, -1}, 1, 0}, {{1, 1, -1}, 1, 1}, {{1, 1, 1}, 0, 1}, {{1, -1, 1}, 0, 0}}},
    {"left", {{{-1, -1, -1}, 0, 0}, {{-1, -1, 1}, 1, 0}, {{-1, 1, 1}, 1, 1}, {{-1, 1, -1}, 0, 1}}},
};

Vec Rotated(Vec v, double degrees, int axis) {
  const double c = cos(degrees * kPi / 180), s = sin(degrees * kPi / 180);
  if (axis == 0) return {v.x, c * v.y - s * v.z, s * v.y + c * v.z};
  if (axis == 1) return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
  return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

// Eye coordinates: the model-view matrix is a translation by -5 along z, then the rotations
// about x, y and z in that order, so a corner is turned about z first.
Vec ToEye(Vec v, const SpinAngles& a) {
  v = Rotated(Rotated(Rotated(v, a.z, 2), a.y, 1), a.x, 0);
  return {v.x, v.y, v.z - 5};
}

// The pixel (x from the left, y from the bottom) that an eye-space point falls on under the
// 45-degree perspective of an 800 x 600 view.
void Project(Vec e, int* x, int* y) {
  const double f = 1 / tan(22.5 * kPi / 180), aspect = double(kWidth) / kHeight;
  *x = static_cast<int>(floor((f / aspect * e.x / -e.z + 1) * kWidth / 2));
  *y = static_cast<int>(floor((f * e.y / -e.z + 1) * kHeight / 2));
}

Vec Centre(const Face& face) {
  Vec centre = {0, 0, 0};
  for (const Corner& c : face.corners) {
    centre = {centre.x + c.vertex.x / 4, centre.y + c.vertex.y / 4, centre.z + c.vertex.z / 4};
  }
  return centre;
}

const Face& FacingFace(const SpinAngles& angles) {
  const Face* facing = &kFaces[0];
  for (const Face& face : kFaces) {
    if (ToEye(Centre(face), angles).z > ToEye(Centre(*facing), angles).z) facing = &face;
  }
  return *facing;
}

// A point 1/32 of the way from the corner to the face's centre, and what it must show: the
// cell and quadrant at the texture coordinates moved the same way.
void ExpectCornerShowsItsCell(const Corner& corner, Vec centre, const SpinAngles& angles) {
  const double k = 1.0 / 32;
  const Vec v = corner.vertex;
  const Vec point = {v.x + (centre.x - v.x) * k, v.y + (centre.y - v.y) * k,
                     v.z + (centre.z - v.z) * k};
  const double s = corner.s + (0.5 - corner.s) * k, t = corner.t + (0.5 - corner.t) * k;
  const double across = s * 16, down = (1 - t) * 16;  // in cells, from the sheet's top left
  const int cell = static_cast<int>(down) * 16 + static_cast<int>(across);
  const Rgb expected = CellColour(cell, fmod(across, 1.0) >= 0.5, fmod(down, 1.0) >= 0.5, kWhite);
  int x = 0, y = 0;
  Project(ToEye(point, angles), &x, &y);
  const Rgb actual = OffscreenPixel(x, y);
  EXPECT_TRUE(NearColour(actual, expected))
      << "at (" << x << ", " << y << ") for texture (" << corner.s << ", " << corner.t << "): got "
      << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << ", want "
      << int(expected.r) << "," << int(expected.g) << "," << int(expected.b);
}

class CubeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenFrameContext(kWidth, kHeight));
    ResetScriptedClock();
    TimerStart(frameTimer);
    TimerStart(windowTimer);
  }
  void TearDown() override { CloseOffscreenGL(); }
};

struct AnglesCase {
  SpinAngles angles;
  const char* facing;  // the face our arithmetic must find, a check on the arithmetic itself
};

TEST_F(CubeTest, EachCornerOfTheFacingFaceShowsTheCellItsTextureCoordinatesName) {
  const AnglesCase cases[] =
      {
          {{0, 0, 0}, "front"},    {{0, 180, 0}, "back"},  {{90, 0, 0}, "top"},
          {{-90, 0, 0}, "bottom"}, {{0, -90, 0}, "right"}, {{0, 90, 0}, "left"},
          {{0, 0, 90}, "front"},  // turned in its plane: z's direction
          {{90, 90, 0}, "top"},   // y turns first, then x: the other order would show the left face
          {{0, 90, 90}, "top"},   // z turns first, then y
      };
  const uint8_t noKeys[kKeyCount] = {};
  for (const AnglesCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "angles " << c.angles.x << ", " << c.angles.y << ", " << c.angles.z);
    const Face& face = FacingFace(c.angles);
    ASSERT_STREQ(face.name, c.facing);
    spinAngles = c.angles;
    DrawFrame(noKeys);
    for (const Corner& corner : face.corners) {
      ExpectCornerShowsItsCell(corner, Centre(face), c.angles);
    }
  }
}

}  // namespace

// DrawFrame in an offscreen 800 x 600 context on scripted clocks: the rates it computes and
// the texts that reach the screen (read back off a sheet whose cells all differ), the end of
// the averaging window, the help panel, the spin, the cube, and no allocation per frame.
#include "render/frame.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "tests/support/glyph_sheet.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/scripted_clock.h"
#include "timing/frame_rate.h"

namespace {

const int kWidth = 800, kHeight = 600;  // pixels

// The window procedure's keyboard table as DrawFrame gets it: one flag per virtual-key code,
// and a code is a byte.
uint8_t keyDownTable[UINT8_MAX + 1];

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenFrameContext(kWidth, kHeight));
    ResetFrameState();
    ResetFrameRateState();
    memset(keyDownTable, 0, sizeof keyDownTable);
    StartTimers(true, kDefaultFrequency);
  }
  void TearDown() override { CloseOffscreenGL(); }

  // Both timers started at 0 on the counter (at `frequency`) or on the millisecond clock.
  static void StartTimers(bool counter, int64_t frequency) {
    ResetScriptedClock();
    scriptedClock.counterAvailable = counter;
    scriptedClock.frequency = frequency;
    TimerStart(frameTimer);
    TimerStart(windowTimer);
  }

  // One frame with the cube standing square to the view, clear of the text rows 0 to 7.
  static void DrawSquareFrame() {
    spinAngles = SpinAngles{};
    DrawFrame(keyDownTable);
  }
};

double Seconds(int64_t ticks, const IntervalTimer& timer) {
  return static_cast<double>(ticks) * static_cast<double>(timer.secondsPerTick);
}

TEST_F(FrameTest, FirstFrameShowsTheRateSinceTheStartAndTheWindowReadoutItsStartValue) {
  scriptedClock.counter = kDefaultFrequency / 10;
  DrawSquareFrame();

  EXPECT_EQ(frameRate, static_cast<float>(1.0 / Seconds(kDefaultFrequency / 10, frameTimer)));
  EXPECT_EQ(frameTimer.startCount, kDefaultFrequency / 10);
  EXPECT_EQ(windowRate, 0.0f);
  EXPECT_EQ(framesInWindow, 1.0f);
  EXPECT_EQ(ReadText(kLabelColumn, kFrameRateRow, 0, kWhite), kFrameLabel);
  EXPECT_EQ(ReadText(kRateColumn, kFrameRateRow, 0, kWhite), "10.");
  EXPECT_EQ(ReadText(kLabelColumn, kWindowRateRow, 0, kWhite), kWindowLabel);
  EXPECT_EQ(ReadText(kRateColumn, kWindowRateRow, 0, kWhite), "0.");
  EXPECT_STREQ(rateText, "0.");  // the window readout came last
}

TEST_F(FrameTest, ReadoutsShowTheRatesOfEachEndedWindow) {
  const int64_t frameTicks = kDefaultFrequency * 6 / 100;  // 60 ms a frame
  // 8 frames in 0.54 s end the first window at frame 9, then 9 frames in 0.54 s the second.
  for (int frame = 1; frame <= 18; ++frame) {
    scriptedClock.counter = frame * frameTicks;
    DrawSquareFrame();
    const char* shown = frame == 8 ? "0." : frame == 9 ? "14.8" : frame == 18 ? "16.7" : nullptr;
    if (shown) {
      EXPECT_EQ(ReadText(kRateColumn, kWindowRateRow, 0, kWhite), shown) << "frame " << frame;
      EXPECT_EQ(ReadText(kRateColumn, kFrameRateRow, 0, kWhite), "16.7") << "frame " << frame;
    }
  }
}

TEST_F(FrameTest, ZeroIntervalShowsTheInfinityMarkerAndNothingElseChanges) {
  for (bool counter : {true, false}) {
    SCOPED_TRACE(counter ? "counter" : "millisecond clock");
    StartTimers(counter, kDefaultFrequency);
    framesInWindow = 0;
    DrawSquareFrame();  // no tick and no millisecond since the timers started
    EXPECT_EQ(ReadText(kRateColumn, kFrameRateRow, 0, kWhite), "1.#INF");
    EXPECT_EQ(ReadText(kLabelColumn, kFrameRateRow, 0, kWhite), kFrameLabel);
    EXPECT_EQ(ReadText(kLabelColumn, kWindowRateRow, 0, kWhite), kWindowLabel);
    EXPECT_EQ(ReadText(kRateColumn, kWindowRateRow, 0, kWhite), "0.");
    EXPECT_EQ(framesInWindow, 1.0f);
    EXPECT_EQ(spinAngles.x, 0.2f);
  }
}

TEST_F(FrameTest, HelpPanelIsShownExactlyWhileHIsDown) {
  const Tint credits = {0.9f, 0.9f, 1.0f};
  keyDownTable[kHelpKey] = 1;
  DrawSquareFrame();
  EXPECT_EQ(ReadText(1, 3, 0, kWhite), "Program: Velmora");
  const std::string creditsLine = ReadText(13, 4, 0, credits);
  EXPECT_GE(creditsLine.size(), 8u) << creditsLine;
  EXPECT_EQ(creditsLine.find('?'), std::string::npos) << creditsLine;
  EXPECT_LE(13 + creditsLine.size(), 72u) << "the credits line runs off the screen";
  EXPECT_EQ(ReadText(15, 6, 0, kWhite), "Control keys:");  // white again after the credits
  EXPECT_EQ(ReadText(20, 7, 1, kWhite), "H - help");

  keyDownTable[kHelpKey] = 0;
  DrawSquareFrame();
  for (int row : {3, 4, 6, 7}) {
    EXPECT_EQ(ReadText(0, row, 0, kWhite), "") << "row " << row;
    EXPECT_EQ(ReadText(20, row, 0, kWhite), "") << "row " << row;
  }
  EXPECT_EQ(ReadText(kLabelColumn, kFrameRateRow, 0, kWhite), kFrameLabel);
}

TEST_F(FrameTest, SpinAnglesStepAndStayWithinAFullTurn) {
  DrawFrame(keyDownTable);
  EXPECT_EQ(spinAngles.x, 0.2f);
  EXPECT_EQ(spinAngles.y, 0.3f);
  EXPECT_EQ(spinAngles.z, 0.4f);

  const float steps[3] = {0.2f, 0.3f, 0.4f};
  // Left to grow, an angle stops at 2^22 (x) or 2^23 degrees (y, z): there a step is less
  // than half the gap between neighbouring floats.
  for (float start : {359.9f, 359.75f, 4194303.9f, 8388608.0f, 1.0e9f}) {
    SCOPED_TRACE(::testing::Message() << "start " << start);
    spinAngles = {start, start, start};
    float before[3] = {start, start, start};
    for (int frame = 1; frame <= 4; ++frame) {
      DrawFrame(keyDownTable);
      const float after[3] = {spinAngles.x, spinAngles.y, spinAngles.z};
      for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame << " axis " << axis);
        EXPECT_GE(after[axis], 0.0f);
        EXPECT_LT(after[axis], 360.0f);
        // The first step from a huge start is lost to rounding before the angle comes back
        // within a turn; from then on every frame turns by its step.
        if (frame > 1 || start < 360) {
          const float turned = fmodf(after[axis] - before[axis] + 360.0f, 360.0f);
          EXPECT_NEAR(turned, steps[axis], 1e-3f);
        }
        before[axis] = after[axis];
      }
    }
  }
}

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

struct AnglesCase {
  SpinAngles angles;
  const char* facing;  // the face our arithmetic must find, a check on the arithmetic itself
};

// The cube is probed at known angles: the face that turns to the viewer is found with our own
// matrix arithmetic from the cube's table of corners, and each of its corners must show the
// sheet's corner cell that its texture coordinates name, in the right quadrant.
TEST_F(FrameTest, EachCornerOfTheFacingFaceShowsTheCellItsTextureCoordinatesName) {
  const AnglesCase cases[] =
      {
          {{0, 0, 0}, "front"},    {{0, 180, 0}, "back"},  {{90, 0, 0}, "top"},
          {{-90, 0, 0}, "bottom"}, {{0, -90, 0}, "right"}, {{0, 90, 0}, "left"},
          {{0, 0, 90}, "front"},  // turned in its plane: z's direction
          {{90, 90, 0}, "top"},   // y turns first, then x: the other order would show the left face
          {{0, 90, 90}, "top"},   // z turns first, then y
      };
  for (const AnglesCase& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "angles " << c.angles.x << ", " << c.angles.y << ", " << c.angles.z);
    const Face& face = FacingFace(c.angles);
    ASSERT_STREQ(face.name, c.facing);
    spinAngles = c.angles;
    DrawFrame(keyDownTable);
    for (const Corner& corner : face.corners) {
      ExpectCornerShowsItsCell(corner, Centre(face), c.angles);
    }
  }
}

// Allocations made by the program's own code while `countingAllocations` is set. The link
// wraps malloc, calloc, realloc and operator new and new[] (--wrap): calls from the program's
// and the tests' objects come here, the GL library's own calls (its shader compiler among
// them) do not.
bool countingAllocations = false;
int allocationsCounted = 0;

void NoteAllocation() {
  if (countingAllocations) ++allocationsCounted;
}

TEST_F(FrameTest, ThousandFramesAllocateNothing) {
  keyDownTable[kHelpKey] = 1;
  scriptedClock.counterStep = kDefaultFrequency / 500;  // windows end every few dozen frames
  DrawFrame(keyDownTable);
  countingAllocations = true;
  void* volatile block = malloc(16);
  free(block);
  int* volatile number = new int(1);
  delete number;
  ASSERT_EQ(allocationsCounted, 2) << "the wrappers do not see malloc and new";
  allocationsCounted = 0;
  for (int i = 0; i < 1000; ++i) DrawFrame(keyDownTable);
  countingAllocations = false;
  EXPECT_EQ(allocationsCounted, 0);
  EXPECT_GT(windowRate, 0.0f);  // the loop did end windows
}

}  // namespace

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void* __real__Znwm(size_t size);
void* __real__Znam(size_t size);

void* __wrap_malloc(size_t size) {
  NoteAllocation();
  return __real_malloc(size);
}
void* __wrap_calloc(size_t count, size_t size) {
  NoteAllocation();
  return __real_calloc(count, size);
}
void* __wrap_realloc(void* block, size_t size) {
  NoteAllocation();
  return __real_realloc(block, size);
}
void* __wrap__Znwm(size_t size) {  // operator new(size_t)
  NoteAllocation();
  return __real__Znwm(size);
}
void* __wrap__Znam(size_t size) {  // operator new[](size_t)
  NoteAllocation();
  return __real__Znam(size);
}
}

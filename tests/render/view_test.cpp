// The view and the fixed render state, read back with glGet in an offscreen context:
// viewport and projection for ordinary and degenerate sizes, the state InitRenderState sets,
// and the untouched defaults when the font sheet cannot be loaded.
#include "render/view.h"

#include <gtest/gtest.h>
#include <math.h>

#include "render/font_texture.h"
#include "tests/support/glyph_sheet.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/scripted_win32.h"

namespace {

// Each test runs in a GL context opened in SetUp and closed in TearDown, so state changed by one
// test does not reach the next. A test first moves some GL state away from the expected result,
// calls ResizeView or InitRenderState, then reads the state back from GL. ExpectIdentity checks a
// matrix, while ReadRenderState and ExpectRenderState take and compare a snapshot of the fixed
// state.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetScriptedWin32();
    // A failure here is fatal and skips the test body, but GoogleTest still runs TearDown, so
    // CloseOffscreenGL is also called after a failed open.
    ASSERT_TRUE(OpenOffscreenGL(64, 48));
  }
  void TearDown() override { CloseOffscreenGL(); }
};

void ExpectIdentity(GLenum which) {
  GLfloat m[16];
  glGetFloatv(which, m);
  // In a 4 x 4 matrix stored as 16 values the diagonal sits at 0, 5, 10 and 15, the multiples of
  // 5.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << "element " << i;
}

// The aspect is width over viewportHeight, not over height: 640 x 0 expects 640 / 1 = 640.
struct SizeCase {
  int width, height;
  GLint viewportHeight;
  double aspect;
};

TEST_F(ViewTest, ResizeSetsViewportAndPerspectiveAndResetsTheModelView) {
  const SizeCase cases[] = {
      {800, 600, 600, 800.0 / 600.0},
      {640, 0, 1, 640.0},  // a zero height counts as 1 for the viewport and the aspect
      {1, 1024, 1024, 1.0 / 1024.0},
  };
  // The near plane is 0.1f widened to double; a plain 0.1 would differ slightly.
  const double nearPlane = 0.10000000149011612, farPlane = 100.0;
  // Cotangent of half a 45 degree field of view, about 2.414; at 800 x 600 element 0 is then 2.414
  // / 1.333, about 1.811.
  const double f = 1.0 / tan(22.5 * M_PI / 180.0);
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    glMatrixMode(GL_PROJECTION);
    // Leftover transforms in both matrices, and the texture matrix left selected, make the checks
    // fail unless ResizeView resets each matrix and ends in model-view mode.
    glTranslatef(3, 4, 5);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(40, 1, 0, 0);
    glMatrixMode(GL_TEXTURE);

    ResizeView(c.width, c.height);

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], c.width);
    EXPECT_EQ(viewport[3], c.viewportHeight);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    ExpectIdentity(GL_MODELVIEW_MATRIX);

    GLdouble p[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    // GL returns matrices column by column, so the -1 at index 11 is the bottom row of the third
    // column.
    const double expected[16] = {f / c.aspect,
                                 0,
                                 0,
                                 0,
                                 0,
                                 f,
                                 0,
                                 0,
                                 0,
                                 0,
                                 (farPlane + nearPlane) / (nearPlane - farPlane),
                                 -1,
                                 0,
                                 0,
                                 2 * farPlane * nearPlane / (nearPlane - farPlane),
                                 0};
    // The tolerance is relative, so elements expected to be 0 must be exactly 0.
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(p[i], expected[i], 1e-6 * fabs(expected[i])) << "element " << i;
  }
}

// The projection is not compared: the aspect is 0 / 1 = 0, and f / aspect has no finite value.
TEST_F(ViewTest, ZeroByZeroGivesAZeroByOneViewport) {
  ResizeView(0, 0);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 0);
  EXPECT_EQ(viewport[3], 1);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  ExpectIdentity(GL_MODELVIEW_MATRIX);
}

struct RenderState {
  bool texturing, depthTest;
  GLint shadeModel, depthFunc, perspectiveHint;
  GLfloat clearColour[4];
  GLfloat clearDepth;
};

RenderState ReadRenderState() {
  RenderState s{};
  s.texturing = glIsEnabled(GL_TEXTURE_2D);
  s.depthTest = glIsEnabled(GL_DEPTH_TEST);
  glGetIntegerv(GL_SHADE_MODEL, &s.shadeModel);
  glGetIntegerv(GL_DEPTH_FUNC, &s.depthFunc);
  glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &s.perspectiveHint);
  glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColour);
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &s.clearDepth);
  return s;
}

void ExpectRenderState(const RenderState& actual, const RenderState& expected) {
  EXPECT_EQ(actual.texturing, expected.texturing);
  EXPECT_EQ(actual.depthTest, expected.depthTest);
  EXPECT_EQ(actual.shadeModel, expected.shadeModel);
  EXPECT_EQ(actual.depthFunc, expected.depthFunc);
  EXPECT_EQ(actual.perspectiveHint, expected.perspectiveHint);
  // Exact comparison works because 0, 0.5 and 1 have exact float representations.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(actual.clearColour[i], expected.clearColour[i]) << "clear colour " << i;
  EXPECT_EQ(actual.clearDepth, expected.clearDepth);
}

// Values follow the field order of RenderState, so a field added or moved there must be matched
// here and in the other initializer.
const RenderState kGLDefaults = {false, false, GL_SMOOTH, GL_LESS, GL_DONT_CARE, {0, 0, 0, 0}, 1};

TEST_F(ViewTest, InitRenderStateLoadsTheSheetAndSetsTheFixedState) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok());
  ASSERT_TRUE(WriteFontSheetFile(4));
  glShadeModel(GL_FLAT);  // the default is smooth already; start away from it
  // GL starts with a clear depth of 1, the value expected below, so 0.25 shows that the call
  // really sets it.
  glClearDepth(0.25);

  EXPECT_TRUE(InitRenderState());

  const RenderState fixed = {true, true, GL_SMOOTH, GL_LEQUAL, GL_NICEST, {0, 0, 0, 0.5f}, 1};
  ExpectRenderState(ReadRenderState(), fixed);
  GLint bound = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, static_cast<GLint>(fontTexture));
  EXPECT_TRUE(shownMessageBoxes.empty());
}

TEST_F(ViewTest, InitRenderStateWithoutTheSheetFailsAndLeavesTheDefaults) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok());

  EXPECT_FALSE(InitRenderState());

  // This holds only if InitRenderState changes none of these settings before it gives up on the
  // sheet.
  ExpectRenderState(ReadRenderState(), kGLDefaults);
  EXPECT_EQ(shownMessageBoxes.size(), 1u);
}

}  // namespace

// The shell with the real renderer and font loader: a missing font sheet ends the start with
// both messages after the teardown, a presented frame shows the cube and the readouts, and a
// size message reaches the view.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/render_window.h"
#include "app/window_proc.h"
#include "render/font_texture.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/glyph_sheet.h"
#include "tests/support/scripted_win32.h"

namespace {

const std::string kFontSheetBox =
    Box("Chyba na\xE8\xEDtania obr\xE1zka.", "data/font.bmp", "MB_OK|MB_ICONERROR");
const std::string kInitialisationBox = SetupErrorBox(
    "Chyba pri inicializ\xE1"
    "cii.");

using ShellFrameTest = ShellTest;

struct MissingSheetCase {
  const char* name;
  int startAnswer;
  bool folderAtSheet;                    // data/font.bmp is a folder, not missing
  std::vector<std::string> fromFontBox;  // window calls and boxes from the sheet's own box on
};

TEST_F(ShellFrameTest, MissingFontSheetShowsBothBoxesAroundTheTeardownAndEndsWithOne) {
  const MissingSheetCase cases[] = {
      {"windowed", IDNO, false,
       Joined({{kFontSheetBox}, WindowedClosing(1), {kInitialisationBox}})},
      // The sheet's box comes while the display is still switched; the closing one after.
      {"fullscreen", IDYES, false,
       Joined({{kFontSheetBox}, FullscreenClosing(1), {kInitialisationBox}})},
      // A folder is a file that cannot be opened, as Windows' fopen has it: no reader's box.
      {"a folder at data/font.bmp", IDNO, true,
       Joined({{kFontSheetBox}, WindowedClosing(1), {kInitialisationBox}})},
  };
  for (const MissingSheetCase& row : cases) {
    SCOPED_TRACE(row.name);
    SetUp();
    ScratchFolder emptyDirectory;
    ASSERT_TRUE(emptyDirectory.ok());
    if (row.folderAtSheet) {
      ASSERT_EQ(0, mkdir("data", 0700));
      ASSERT_EQ(0, mkdir("data/font.bmp", 0700));
    }
    messageBoxAnswers = {row.startAnswer};
    const std::vector<std::string> opening =
        row.startAnswer == IDYES ? FullscreenOpening(1) : WindowedOpening(1);

    EXPECT_EQ(RunWinMain(), 1);
    EXPECT_EQ(CallsNamed(kWindowCalls), Joined({{kQuestionBox}, opening, row.fromFontBox}));
    EXPECT_EQ(presentedFrameCount, 0);
    ExpectAllReleased();
  }
}

bool IsWhite(const Rgb& pixel) { return pixel.r == 255 && pixel.g == 255 && pixel.b == 255; }
bool IsBlack(const Rgb& pixel) { return pixel.r == 0 && pixel.g == 0 && pixel.b == 0; }

// Pixels of the last presented frame in rows [top, bottom) counted from the top and columns
// [left, right) that `test` accepts.
template <typename Test>
int CountPixels(int left, int top, int right, int bottom, Test test) {
  int count = 0;
  for (int row = top; row < bottom; ++row) {
    for (int x = left; x < right; ++x) {
      if (test(PresentedPixel(x, presentedFrame.height - 1 - row))) ++count;
    }
  }
  return count;
}

TEST_F(ShellFrameTest, PresentedFrameShowsTheCubeInTheMiddleAndTheReadoutsOnTop) {
  messageBoxAnswers = {IDNO};
  PostAfterIdlePasses(3, {CloseMessage()});
  EXPECT_EQ(RunWinMain(), 0);
  ASSERT_EQ(presentedFrameCount, 3);
  ASSERT_EQ(presentedFrame.width, 800);
  ASSERT_EQ(presentedFrame.height, 600);

  // The two readouts take the first two text rows, 16 pixels each, from the left edge.
  EXPECT_GT(CountPixels(0, 0, 400, 32, IsWhite), 100);
  // The cube covers the middle with the sheet's texels, not only the black clear colour.
  EXPECT_GT(CountPixels(350, 250, 450, 350, [](const Rgb& p) { return !IsBlack(p); }), 100);
  // Below the cube there is nothing but the clear colour.
  EXPECT_EQ(CountPixels(0, 560, 800, 600, [](const Rgb& p) { return !IsBlack(p); }), 0);
}

GLint FontTextureWidth() {
  GLint width = 0;
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  return width;
}

TEST_F(ShellFrameTest, SheetIsReadAgainAtEveryOpeningAndAReplacedOneTakesEffectAtF1) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok() && WriteFontSheetFile(32));
  messageBoxAnswers = {IDNO};
  RunAfterIdlePasses(1, [] {
    EXPECT_EQ(FontTextureWidth(), 32);
    ASSERT_TRUE(WriteFontSheetFile(64));
  });
  RunAfterIdlePasses(2, [] { EXPECT_EQ(FontTextureWidth(), 32) << "read before the switch"; });
  PostAfterIdlePasses(2, {KeyDownMessage(VK_F1)});
  RunAfterIdlePasses(4, [] { EXPECT_EQ(FontTextureWidth(), 64); });
  PostAfterIdlePasses(4, {CloseMessage()});
  EXPECT_EQ(RunWinMain(), 0);
  EXPECT_TRUE(shownMessageBoxes.size() == 1) << "only the start question";
  ExpectAllReleased();
}

TEST_F(ShellFrameTest, SheetDeletedWhileRunningFailsTheNextOpeningWithBothBoxesAndOne) {
  ScratchFolder folder;
  ASSERT_TRUE(folder.ok() && WriteFontSheetFile(32));
  messageBoxAnswers = {IDNO};
  RunAfterIdlePasses(1, [] { ASSERT_EQ(remove("data/font.bmp"), 0); });
  PostAfterIdlePasses(1, {KeyDownMessage(VK_F1)});
  EXPECT_EQ(RunWinMain(), 1);
  // The reopening is fullscreen: the sheet's box, the teardown, then the opening's own box.
  const std::vector<std::string> tail =
      Joined({{kFontSheetBox}, FullscreenClosing(2), {kInitialisationBox}});
  const std::vector<std::string> calls = CallsNamed(kWindowCalls);
  ASSERT_GE(calls.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(calls.end() - tail.size(), calls.end()), tail);
  EXPECT_EQ(scriptedIdlePasses, 2);
  ExpectAllReleased();
}

TEST_F(ShellFrameTest, SizeMessageSetsTheViewFromTheLowAndHighWords) {
  windowHandles.instance = kTestInstance;
  ASSERT_TRUE(OpenRenderWindow("Velmora", 800, 600, 16, false));
  // Bits above the low 32 of lParam are not part of the size.
  const LPARAM sizeWithHighBits =
      static_cast<LPARAM>((uint64_t{0x5A5A} << 32) | (uint64_t{480} << 16) | 640);
  EXPECT_EQ(RenderWindowProc(windowHandles.window, WM_SIZE, 0, sizeWithHighBits), 0);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 640);
  EXPECT_EQ(viewport[3], 480);
  CloseRenderWindow();
}

}  // namespace

// The font sheet through the real WinMain, with the real renderer and font loader: a missing
// sheet ends the start with both messages around the teardown, and the sheet is read again at
// every opening, so a replaced one takes effect at F1 and a deleted one fails the reopening.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <string>
#include <vector>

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

using ShellSheetTest = ShellTest;

struct MissingSheetCase {
  const char* name;
  int startAnswer;
  bool folderAtSheet;                    // data/font.bmp is a folder, not missing
  std::vector<std::string> fromFontBox;  // window calls and boxes from the sheet's own box on
};

TEST_F(ShellSheetTest, MissingFontSheetShowsBothBoxesAroundTheTeardownAndEndsWithOne) {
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

GLint FontTextureWidth() {
  GLint width = 0;
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  return width;
}

TEST_F(ShellSheetTest, SheetIsReadAgainAtEveryOpeningAndAReplacedOneTakesEffectAtF1) {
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

TEST_F(ShellSheetTest, SheetDeletedWhileRunningFailsTheNextOpeningWithBothBoxesAndOne) {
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

}  // namespace

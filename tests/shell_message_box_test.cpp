// The shell's message boxes as the user meets them: the texts read in Slovak whatever the
// system's code page (shown through the wide box), and a box that could not be shown is never
// taken for an answer: the program ends with 1, after the usual teardown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/glyph_sheet.h"
#include "tests/support/scripted_win32.h"
#include "tests/support/shell_fixture.h"

namespace {

const int kNotShown = 0;  // what MessageBoxW returns for a box it could not show

using ShellMessageBoxTest = ShellTest;

std::vector<std::string> ShownTexts() {
  std::vector<std::string> texts;
  for (const MessageBoxRecord& box : shownMessageBoxes) texts.push_back(box.shownText);
  return texts;
}

TEST_F(ShellMessageBoxTest, TextsReadAsWrittenInSlovakThroughTheWideBox) {
  {
    SCOPED_TRACE("pixel format not found");
    messageBoxAnswers = {IDNO};
    ScriptResult("ChoosePixelFormat", 0);
    EXPECT_EQ(RunWinMain(), 1);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"Would You Like To Run In Fullscreen Mode?",
                                                      "Nejde nájst PixelFormat."}));
  }
  {
    SCOPED_TRACE("no font sheet");
    SetUp();
    ScratchFolder empty;
    ASSERT_TRUE(empty.ok());
    messageBoxAnswers = {IDNO};
    EXPECT_EQ(RunWinMain(), 1);
    EXPECT_EQ(ShownTexts(),
              (std::vector<std::string>{"Would You Like To Run In Fullscreen Mode?",
                                        "Chyba načítania obrázka.", "Chyba pri inicializácii."}));
    EXPECT_EQ(shownMessageBoxes[1].shownCaption, "data/font.bmp");
  }
}

TEST_F(ShellMessageBoxTest, StartQuestionThatCannotBeAskedEndsWithOneAndOpensNothing) {
  messageBoxAnswers = {kNotShown};
  EXPECT_EQ(RunWinMain(), 1);
  EXPECT_EQ(CallsNamed(kWindowCalls), std::vector<std::string>{kQuestionBox});
  EXPECT_TRUE(scriptedWindows.empty());
}

TEST_F(ShellMessageBoxTest, FallbackQuestionThatCannotBeAskedIsNoAnswerAndEndsWithOne) {
  messageBoxAnswers = {IDYES, IDOK, kNotShown};
  ScriptResult("ChangeDisplaySettingsA", DISP_CHANGE_BADMODE);
  EXPECT_EQ(RunWinMain(), 1);
  EXPECT_TRUE(scriptedWindows.empty());
  EXPECT_EQ(shownMessageBoxes.back().text, "Program se uzavrie.");
}

struct FailedBoxCase {
  const char* name;
  bool switchFirst;  // the failing teardown box comes at an F1 switch, not at the end
};

TEST_F(ShellMessageBoxTest, AnyOtherBoxThatCannotBeShownEndsWithOneAfterTheTeardown) {
  const FailedBoxCase cases[] = {{"at an F1 switch", true}, {"closing the window", false}};
  for (const FailedBoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    messageBoxAnswers = {IDNO, kNotShown};  // the teardown's box is not shown
    ScriptResult("ReleaseDC", 0);
    PostAfterIdlePasses(1, {c.switchFirst ? KeyDownMessage(VK_F1) : CloseMessage()});
    EXPECT_EQ(RunWinMain(), 1);
    EXPECT_EQ(shownMessageBoxes.back().text, "Chyba: Uvolnenia Device Context.");
    EXPECT_LE(scriptedIdlePasses, 2) << "the program went on after the failed box";
    ExpectAllReleased();
  }
}

}  // namespace

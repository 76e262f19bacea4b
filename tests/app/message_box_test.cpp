// The shell's message boxes as the user meets them: the texts read in Slovak whatever the
// system's code page (shown through the wide box); what comes of a question that could not be
// asked, and of any other box that could not be shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/shell_fixture.h"
#include "tests/support/glyph_sheet.h"
#include "tests/support/scripted_win32.h"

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

// A question that could not be asked is never taken for an answer: the program ends with 1,
// after the usual teardown.
TEST_F(ShellMessageBoxTest, StartQuestionThatCannotBeAskedEndsWithOneAndOpensNothing) {
  messageBoxAnswers = {kNotShown};
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunWinMain(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Start FullScreen?: Would You Like To Run In Fullscreen Mode?\n");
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

// A notice that cannot be shown decides nothing: its words go to standard error and the program
// goes on as after an OK, here to the user's close request and the exit code 0.
struct UnshownNoticeCase {
  const char* name;
  std::vector<int> answers;  // the start question's, then the notice's (0: not shown), ...
  const char* failing;       // the call that fails first, so that the notice comes
  long failure;              // its result
  bool pressesF1;            // after the first frame; the window is closed two passes later
  const char* written;       // what standard error must show, UTF-8
};

TEST_F(ShellMessageBoxTest, NoticeThatCannotBeShownIsWrittenToStandardErrorAndPassedOver) {
  const char* const kReleaseFailed = "ERROR: Chyba: Uvolnenia Device Context.\n";
  const UnshownNoticeCase cases[] = {
      {"teardown notice at an F1 switch", {IDNO, kNotShown}, "ReleaseDC", 0, true, kReleaseFailed},
      {"teardown notice after closing", {IDNO, kNotShown}, "ReleaseDC", 0, false, kReleaseFailed},
      {"display-mode notice, then the windowed fallback",
       {IDYES, kNotShown, IDYES},
       "ChangeDisplaySettingsA",
       DISP_CHANGE_BADMODE,
       false,
       "Chyba pri inicializacii grafickeho rezimu: The graphics mode is not supported.\n"},
  };
  for (const UnshownNoticeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    messageBoxAnswers.assign(c.answers.begin(), c.answers.end());
    ScriptResult(c.failing, c.failure);
    if (c.pressesF1) PostAfterIdlePasses(1, {KeyDownMessage(VK_F1)});
    PostAfterIdlePasses(3, {CloseMessage()});
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written);
    EXPECT_EQ(scriptedWindows.size(), c.pressesF1 ? 2u : 1u);
    EXPECT_GE(scriptedIdlePasses, 3) << "the program did not go on after the notice";
    ExpectAllReleased();
  }
}

// Standard error reads UTF-8 whatever the code page: the font sheet's notice, not shown at the
// start, whose failure the run still ends on.
TEST_F(ShellMessageBoxTest, UnshownNoticeIsWrittenInUtf8) {
  ScratchFolder empty;
  ASSERT_TRUE(empty.ok());
  messageBoxAnswers = {IDNO, kNotShown};
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunWinMain(), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "data/font.bmp: Chyba načítania obrázka.\n");
  EXPECT_EQ(shownMessageBoxes.back().text,
            "Chyba pri inicializ\xE1"
            "cii.");
}

}  // namespace

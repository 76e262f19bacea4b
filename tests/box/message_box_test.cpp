// ShowMessageBox on the scripted backend: the Windows-1250 text and caption reach MessageBoxW in
// UTF-16 with the owner and style, and its answer comes back; a text too long for the box's
// buffers is shown empty, never cut; a box that cannot be shown is one UTF-8 line on stderr.
#include "box/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scripted_win32.h"

namespace {

const int kNotShown = 0;         // what MessageBoxW returns for a box it could not show
const size_t kLongest = 511;     // bytes of the longest text that fits, its NUL making it 512
const char kLetterC[] = "\xE8";  // c with caron in Windows-1250, U+010D (e grave in Latin-1)

class ShowMessageBoxTest : public testing::Test {
 protected:
  void SetUp() override { ResetScriptedWin32(); }
};

struct ShownCase {
  const char* name;
  HWND owner;
  UINT style;
  int answer;
};

TEST_F(ShowMessageBoxTest, TextAndCaptionReachTheWideBoxWithOwnerAndStyleAndItsAnswerReturns) {
  const std::string text = std::string("Chyba na") + kLetterC + "\xEDtania obr\xE1zka.";
  const std::string caption =
      "\x8Eiadny s\xFA"
      "bor";
  const ShownCase cases[] = {
      {"a question with an owner", kFocusWindow, MB_YESNO | MB_ICONQUESTION, IDYES},
      {"a notice without one", nullptr, MB_OK | MB_ICONERROR, IDOK},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScriptedWin32();
    messageBoxAnswers = {c.answer};
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(c.owner, text.c_str(), caption.c_str(), c.style), c.answer);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a shown box writes nothing";
    ExpectBoxes(
        {{c.owner, text, caption, c.style, "Chyba na\xC4\x8D\xC3\xADtania obr\xC3\xA1zka."}});
    ASSERT_EQ(shownMessageBoxes.size(), 1u);
    EXPECT_EQ(shownMessageBoxes[0].shownCaption,
              "\xC5\xBDiadny s\xC3\xBA"
              "bor");
  }
}

struct LengthCase {
  const char* name;
  size_t textBytes;
  size_t captionBytes;
  bool textShown;     // whole; otherwise empty
  bool captionShown;  // the same
};

TEST_F(ShowMessageBoxTest, TextTooLongForTheBoxIsShownEmptyNeverCut) {
  const LengthCase cases[] = {
      {"both the longest that fits", kLongest, kLongest, true, true},
      {"text one byte longer", kLongest + 1, 5, false, true},
      {"caption one byte longer", 5, kLongest + 1, true, false},
      {"text far longer", 4 * kLongest, 5, false, true},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScriptedWin32();
    const std::string text(c.textBytes, kLetterC[0]), caption(c.captionBytes, 'c');
    EXPECT_EQ(ShowMessageBox(kFocusWindow, text.c_str(), caption.c_str(), MB_OK), IDOK);
    ExpectBoxes({{kFocusWindow, c.textShown ? text : "", c.captionShown ? caption : "", MB_OK}});
  }
}

struct UnshownCase {
  const char* name;
  std::string text;     // Windows-1250
  std::string caption;  // the same
  const char* written;  // UTF-8
};

TEST_F(ShowMessageBoxTest, BoxThatCannotBeShownIsOneUtf8LineOnStandardError) {
  const UnshownCase cases[] = {
      {"two- and three-byte letters", std::string("Cena 5 \x80, ") + kLetterC + "as \x84r\xE1z\x93",
       "Pozor",
       "Pozor: Cena 5 \xE2\x82\xAC, \xC4\x8D"
       "as \xE2\x80\x9Er\xC3\xA1z\xE2\x80\x9C\n"},
      {"a text that ends its own line", "Failed to open DIB file x.bmp.\n", "Error",
       "Error: Failed to open DIB file x.bmp.\n"},
      {"a text too long for the box", std::string(kLongest + 1, 'x'), "ERROR", "ERROR: \n"},
  };
  for (const UnshownCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScriptedWin32();
    messageBoxAnswers = {kNotShown};
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox(nullptr, c.text.c_str(), c.caption.c_str(), MB_OK), kNotShown);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written);
  }
}

}  // namespace

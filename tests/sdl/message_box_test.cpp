// The Linux backend's message boxes in an X server: real boxes answered from the keyboard,
// their Windows-1250 and UTF-16 captions as X shows them, and a box that cannot be shown,
// which answers 0 and leaves its words on standard error. Skipped without a display.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/sdl/backend_fixture.h"

namespace {

struct XWindow {
  std::string id;
  std::string name;  // as X has it: UTF-8
};

// The first top-level window whose name contains `tag`; an empty id when there is none.
// The window tree goes through a file, not a pipe: SDL forks to show a box, and a fork taken
// while a pipe is open here would keep its write end open, so its reader would never end.
XWindow WindowTagged(const std::string& tag) {
  XWindow found;
  const std::string treeFile =
      testing::TempDir() + "sdl_backend_test_tree_" + std::to_string(static_cast<long>(getpid()));
  if (system(("xwininfo -root -tree > " + treeFile).c_str()) != 0) return found;
  std::ifstream tree(treeFile);
  std::string text;
  while (found.id.empty() && std::getline(tree, text)) {
    const size_t open = text.find(" \"");
    const size_t close = text.find("\": ");
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string name = text.substr(open + 2, close - open - 2);
    if (name.find(tag) == std::string::npos) continue;
    const size_t idStart = text.find_first_not_of(' ');
    found = XWindow{text.substr(idStart, open - idStart), name};
  }
  remove(treeFile.c_str());
  return found;
}

// Presses `key` in the box tagged `tag` until the box is gone, for at most ten seconds: a box
// found before X has mapped it refuses the focus, and another test's window may take the focus
// in between. Notes the box's name in `seenName`. A box still there at the end would block
// the test for good, so the process ends then, with the failure.
void AnswerBox(const std::string& tag, const std::string& key, std::string* seenName) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    const XWindow box = WindowTagged(tag);
    if (box.id.empty() && !seenName->empty()) return;
    if (!box.id.empty()) {
      *seenName = box.name;
      const std::string command = "xdotool windowfocus " + box.id + " key " + key + " 2>/dev/null";
      if (system(command.c_str()) == -1) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ADD_FAILURE() << "the box tagged " << tag << " was not answered with " << key << "; its name: \""
                << *seenName << "\"";
  fflush(stdout);
  _Exit(1);
}

// A real box, answered from the keyboard; its title shows that the caption reached X as UTF-8.
TEST_F(SdlBackendTest, MessageBoxAnswersFromTheKeyboard) {
  struct Case {
    const char16_t* caption;
    const char* tag;          // the ASCII end of the caption, which finds the box
    const char* utf8Caption;  // the title X must show
    UINT type;
    const char* key;
    int expected;
  };
  const Case cases[] = {
      {u"Ot\u00E1zka [box 1]", "[box 1]", "Ot\xC3\xA1zka [box 1]", MB_YESNO | MB_ICONQUESTION,
       "Return", IDYES},
      {u"Ot\u00E1zka [box 2]", "[box 2]", "Ot\xC3\xA1zka [box 2]", MB_YESNO | MB_ICONEXCLAMATION,
       "Escape", IDNO},
      {u"Chyba \u010D. [box 3]", "[box 3]", "Chyba \xC4\x8D. [box 3]", MB_OK | MB_ICONERROR,
       "Return", IDOK},
      {u"Chyba \u010D. [box 4]", "[box 4]", "Chyba \xC4\x8D. [box 4]", MB_OK | MB_ICONINFORMATION,
       "Escape", IDOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8Caption);
    std::string seenName;
    std::thread answer(AnswerBox, std::string(c.tag), std::string(c.key), &seenName);
    EXPECT_EQ(MessageBoxW(nullptr, u"Chyba na\u010D\u00EDtania obr\u00E1zka.", c.caption, c.type),
              c.expected);
    answer.join();
    EXPECT_EQ(seenName, c.utf8Caption);
  }
}

// A caption past the Basic Plane shows that the surrogate pairs reach X as one character.
TEST_F(SdlBackendTest, WideMessageBoxAnswersAndShowsItsCaption) {
  const char16_t caption[] = u"Ot\u00E1zka \U0001F600 [box 5]";
  std::string seenName;
  std::thread answer(AnswerBox, std::string("[box 5]"), std::string("Escape"), &seenName);
  EXPECT_EQ(MessageBoxW(nullptr, u"\u010Ci\u0165?", caption, MB_YESNO | MB_ICONQUESTION), IDNO);
  answer.join();
  EXPECT_EQ(seenName, "Ot\xC3\xA1zka \xF0\x9F\x98\x80 [box 5]");
}

// SDL's box opens a display of its own from DISPLAY; one that leads nowhere makes it fail.
TEST_F(SdlBackendTest, BoxThatCannotBeShownAnswersZeroAndSaysWhy) {
  const std::string display = getenv("DISPLAY") != nullptr ? getenv("DISPLAY") : "";
  setenv("DISPLAY", ":nowhere", 1);
  testing::internal::CaptureStderr();
  const int answer = MessageBoxW(nullptr, u"\u010C\u00EDtanie", u"Chyba \u010D.", MB_YESNO);
  const std::string written = testing::internal::GetCapturedStderr();
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(answer, 0) << "Windows' answer for a box it could not show";
  EXPECT_NE(written.find("no message box for \"Chyba \xC4\x8D.\""), std::string::npos) << written;
  EXPECT_NE(written.find("the X server of DISPLAY :nowhere does not answer"), std::string::npos)
      << "the cause beside SDL's reason: " << written;
}

}  // namespace

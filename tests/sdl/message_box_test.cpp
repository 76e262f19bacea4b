// The Linux backend's message boxes in an X server: real boxes answered from the keyboard, their
// Windows-1250 and UTF-16 captions as X shows them, their whole text in the POSIX locale, and a
// box that cannot be shown, which answers 0 and says why on stderr. Skipped without a display.
#include <errno.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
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
  int width;         // pixels
};

// The width in the "WIDTHxHEIGHT+X+Y  +X+Y" that ends a window's line of the tree.
int TreeLineWidth(const std::string& text) {
  const size_t absolute = text.rfind(" +");
  const size_t geometry = text.rfind(' ', text.find_last_not_of(' ', absolute));
  return atoi(text.c_str() + geometry + 1);
}

// The first top-level window whose name contains `tag`; an empty id when there is none.
// The window tree goes through a file, not a pipe: SDL forks to show a box, and a fork taken
// while a pipe is open here would keep its write end open, so its reader would never end.
// xwininfo writes the names in its locale's characters, and in the POSIX locale a note of the
// failed conversion instead of a UTF-8 name: it is given a UTF-8 locale whatever the test's.
XWindow WindowTagged(const std::string& tag) {
  XWindow found{"", "", 0};
  const std::string treeFile =
      testing::TempDir() + "sdl_backend_test_tree_" + std::to_string(static_cast<long>(getpid()));
  if (system(("LC_ALL=C.UTF-8 xwininfo -root -tree > " + treeFile).c_str()) != 0) return found;
  std::ifstream tree(treeFile);
  std::string text;
  while (found.id.empty() && std::getline(tree, text)) {
    const size_t open = text.find(" \"");
    const size_t close = text.find("\": ");
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string name = text.substr(open + 2, close - open - 2);
    if (name.find(tag) == std::string::npos) continue;
    const size_t idStart = text.find_first_not_of(' ');
    found = XWindow{text.substr(idStart, open - idStart), name, TreeLineWidth(text)};
  }
  remove(treeFile.c_str());
  return found;
}

// Presses `key` in the box tagged `tag` until the box is gone, for at most ten seconds: a box
// found before X has mapped it refuses the focus, and another test's window may take the focus
// in between. Notes the box as X had it in `seen`. A box still there at the end would block
// the test for good, so the process ends then, with the failure.
void AnswerBox(const std::string& tag, const std::string& key, XWindow* seen) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    const XWindow box = WindowTagged(tag);
    if (box.id.empty() && !seen->id.empty()) return;
    if (!box.id.empty()) {
      *seen = box;
      const std::string command = "xdotool windowfocus " + box.id + " key " + key + " 2>/dev/null";
      if (system(command.c_str()) == -1) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ADD_FAILURE() << "the box tagged " << tag << " was not answered with " << key << "; its name: \""
                << seen->name << "\"";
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
    XWindow seen{"", "", 0};
    std::thread answer(AnswerBox, std::string(c.tag), std::string(c.key), &seen);
    EXPECT_EQ(MessageBoxW(nullptr, u"Chyba na\u010D\u00EDtania obr\u00E1zka.", c.caption, c.type),
              c.expected);
    answer.join();
    EXPECT_EQ(seen.name, c.utf8Caption);
  }
}

// A caption past the Basic Plane shows that the surrogate pairs reach X as one character.
TEST_F(SdlBackendTest, WideMessageBoxAnswersAndShowsItsCaption) {
  const char16_t caption[] = u"Ot\u00E1zka \U0001F600 [box 5]";
  XWindow seen{"", "", 0};
  std::thread answer(AnswerBox, std::string("[box 5]"), std::string("Escape"), &seen);
  EXPECT_EQ(MessageBoxW(nullptr, u"\u010Ci\u0165?", caption, MB_YESNO | MB_ICONQUESTION), IDNO);
  answer.join();
  EXPECT_EQ(seen.name, "Ot\xC3\xA1zka \xF0\x9F\x98\x80 [box 5]");
}

// The width of the box showing `text`, answered with Return; 0 where none was answered.
int WidthOfBoxShowing(const std::u16string& text, const char* tag) {
  XWindow seen{"", "", 0};
  std::thread answer(AnswerBox, std::string(tag), std::string("Return"), &seen);
  const std::u16string caption = u"Text " + std::u16string(tag, tag + strlen(tag));
  EXPECT_EQ(MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK), IDOK);
  answer.join();
  return seen.width;
}

// One variable of the environment: whether it is set, and to what.
struct EnvironmentVariable {
  const char* name;
  bool set;
  std::string value;
};

EnvironmentVariable Variable(const char* name) {
  const char* value = getenv(name);
  return EnvironmentVariable{name, value != nullptr, value != nullptr ? value : ""};
}

void SetVariable(const EnvironmentVariable& variable) {
  if (variable.set) {
    setenv(variable.name, variable.value.c_str(), 1);
  } else {
    unsetenv(variable.name);
  }
}

// Users with no locale, LC_ALL=C, or a locale that is not installed (which leaves the POSIX one)
// see the whole text: sixty c's with carons make a box as wide as sixty plain c's in the box's
// fixed-width font (the POSIX locale's ASCII would end the text before the first caron and
// leave the box at its least width). The user's own variables are theirs again after the box.
TEST_F(SdlBackendTest, BoxDrawsItsWholeTextInThePosixLocale) {
  struct Case {
    EnvironmentVariable lcAll;
    EnvironmentVariable lang;
  };
  const Case cases[] = {
      {{"LC_ALL", false, ""}, {"LANG", false, ""}},
      {{"LC_ALL", true, "C"}, {"LANG", false, ""}},
      {{"LC_ALL", false, ""}, {"LANG", true, "xx_XX.UTF-8"}},
  };
  const EnvironmentVariable test[] = {Variable("LC_ALL"), Variable("LC_CTYPE"), Variable("LANG")};
  const int plainWidth = WidthOfBoxShowing(std::u16string(60, u'c'), "[plain]");
  ASSERT_GT(plainWidth, 0);
  unsetenv("LC_CTYPE");
  for (const Case& c : cases) {
    SCOPED_TRACE("LC_ALL " + (c.lcAll.set ? c.lcAll.value : "unset") + ", LANG " +
                 (c.lang.set ? c.lang.value : "unset"));
    SetVariable(c.lcAll);
    SetVariable(c.lang);
    EXPECT_EQ(WidthOfBoxShowing(std::u16string(60, u'\u010D'), "[carons]"), plainWidth);
    const EnvironmentVariable lcAll = Variable("LC_ALL");
    EXPECT_EQ(lcAll.set, c.lcAll.set);
    EXPECT_EQ(lcAll.value, c.lcAll.value) << "the user's LC_ALL given back after the box";
  }
  for (const EnvironmentVariable& variable : test) SetVariable(variable);
}

// A zenity on PATH, as a script that stands for it; SDL's box falls back on it.
struct ZenityCase {
  const char* name;
  const char* script;  // null: no zenity on PATH
  int expected;
  bool written;  // a notice on standard error
};

// The folder PATH names for the case, with the case's zenity in it.
std::string FolderWithZenity(const ZenityCase& c) {
  const std::string folder = testing::TempDir() + "sdl_backend_test_path_" +
                             std::to_string(static_cast<long>(getpid())) + "_" + c.name;
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
  remove((folder + "/zenity").c_str());
  if (c.script == nullptr) return folder;
  std::ofstream(folder + "/zenity") << "#!/bin/sh\n" << c.script << "\n";
  return chmod((folder + "/zenity").c_str(), 0700) == 0 ? folder : "";
}

// SDL's box opens a display of its own from DISPLAY; one that leads nowhere makes it fail, and
// SDL then tries zenity (Debian's mutter brings it), which has no display either: whether
// zenity is there or not, no box was shown. A zenity that answers was shown, somewhere.
TEST_F(SdlBackendTest, BoxThatCannotBeShownAnswersZeroAndSaysWhy) {
  const ZenityCase cases[] = {
      {"none", nullptr, 0, true},
      {"failing", "echo 'cannot open display' >&2; exit 1", 0, true},
      {"answering", "echo No; exit 1", IDNO, false},
  };
  const EnvironmentVariable saved[] = {Variable("DISPLAY"), Variable("PATH"),
                                       Variable("WAYLAND_DISPLAY"), Variable("XDG_RUNTIME_DIR")};
  setenv("DISPLAY", ":nowhere", 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XDG_RUNTIME_DIR");
  for (const ZenityCase& c : cases) {
    SCOPED_TRACE(std::string("zenity: ") + c.name);
    const std::string folder = FolderWithZenity(c);
    ASSERT_FALSE(folder.empty());
    setenv("PATH", folder.c_str(), 1);  // the case's zenity or none, whatever is installed
    testing::internal::CaptureStderr();
    const int answer = MessageBoxW(nullptr, u"\u010C\u00EDtanie", u"Chyba \u010D.", MB_YESNO);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, c.expected) << "0: Windows' answer for a box it could not show";
    EXPECT_EQ(written.find("no message box for \"Chyba \xC4\x8D.\"") != std::string::npos,
              c.written)
        << written;
    if (c.written) {
      EXPECT_NE(written.find("the X server of DISPLAY :nowhere does not answer"), std::string::npos)
          << "the cause beside SDL's reason: " << written;
    }
  }
  for (const EnvironmentVariable& variable : saved) SetVariable(variable);
}

}  // namespace

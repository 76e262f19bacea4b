// The fixture of the shell tests: the program's globals and the scripted backend reset before
// each test, WinMain run as the start-up code runs it, and the call lines that opening and
// closing the render window are expected to log.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"

extern HINSTANCE const kTestInstance;  // the instance handle the tests pass to WinMain

// The calls that make and unmake the render window and its boxes, without the message traffic.
extern const std::vector<std::string> kWindowCalls;

std::string Box(const std::string& text, const std::string& caption, const std::string& style);
std::string SetupErrorBox(const std::string& text);     // caption "ERROR", exclamation icon
std::string TeardownErrorBox(const std::string& text);  // caption "ERROR", information icon
extern const std::string kQuestionBox;                  // the start-up question

// What OpenRenderWindow logs when all goes well, for the n-th window of the run.
std::vector<std::string> WindowedOpening(int n);
std::vector<std::string> FullscreenOpening(int n);
// What CloseRenderWindow logs after a complete opening.
std::vector<std::string> WindowedClosing(int n);
std::vector<std::string> FullscreenClosing(int n);
std::vector<std::string> Joined(const std::vector<std::vector<std::string>>& parts);

// How many calls of `function` the log holds.
int CountCalls(const std::string& function);

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static int RunWinMain();
  // No window, context or class left, the desktop display mode and the cursor shown.
  static void ExpectAllReleased();
};

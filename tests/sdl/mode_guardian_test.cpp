// The display mode's guardian, in an X server: what it holds of the program (its own pipe and
// standard error, nothing else, in a session of its own), and its end when told the program
// put the mode back. Its restoring the mode after a SIGKILL is tests/e2e/test_fullscreen.py's.
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/sdl/x11_platform.h"
#include "tests/sdl/backend_fixture.h"

namespace {

// The guardian's open files: fd number to what it names.
std::map<int, std::string> OpenFilesOf(int pid) {
  std::map<int, std::string> files;
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd/";
  for (int fd = 0; fd < 64; ++fd) {
    char target[PATH_MAX];
    const ssize_t size = readlink((folder + std::to_string(fd)).c_str(), target, sizeof target);
    if (size > 0) files[fd] = std::string(target, static_cast<size_t>(size));
  }
  return files;
}

// Whether the guardian has set itself up and waits: blocked in read() on fd 3, its pipe.
bool WaitsOnItsPipe(int pid) {
  char line[64] = {};
  FILE* file = fopen(("/proc/" + std::to_string(pid) + "/syscall").c_str(), "r");
  if (file == nullptr) return false;
  const bool read = fgets(line, sizeof line, file) != nullptr;
  fclose(file);
  return read && strncmp(line, "0 0x3 ", 6) == 0;  // read(3, ...)
}

// Polls, within a bound, for the guardian to wait on its pipe.
bool AwaitWaitingOnPipe(int pid) {
  constexpr int kWaitMs = 5000;
  for (Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < kWaitMs; SDL_Delay(5)) {
    if (WaitsOnItsPipe(pid)) return true;
  }
  return false;
}

TEST_F(SdlBackendTest, GuardianHoldsOnlyItsPipeAndEndsWhenReleased) {
  ASSERT_TRUE(GuardDisplayMode()) << "none started: did main() run the guardian's entry?";
  const int pid = ModeGuardianProcess();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(GuardDisplayMode()) << "a second change keeps the first guardian";
  EXPECT_EQ(ModeGuardianProcess(), pid);
  // The loader has opened and closed the libraries by then.
  ASSERT_TRUE(AwaitWaitingOnPipe(pid)) << "not waiting on its pipe";
  const auto files = OpenFilesOf(pid);
  std::string listed;
  for (const auto& file : files) listed += std::to_string(file.first) + " " + file.second + "\n";
  EXPECT_EQ(files.size(), 4u) << "standard input, output and error, and the pipe:\n" << listed;
  EXPECT_EQ(files.at(0), "/dev/null");
  EXPECT_EQ(files.at(1), "/dev/null");
  EXPECT_EQ(files.at(3).rfind("pipe:", 0), 0u) << files.at(3);
  for (const auto& file : files) {
    EXPECT_EQ(file.second.rfind("socket:", 0), std::string::npos)
        << "an X connection, fd " << file.first;
  }
  EXPECT_EQ(getsid(pid), pid) << "a session of its own";

  ReleaseModeGuardian();  // waits for it
  EXPECT_EQ(ModeGuardianProcess(), 0);
  EXPECT_NE(kill(pid, 0), 0) << "ended and reaped";
}

}  // namespace

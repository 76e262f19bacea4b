// The Linux backend's fullscreen decisions, without an X server: which path a fullscreen window
// takes for a manager's behaviour, the shared desktop-mode record's rules (who holds the mode
// set, when the desktop's is put back), and no guardian where main() does not run its entry.
#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_platform.h"

namespace {

TEST(CoverPathTest, ManagersBehaviourChoosesThePath) {
  struct Case {
    const char* name;
    ManagerBehaviour manager;
    CoverPath path;
  };
  const Case cases[] = {
      {"no manager", {false, false, false}, CoverPath::kPlain},
      {"a stale fullscreen list and no manager", {false, true, false}, CoverPath::kPlain},
      {"EWMH fullscreen", {true, true, false}, CoverPath::kManagerState},
      {"no EWMH fullscreen (twm, xmonad's default)", {true, false, false}, CoverPath::kOverride},
      {"fullscreen left short before", {true, true, true}, CoverPath::kOverride},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseCoverPath(c.manager), c.path);
  }
}

constexpr uint64_t kCrtc = 63, kDesktopMode = 70, kSetMode = 72, kUserMode = 71;

ScreenModes Screen(int width, int height, uint64_t mode) {
  ScreenModes screen{};
  screen.width = width;
  screen.height = height;
  screen.crtcCount = 1;
  screen.crtcs[0].crtc = kCrtc;
  screen.crtcs[0].mode = mode;
  screen.crtcs[0].outputCount = 1;
  return screen;
}

DesktopModeRecord RecordHeldBy(std::initializer_list<int32_t> holders) {
  DesktopModeRecord record{};
  record.desktop = Screen(1920, 1080, kDesktopMode);
  record.set = Screen(800, 600, kSetMode);
  for (int32_t holder : holders) EXPECT_TRUE(JoinModeHolders(&record, holder));
  return record;
}

TEST(DesktopModeRecordTest, ScreensCompareBySizeAndEveryRecordedCrtc) {
  const ScreenModes set = Screen(800, 600, kSetMode);
  EXPECT_TRUE(SameScreenModes(set, set));
  EXPECT_FALSE(SameScreenModes(set, Screen(1024, 768, kUserMode))) << "the user's mode";
  EXPECT_FALSE(SameScreenModes(set, Screen(800, 600, kUserMode))) << "another mode, same size";
  ScreenModes moved = set;
  moved.crtcs[0].x = 800;
  EXPECT_FALSE(SameScreenModes(set, moved)) << "the CRTC moved";
  ScreenModes otherCrtc = set;
  otherCrtc.crtcs[0].crtc = kCrtc + 1;
  EXPECT_FALSE(SameScreenModes(set, otherCrtc)) << "the recorded CRTC is dark";
}

TEST(DesktopModeRecordTest, HoldersJoinOnceAndLeaveOnce) {
  DesktopModeRecord record = RecordHeldBy({100, 200});
  EXPECT_TRUE(JoinModeHolders(&record, 100));
  EXPECT_EQ(record.holderCount, 2) << "joining twice holds once";
  EXPECT_TRUE(LeaveModeHolders(&record, 100));
  EXPECT_FALSE(LeaveModeHolders(&record, 100)) << "no longer a holder";
  ASSERT_EQ(record.holderCount, 1);
  EXPECT_EQ(record.holders[0], 200);
}

TEST(DesktopModeRecordTest, AFullRecordRefusesAnotherHolder) {
  DesktopModeRecord record = RecordHeldBy({});
  for (int32_t p = 1; p <= kMaxModeHolders; ++p) ASSERT_TRUE(JoinModeHolders(&record, p));
  EXPECT_FALSE(JoinModeHolders(&record, kMaxModeHolders + 1));
  EXPECT_EQ(record.holderCount, kMaxModeHolders);
}

bool OnlyEvenProcessesRun(int32_t process) { return process % 2 == 0; }

TEST(DesktopModeRecordTest, EndedHoldersAreDroppedAndABadCountIsBounded) {
  DesktopModeRecord record = RecordHeldBy({1, 2, 3, 4});
  DropEndedHolders(&record, OnlyEvenProcessesRun);
  ASSERT_EQ(record.holderCount, 2);
  EXPECT_EQ(record.holders[0], 2);
  EXPECT_EQ(record.holders[1], 4);
  record.holderCount = kMaxModeHolders + 1000;  // a record someone else wrote
  DropEndedHolders(&record, OnlyEvenProcessesRun);
  EXPECT_LE(record.holderCount, kMaxModeHolders);
  record.holderCount = -5;
  DropEndedHolders(&record, OnlyEvenProcessesRun);
  EXPECT_EQ(record.holderCount, 0);
}

TEST(DesktopModeRecordTest, OnlyTheLastHolderRestoresAndOnlyOurMode) {
  struct Case {
    const char* name;
    std::initializer_list<int32_t> holdersLeft;
    ScreenModes screen;
    ModeRelease release;
  };
  const Case cases[] = {
      {"another instance holds the mode", {200}, Screen(800, 600, kSetMode), ModeRelease::kKeep},
      {"the last one out, our mode shown",
       {},
       Screen(800, 600, kSetMode),
       ModeRelease::kRestoreDesktop},
      {"the user chose a mode meanwhile",
       {},
       Screen(1024, 768, kUserMode),
       ModeRelease::kLeaveAsIs},
      {"the desktop's mode is back already",
       {},
       Screen(1920, 1080, kDesktopMode),
       ModeRelease::kLeaveAsIs},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecideModeRelease(RecordHeldBy(c.holdersLeft), c.screen), c.release);
  }
}

// GoogleTest's main() here does not run the guardian's entry, as a program of its own that links
// the backend may not: started again as its guardian, such a program would run as itself and
// start another at each mode change. None is started; the mode changes unguarded.
TEST(ModeGuardianTest, NoneWhereMainDoesNotHandOverItsStart) {
  // Were one started all the same, it is this program again: it ends here, starting no other.
  if (strcmp(program_invocation_short_name, "mode-guardian") == 0) _exit(0);
  EXPECT_FALSE(GuardDisplayMode());
  EXPECT_EQ(ModeGuardianProcess(), 0);
  ReleaseModeGuardian();  // ends one started all the same
}

}  // namespace

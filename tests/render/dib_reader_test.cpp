// DecodeDibFile and ReadImageFile on paths that are not regular files (a FIFO, a socket, a
// directory, a device): each is a file that cannot be opened, refused at once without an open
// that could block, also where the path was checked before it became one.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "render/dib_file.h"
#include "render/font_texture.h"
#include "tests/support/odd_files.h"
#include "tests/support/scripted_win32.h"

namespace {

class NotRegularFileTest : public testing::Test {
 protected:
  // MakeOddFiles arms an alarm, which turns a regression that blocks into a failure.
  void SetUp() override {
    ResetScriptedWin32();
    scriptedFocusWindow = kFocusWindow;
    ASSERT_TRUE(MakeOddFiles("", &files_));  // the regular file empty
  }

  void TearDown() override { RemoveOddFiles(&files_); }

  std::string Fifo() const { return OddPath(files_, kOddFifoName); }
  std::string Socket() const { return OddPath(files_, kOddSocketName); }
  std::string Folder() const { return OddPath(files_, kOddFolderName); }
  std::string Regular() const { return OddPath(files_, kOddRegularName); }

  std::vector<std::string> Paths() const { return {Fifo(), Socket(), Folder(), "/dev/null"}; }

  OddFiles files_;
};

TEST_F(NotRegularFileTest, DecodeDibFileCannotReadIt) {
  for (const std::string& path : Paths()) {
    SCOPED_TRACE(path);
    DibFailure failure = DibFailure::kNone;
    EXPECT_EQ(nullptr, DecodeDibFile(path.c_str(), &failure));
    EXPECT_EQ(DibFailure::kCannotRead, failure);
  }
}

// As for a missing file, the reader is not called and shows no box; the caller's box tells.
TEST_F(NotRegularFileTest, ReadImageFileShowsNothingForIt) {
  for (const std::string& path : Paths()) {
    SCOPED_TRACE(path);
    EXPECT_EQ(nullptr, ReadImageFile(path.c_str()));
    EXPECT_TRUE(shownMessageBoxes.empty());
  }
}

// What a platform's attributes say decides, before any open: a folder or a device as Windows
// reports it is refused even where the file system holds a readable file.
TEST_F(NotRegularFileTest, ThePlatformsAttributesDecide) {
  for (long attributes : {FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DEVICE}) {
    SCOPED_TRACE(attributes);
    ScriptResult("GetFileAttributesA", attributes, 1);
    ScriptResult("GetFileAttributesA", attributes, 2);
    EXPECT_EQ(nullptr, OpenDibFile(Regular().c_str()));
    EXPECT_EQ(nullptr, ReadImageFile(Regular().c_str()));
    EXPECT_TRUE(shownMessageBoxes.empty());
    ResetScriptedWin32();
  }
  // Without a scripted answer the empty file is opened, and the reader says it cannot read it.
  scriptedFocusWindow = kFocusWindow;
  EXPECT_EQ(nullptr, ReadImageFile(Regular().c_str()));
  ExpectBoxes({{kFocusWindow, "Failed to open DIB file " + Regular() + ".\n", "Error", MB_OK}});
}

// The path checked as a regular file and a FIFO there by the open (as when a path is swapped
// between the two): the open does not wait for a writer, and the file opened is refused.
TEST_F(NotRegularFileTest, FifoMetByTheOpenAfterTheCheck) {
  ScriptResult("GetFileAttributesA", FILE_ATTRIBUTE_NORMAL, 1);
  ScriptResult("GetFileAttributesA", FILE_ATTRIBUTE_NORMAL, 2);
  EXPECT_EQ(nullptr, OpenDibFile(Fifo().c_str()));
  EXPECT_EQ(nullptr, ReadImageFile(Fifo().c_str()));
  EXPECT_TRUE(shownMessageBoxes.empty());
  EXPECT_EQ(CallsNamed({"OpenRegularFile"}).size(), 2u);
}

}  // namespace

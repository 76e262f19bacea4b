// DecodeDibFile and ReadImageFile on paths that are not regular files (a FIFO, a socket, a
// directory, a device): each is a file that cannot be opened, refused at once without an open
// that could block, also where the path was checked before it became one. An alarm turns a
// regression that blocks into a failure.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "render/dib_file.h"
#include "render/font_texture.h"
#include "tests/support/scripted_win32.h"

namespace {

const unsigned kAlarmSeconds = 10;

void FailBlocked(int) {
  const char text[] = "dib_reader_test: blocked on a path that is not a regular file\n";
  const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
  (void)written;
  _exit(1);
}

class NotRegularFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetScriptedWin32();
    scriptedFocusWindow = kFocusWindow;
    char pattern[] = "/tmp/velmora-reader-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder_ = pattern;
    ASSERT_EQ(0, mkfifo(Fifo().c_str(), 0600));
    ASSERT_EQ(0, mkdir(Folder().c_str(), 0700));
    socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_LE(0, socket_);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(Socket().size(), sizeof address.sun_path);
    Socket().copy(address.sun_path, Socket().size());
    ASSERT_EQ(0, bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address));
    signal(SIGALRM, FailBlocked);
    alarm(kAlarmSeconds);
  }

  void TearDown() override {
    alarm(0);
    if (socket_ >= 0) close(socket_);
    for (const std::string& path : {Fifo(), Socket(), Regular()}) remove(path.c_str());
    rmdir(Folder().c_str());
    rmdir(folder_.c_str());
  }

  std::string Fifo() const { return folder_ + "/fifo.bmp"; }
  std::string Socket() const { return folder_ + "/socket.bmp"; }
  std::string Folder() const { return folder_ + "/folder.bmp"; }
  std::string Regular() const { return folder_ + "/empty.bmp"; }

  std::vector<std::string> Paths() const { return {Fifo(), Socket(), Folder(), "/dev/null"}; }

  std::string folder_;
  int socket_ = -1;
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
  FILE* file = fopen(Regular().c_str(), "wb");
  ASSERT_NE(nullptr, file);
  fclose(file);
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

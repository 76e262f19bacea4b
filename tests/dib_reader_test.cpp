// The reader and ReadImageFile on paths that are not regular files (a FIFO, a socket, a
// directory, a device): each is refused at once with the reader's "cannot open" box, without
// an open that could block. An alarm turns a regression that blocks into a failure.
#include "render/dib_reader.h"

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
    for (const std::string& path : {Fifo(), Socket()}) remove(path.c_str());
    rmdir(Folder().c_str());
    rmdir(folder_.c_str());
  }

  std::string Fifo() const { return folder_ + "/fifo.bmp"; }
  std::string Socket() const { return folder_ + "/socket.bmp"; }
  std::string Folder() const { return folder_ + "/folder.bmp"; }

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

// ReadImageFile hands it to the reader, which shows its one box; the caller's own box follows.
TEST_F(NotRegularFileTest, ReadImageFileShowsTheReadersBox) {
  for (const std::string& path : Paths()) {
    SCOPED_TRACE(path);
    shownMessageBoxes.clear();
    EXPECT_EQ(nullptr, ReadImageFile(path.c_str()));
    ExpectBoxes({{kFocusWindow, "Failed to open DIB file " + path + ".\n", "Error", MB_OK}});
  }
}

}  // namespace

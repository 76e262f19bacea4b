// The Linux backend's file open, no X server needed: OpenRegularFile opens a regular file (and
// a symbolic link to one) for reading, and refuses at once what is missing or not a regular
// file, a FIFO without a writer included. An alarm turns an open that blocks into a failure.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include "platform/win32.h"

namespace {

const unsigned kAlarmSeconds = 10;
const char kContent[] = "BM sheet";

void FailBlocked(int) {
  const char text[] = "sdl_files_test: blocked in the open\n";
  const ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
  (void)written;
  _exit(1);
}

class OpenRegularFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmora-open-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder_ = pattern;
    FILE* file = fopen(PathOf("sheet.bmp").c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fputs(kContent, file);
    fclose(file);
    ASSERT_EQ(0, symlink("sheet.bmp", PathOf("link.bmp").c_str()));
    ASSERT_EQ(0, mkfifo(PathOf("fifo.bmp").c_str(), 0600));
    ASSERT_EQ(0, mkdir(PathOf("folder.bmp").c_str(), 0700));
    BindSocket(PathOf("socket.bmp"));
    signal(SIGALRM, FailBlocked);
    alarm(kAlarmSeconds);
  }

  void TearDown() override {
    alarm(0);
    if (socket_ >= 0) close(socket_);
    for (const char* name : {"sheet.bmp", "link.bmp", "fifo.bmp", "socket.bmp"}) {
      remove(PathOf(name).c_str());
    }
    rmdir(PathOf("folder.bmp").c_str());
    rmdir(folder_.c_str());
  }

  void BindSocket(const std::string& path) {
    socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_LE(0, socket_);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(0, bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address));
  }

  std::string PathOf(const char* name) const { return folder_ + "/" + name; }

  std::string folder_;
  int socket_ = -1;
};

TEST_F(OpenRegularFileTest, RegularFileIsOpenedForReading) {
  for (const char* name : {"sheet.bmp", "link.bmp"}) {
    SCOPED_TRACE(name);
    FILE* file = OpenRegularFile(PathOf(name).c_str());
    ASSERT_NE(nullptr, file);
    char read[sizeof kContent] = {};
    EXPECT_EQ(sizeof kContent - 1, fread(read, 1, sizeof read, file));
    EXPECT_STREQ(kContent, read);
    EXPECT_FALSE(ferror(file));
    fclose(file);
  }
}

TEST_F(OpenRegularFileTest, WhatIsNoRegularFileIsRefusedAtOnce) {
  for (const std::string& path : {PathOf("missing.bmp"), PathOf("fifo.bmp"), PathOf("folder.bmp"),
                                  PathOf("socket.bmp"), std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(nullptr, OpenRegularFile(path.c_str()));
  }
}

}  // namespace

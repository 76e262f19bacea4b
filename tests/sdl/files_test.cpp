// The Linux backend's file open, no X server needed: OpenRegularFile opens a regular file (and
// a symbolic link to one) for reading, and refuses at once what is missing or not a regular
// file, a FIFO without a writer included. An alarm turns an open that blocks into a failure.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>

#include "platform/win32.h"
#include "tests/support/odd_files.h"

namespace {

const char kContent[] = "BM sheet";

class OpenRegularFileTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(MakeOddFiles(kContent, &files_)); }
  void TearDown() override { RemoveOddFiles(&files_); }

  std::string PathOf(const char* name) const { return OddPath(files_, name); }

  OddFiles files_;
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

// bmp2ppm run as a program on files written into a temporary folder: the PPM it writes for a
// good file, and the reader's message and exit status 1 for bad ones.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/support/dib_fixtures.h"

namespace {

const int kToolSeconds = 10;

struct ToolRun {
  // The tool's own code when it finishes in time, or -1 when the shell started by system did not
  // exit normally.
  int status;  // exit status
  std::string out;
  std::string err;
};

// Reads in binary blocks until fread returns 0, so zero bytes in the pixel data are kept. A file
// that cannot be opened reads as empty text.
std::string ReadWhole(const std::string& path) {
  std::string text;
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return text;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  fclose(file);
  return text;
}

class Bmp2PpmTest : public testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/velmora-bmp2ppm-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder_ = pattern;
  }
  void TearDown() override {
    // rmdir removes only an empty folder, so the files a test may have left go first; removing an
    // absent one just fails.
    for (const char* name : {"in.bmp", "out", "err"}) remove((folder_ + "/" + name).c_str());
    rmdir(folder_.c_str());
  }

  std::string Input() const { return folder_ + "/in.bmp"; }

  void WriteInput(const Bytes& bytes) const {
    FILE* file = fopen(Input().c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
  }

  // Runs the tool on path, for kToolSeconds at most (timeout's status 124 says it blocked); the
  // folder is our own, so its name needs no more than quotes.
  ToolRun Run(const std::string& path) const {
    // Each > empties its file before the tool starts, so a later run in the same test never reads
    // an earlier run's output.
    const std::string command = "timeout " + std::to_string(kToolSeconds) + " '" + BMP2PPM_PATH +
                                "' '" + path + "' >'" + folder_ + "/out' 2>'" + folder_ + "/err'";
    // system gives a wait status, which has to be unpacked; timeout passes on the tool's exit
    // status unless time runs out.
    const int status = system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadWhole(folder_ + "/out"),
            ReadWhole(folder_ + "/err")};
  }

  std::string folder_;
};

TEST_F(Bmp2PpmTest, WritesTheImageTopRowFirst) {
  for (const DibSample& sample : DibSamples()) {
    if (sample.name != "RLE8") continue;
    WriteInput(sample.file);
    std::string expected =
        "P6\n" + std::to_string(sample.width) + " " + std::to_string(sample.height) + "\n255\n";
    const size_t rowBytes = static_cast<size_t>(sample.width) * 3;
    // The sample's pixels are stored bottom row first and the PPM starts at the top, so a height
    // of 2 appends row 1, then row 0.
    for (int32_t y = sample.height - 1; y >= 0; --y) {
      expected.append(reinterpret_cast<const char*>(sample.pixels.data()) + y * rowBytes, rowBytes);
    }
    const ToolRun run = Run(Input());
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(expected, run.out);
    EXPECT_EQ("", run.err);
  }
}

TEST_F(Bmp2PpmTest, RefusalWritesTheReadersMessageAndExitsOne) {
  DibFields header108;
  header108.headerBytes = 108;
  enum Kind { kMissing, kFile, kFifo };
  const struct {
    const char* name;
    Kind kind;
    Bytes file;
    // Built from Input(), so the table must be filled in the test body, once SetUp has named the
    // folder.
    std::string message;
  } cases[] = {
      {"missing", kMissing, {}, "Failed to open DIB file " + Input() + ".\n"},
      {"empty", kFile, {}, "Failed to open DIB file " + Input() + ".\n"},
      {"108-byte header", kFile, BuildDib(header108), "Unknown DIB file format."},
      {"FIFO, refused without blocking", kFifo, {}, "Failed to open DIB file " + Input() + ".\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's input: the missing case needs no file there, and mkfifo fails on
    // a name that exists.
    remove(Input().c_str());
    if (c.kind == kFile) WriteInput(c.file);
    if (c.kind == kFifo) {
      // Nothing ever opens the FIFO for writing, so a plain blocking open in the tool would wait
      // until timeout ended it, giving 124 instead of 1.
      ASSERT_EQ(0, mkfifo(Input().c_str(), 0600));
    }
    const ToolRun run = Run(Input());
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(c.message, run.err);
  }
}

}  // namespace

// The sheet reader's file check behind the platform seam, on every platform (Windows' own
// under Wine): a missing path and a folder are files that cannot be opened, before any open;
// a regular file is read whole and decoded; each failure reads as the reader's own text.
#include "render/dib_file.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/dib_fixtures.h"

namespace {

namespace fs = std::filesystem;

class DibFileTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    folder_ = fs::temp_directory_path() / ("velmora-dib-file-" + std::to_string(now));
    ASSERT_TRUE(fs::create_directory(folder_));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string PathOf(const char* name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

TEST_F(DibFileTest, MissingPathAndFolderCannotBeOpened) {
  ASSERT_TRUE(fs::create_directory(folder_ / "folder.bmp"));
  for (const char* name : {"missing.bmp", "folder.bmp"}) {
    SCOPED_TRACE(name);
    const std::string path = PathOf(name);
    EXPECT_EQ(nullptr, OpenDibFile(path.c_str()));
    DibFailure failure = DibFailure::kNone;
    EXPECT_EQ(nullptr, DecodeDibFile(path.c_str(), &failure));
    EXPECT_EQ(DibFailure::kCannotRead, failure);
  }
  EXPECT_EQ(nullptr, OpenDibFile(nullptr));
}

TEST_F(DibFileTest, RegularFileIsReadWholeAndDecoded) {
  const DibSample sample = DibSamples()[0];
  const std::string path = PathOf("sheet.bmp");
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, file);
  ASSERT_EQ(sample.file.size(), fwrite(sample.file.data(), 1, sample.file.size(), file));
  fclose(file);
  DibFailure failure = DibFailure::kCannotRead;
  ImageRGB* image = DecodeDibFile(path.c_str(), &failure);
  ASSERT_NE(nullptr, image) << DibFailureMessage(failure, path.c_str());
  EXPECT_EQ(sample.width, image->width);
  EXPECT_EQ(sample.height, image->height);
  FreeImageRGB(image);
}

TEST(DibFile, FailureMessages) {
  const struct {
    DibFailure failure;
    const char* text;
  } cases[] = {
      {DibFailure::kCannotRead, "Failed to open DIB file data/font.bmp.\n"},
      {DibFailure::kUnknownFormat, "Unknown DIB file format."},
      {DibFailure::kOutOfMemory, "Out of memory."},
      {DibFailure::kConversion, "Image file conversion error."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, DibFailureMessage(c.failure, "data/font.bmp"));
  }
  // A path is only ever text in the message.
  EXPECT_EQ("Failed to open DIB file %s%n%x.\n",
            DibFailureMessage(DibFailure::kCannotRead, "%s%n%x"));
}

}  // namespace

// LoadFontTexture and ReadImageFile in an offscreen GL context, with message boxes and focus
// from the scripted backend. Each test runs in a temporary folder that holds data/font.bmp.
#include "render/font_texture.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/support/dib_fixtures.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/scripted_win32.h"

namespace {

const char* const kProgramText = "Chyba na\xE8\xEDtania obr\xE1zka.";
const UINT kProgramStyle = MB_OK | MB_ICONERROR;

class FontTextureTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetScriptedWin32();
    ResetFontTextureState();  // whatever an earlier test of the program loaded
    scriptedFocusWindow = kFocusWindow;
    ASSERT_TRUE(OpenOffscreenGL(16, 16));
    ASSERT_NE(nullptr, getcwd(savedDirectory_, sizeof savedDirectory_));
    char pattern[] = "/tmp/velmora-font-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    folder_ = pattern;
    ASSERT_EQ(0, chdir(folder_.c_str()));
    ASSERT_EQ(0, mkdir("data", 0700));
  }

  void TearDown() override {
    remove("data/font.bmp");
    rmdir("data");
    EXPECT_EQ(0, chdir(savedDirectory_));
    rmdir(folder_.c_str());
    CloseOffscreenGL();
  }

  static void WriteSheet(const Bytes& bytes) {
    FILE* file = fopen("data/font.bmp", "wb");
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), file));
    fclose(file);
  }

  char savedDirectory_[PATH_MAX];
  std::string folder_;
};

GLint GetInteger(GLenum name) {
  GLint value = -1;
  glGetIntegerv(name, &value);
  return value;
}

// The level-0 image of the bound texture, rows packed.
Bytes BoundTexturePixels(int width, int height) {
  Bytes pixels(static_cast<size_t>(width) * height * 3, 0xEE);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  return pixels;
}

const GLuint kSentinel = 4242;  // fontTexture before a load that must leave it as it is

// A new texture name, bound, with fontTexture set to kSentinel: the state before a failed load.
GLuint BindOwnTexture() {
  GLuint own = 0;
  glGenTextures(1, &own);
  glBindTexture(GL_TEXTURE_2D, own);
  fontTexture = kSentinel;
  return own;
}

// The program's own box, and how the user reads its text.
const MessageBoxRecord kProgramBox = {
    nullptr,        kProgramText, "data/font.bmp", kProgramStyle, "Chyba načítania obrázka.",
    "data/font.bmp"};

TEST_F(FontTextureTest, UploadsTheDecodedSheetAndLeavesItBound) {
  // Three pixels wide: rows of 9 bytes, which the default unpack alignment would shear.
  for (const DibSample& sample : DibSamples()) {
    if (sample.name != "24 bpp" && sample.name != "RLE8") continue;
    SCOPED_TRACE(sample.name);
    WriteSheet(sample.file);
    const GLuint before = fontTexture;
    ASSERT_TRUE(LoadFontTexture());
    EXPECT_NE(before, fontTexture);
    EXPECT_EQ(static_cast<GLint>(fontTexture), GetInteger(GL_TEXTURE_BINDING_2D));
    EXPECT_EQ(sample.pixels, BoundTexturePixels(sample.width, sample.height));
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(GL_LINEAR, filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(GL_LINEAR, filter);
    EXPECT_EQ(4, GetInteger(GL_UNPACK_ALIGNMENT));
  }
  EXPECT_TRUE(shownMessageBoxes.empty());
}

TEST_F(FontTextureTest, FailedLoadTellsTheUserAndMakesNoGLCall) {
  const Bytes header108 = [] {
    DibFields fields;
    fields.headerBytes = 108;
    fields.pixelData.assign(4, 0);
    return BuildDib(fields);
  }();
  const struct {
    const char* name;
    bool writeFile;
    Bytes file;
    const char* readerText;  // null: the reader is not called
  } cases[] = {
      {"missing file", false, {}, nullptr},
      {"empty file", true, {}, "Failed to open DIB file data/font.bmp.\n"},
      {"108-byte header", true, header108, "Unknown DIB file format."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    shownMessageBoxes.clear();  // a full reset would also release the GL context
    remove("data/font.bmp");
    if (c.writeFile) WriteSheet(c.file);

    const GLuint own = BindOwnTexture();

    EXPECT_FALSE(LoadFontTexture());

    EXPECT_EQ(kSentinel, fontTexture);
    EXPECT_EQ(static_cast<GLint>(own), GetInteger(GL_TEXTURE_BINDING_2D));
    GLuint next = 0;
    glGenTextures(1, &next);
    EXPECT_EQ(own + 1, next) << "a texture name was generated";

    std::vector<MessageBoxRecord> expected;
    if (c.readerText) expected.push_back({kFocusWindow, c.readerText, "Error", MB_OK});
    expected.push_back(kProgramBox);
    ExpectBoxes(expected);
  }
}

TEST_F(FontTextureTest, SheetOpenGLRefusesIsAFailedLoadThatLeavesNoTexture) {
  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  ASSERT_GT(largest, 0);
  DibFields fields;  // one row, one pixel wider than the largest texture
  fields.width = largest + 1;
  fields.height = 1;
  fields.pixelData = PadRows({Bytes(static_cast<size_t>(fields.width) * 3, 0x80)});
  WriteSheet(BuildDib(fields));
  const GLuint before = BindOwnTexture();  // the load's own name comes right after this one

  EXPECT_FALSE(LoadFontTexture());

  EXPECT_EQ(kSentinel, fontTexture);
  EXPECT_FALSE(glIsTexture(before + 1)) << "the refused texture is still there";
  ExpectBoxes({kProgramBox});
}

TEST_F(FontTextureTest, AnErrorLeftBeforeTheLoadDoesNotFailIt) {
  WriteSheet(DibSamples()[0].file);
  glEnable(GL_INVALID_ENUM);  // leaves GL_INVALID_ENUM set
  EXPECT_TRUE(LoadFontTexture());
  EXPECT_TRUE(shownMessageBoxes.empty());
}

TEST_F(FontTextureTest, ReadImageFileWithoutPathOrFileShowsNothing) {
  EXPECT_EQ(nullptr, ReadImageFile(nullptr));
  EXPECT_EQ(nullptr, ReadImageFile("data/no-such-file.bmp"));
  EXPECT_TRUE(shownMessageBoxes.empty());
}

}  // namespace

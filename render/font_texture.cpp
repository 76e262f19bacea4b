// LoadFontTexture: the sheet read through ReadImageFile, which leaves a file it cannot open to
// the program's own box and hands the open file to the reader, then uploaded as level 0 with
// its packed rows, the upload's own OpenGL error looked at.
#include "render/font_texture.h"

#include <stdio.h>

#include "box/message_box.h"
#include "render/dib_file.h"
#include "render/dib_reader.h"
#include "render/messages.h"

GLuint fontTexture = 0;

void ResetFontTextureState() { fontTexture = 0; }

namespace {

const GLint kDefaultUnpackAlignment = 4;

bool ShowSheetUnreadable() {
  ShowMessage(kFontSheetUnreadable);
  return false;
}

// OpenGL keeps at most one flag per kind of error; reading them all clears them.
const int kGlErrorKinds = 8;

void ClearGlErrors() {
  for (int i = 0; i < kGlErrorKinds && glGetError() != GL_NO_ERROR; ++i) {
  }
}

// Uploads the image as level 0 of the bound texture; false when OpenGL refused it.
bool UploadImage(const ImageRGB& image) {
  ClearGlErrors();  // only the upload's own error counts
  // The rows are packed, 3 x width bytes each: with the default alignment of 4 a sheet whose
  // width is not a multiple of 4 would be sheared.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
               image.pixels);
  const bool uploaded = glGetError() == GL_NO_ERROR;
  glPixelStorei(GL_UNPACK_ALIGNMENT, kDefaultUnpackAlignment);
  return uploaded;
}

}  // namespace

ImageRGB* ReadImageFile(const char* path) {
  // Mended: a folder, FIFO, socket or device at the path is a file that cannot be opened, on
  // every system as Windows' fopen has it for a folder: the caller's box alone, no reader's box.
  FILE* file = OpenDibFile(path);
  if (!file) return nullptr;
  // The reader reads the stream opened here: the file checked is the file read.
  ImageRGB* image = ReadDibShowingFailure(file, path);
  fclose(file);
  return image;
}

bool LoadFontTexture() {
  ImageRGB* image = ReadImageFile(kFontSheetPath);
  if (!image) return ShowSheetUnreadable();
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const bool uploaded = UploadImage(*image);
  FreeImageRGB(image);
  if (!uploaded) {
    // Mended: a sheet OpenGL refused (larger than its largest texture, say) counted as loaded,
    // and the cube was drawn untextured, with no word; the upload's own error fails the load.
    glDeleteTextures(1, &texture);
    return ShowSheetUnreadable();
  }
  fontTexture = texture;
  return true;
}

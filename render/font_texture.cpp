// The font sheet "data/font.bmp" read into the program's one OpenGL texture, fontTexture.
// LoadFontTexture runs at every opening of the render window, with its context current.
#include "render/font_texture.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "render/dib_reader.h"

GLuint fontTexture = 0;  // texture name of the font sheet; 0 until the first load

namespace {

const char* const kFontSheetPath = "data/font.bmp";
const char* const kFontSheetError = "Chyba na\xE8\xEDtania obr\xE1zka.";
const GLint kDefaultUnpackAlignment = 4;

}  // namespace

ImageRGB* ReadImageFile(const char* path) {
  if (!path) return nullptr;
  // A file that is missing or cannot be opened is left to the caller's own message. Only a
  // regular file is opened here, since opening a FIFO blocks; anything else that exists goes
  // to the reader, which refuses it at once with its own box.
  struct stat info;
  if (stat(path, &info) != 0) return nullptr;
  if (S_ISREG(info.st_mode)) {
    FILE* probe = fopen(path, "r");
    if (!probe) return nullptr;
    fclose(probe);
  }
  return ReadDibFile(path);
}

bool LoadFontTexture() {
  ImageRGB* image = ReadImageFile(kFontSheetPath);
  if (!image) {
    MessageBoxA(nullptr, kFontSheetError, kFontSheetPath, MB_OK | MB_ICONERROR);
    return false;
  }
  glGenTextures(1, &fontTexture);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // The rows are packed, 3 x width bytes each: with the default alignment of 4 a sheet whose
  // width is not a multiple of 4 would be sheared.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, image->width, image->height, 0, GL_RGB, GL_UNSIGNED_BYTE,
               image->pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, kDefaultUnpackAlignment);
  if (image->pixels) free(image->pixels);
  free(image);
  return true;
}

// The program's one OpenGL texture, the font sheet "data/font.bmp", and its loading:
// LoadFontTexture runs at every opening of the render window, with its context current.
#pragma once

#include "platform/win32.h"
#include "render/image_rgb.h"

extern GLuint fontTexture;  // texture name of the font sheet; 0 until the first load

// Back to the start value, 0 (no texture is deleted).
void ResetFontTextureState();

// Reads a BMP file into a newly allocated image, or returns null: for a null path or one that
// names no regular file or cannot be opened, showing nothing (the caller's own box tells);
// after a reader failure, which the reader has shown in its own message box.
ImageRGB* ReadImageFile(const char* path);

// Reads the sheet and uploads it as fontTexture, left bound. On failure tells the user and
// returns false with fontTexture as it was: a sheet that cannot be read makes no OpenGL call,
// and one that OpenGL refuses leaves no texture (the one made for it is deleted again).
bool LoadFontTexture();

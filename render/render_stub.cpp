// Placeholder definitions until the font texture lands.
#include "render/font_texture.h"

GLuint fontTexture;

ImageRGB* ReadImageFile(const char*) { return nullptr; }
bool LoadFontTexture() { return true; }

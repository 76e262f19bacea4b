// Placeholder definitions until the renderer lands.
#include "render/font_texture.h"
#include "render/frame.h"
#include "render/glyphs.h"
#include "render/view.h"

GLuint glyphListBase;
SpinAngles spinAngles;
float frameRate;
float windowRate;
float framesInWindow;
char rateText[20];

void ResizeView(int, int) {}
bool InitRenderState() { return LoadFontTexture(); }
void BuildGlyphLists() {}
void DeleteGlyphLists() {}
void PrintText(int, int, const char*, int) {}
void DrawFrame() {}

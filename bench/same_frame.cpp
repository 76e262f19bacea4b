// The demo's frame without the program around it (see same_frame.h): the font sheet, the view
// and state, the glyph lists and text printing, the cube and the two rate readouts.
#include "bench/same_frame.h"

#include <GL/glu.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kDefaultSheetSize = 256;  // pixels on a side, when the file cannot be used

struct Sheet {
  int width = kDefaultSheetSize;
  int height = kDefaultSheetSize;
  std::vector<uint8_t> rgb;  // bottom row first, no padding
};

uint32_t ReadLittle32(const uint8_t* bytes) {
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// The plain case of a BMP file: file header, 40-byte information header, 24 bits, no
// compression, bottom-up rows padded to 4 bytes.
bool ReadPlainBmp(const char* path, Sheet* sheet) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  std::fclose(file);
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const uint32_t offset = ReadLittle32(&bytes[10]);
  const int32_t width = static_cast<int32_t>(ReadLittle32(&bytes[18]));
  const int32_t height = static_cast<int32_t>(ReadLittle32(&bytes[22]));
  const int bits = bytes[28] | bytes[29] << 8;
  if (ReadLittle32(&bytes[14]) != 40 || bits != 24 || ReadLittle32(&bytes[30]) != 0) return false;
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return false;
  const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
  if (offset > bytes.size() || bytes.size() - offset < stride * height) return false;
  sheet->width = width;
  sheet->height = height;
  sheet->rgb.resize(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = &bytes[offset + stride * y];
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = &sheet->rgb[(static_cast<size_t>(y) * width + x) * 3];
      pixel[0] = row[x * 3 + 2];
      pixel[1] = row[x * 3 + 1];
      pixel[2] = row[x * 3];
    }
  }
  return true;
}

void MakeStandInSheet(Sheet* sheet) {
  sheet->width = sheet->height = kDefaultSheetSize;
  sheet->rgb.assign(static_cast<size_t>(kDefaultSheetSize) * kDefaultSheetSize * 3, 0);
  for (int y = 0; y < kDefaultSheetSize; ++y)
    for (int x = 0; x < kDefaultSheetSize; ++x)
      if ((x % 16) > 3 && (x % 16) < 10 && (y % 16) > 2 && (y % 16) < 13)
        std::memset(&sheet->rgb[(static_cast<size_t>(y) * kDefaultSheetSize + x) * 3], 255, 3);
}

GLuint UploadSheet(const Sheet& sheet) {
  GLuint texture;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, sheet.width, sheet.height, 0, GL_RGB, GL_UNSIGNED_BYTE,
               sheet.rgb.data());
  return texture;
}

void SetViewAndState(int width, int height) {
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, static_cast<double>(width) / height, static_cast<double>(0.1f), 100.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_TEXTURE_2D);
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.5f);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

// One list per cell: a 16 x 16 textured quad, then an 11-unit pen advance.
GLuint BuildLists(GLuint texture) {
  const GLuint base = glGenLists(256);
  glBindTexture(GL_TEXTURE_2D, texture);
  for (int i = 0; i < 256; ++i) {
    const float u = static_cast<float>(i % 16) * 0.0625f;
    const float v = 1.0f - static_cast<float>(i / 16) * 0.0625f;
    glNewList(base + i, GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(u, v - 0.0625f);
    glVertex2i(0, 0);
    glTexCoord2f(u + 0.0625f, v - 0.0625f);
    glVertex2i(16, 0);
    glTexCoord2f(u + 0.0625f, v);
    glVertex2i(16, 16);
    glTexCoord2f(u, v);
    glVertex2i(0, 16);
    glEnd();
    glTranslatef(11, 0, 0);
    glEndList();
  }
  return base;
}

void Print(GLuint base, GLuint texture, int column, int row, const char* text) {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, texture);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, 800, 0, 600, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(static_cast<float>(11 * column), static_cast<float>(584 - 16 * row), 0);
  glListBase(base - 32);
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_BYTE, text);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

struct CubeVertex {
  float x, y, z, s, t;
};
constexpr CubeVertex kCube[24] = {
    {-1, -1, 1, 0, 0},  {1, -1, 1, 1, 0},  {1, 1, 1, 1, 1},  {-1, 1, 1, 0, 1},
    {-1, -1, -1, 1, 0}, {-1, 1, -1, 1, 1}, {1, 1, -1, 0, 1}, {1, -1, -1, 0, 0},
    {-1, 1, -1, 0, 1},  {-1, 1, 1, 0, 0},  {1, 1, 1, 1, 0},  {1, 1, -1, 1, 1},
    {-1, -1, -1, 1, 1}, {1, -1, -1, 0, 1}, {1, -1, 1, 0, 0}, {-1, -1, 1, 1, 0},
    {1, -1, -1, 1, 0},  {1, 1, -1, 1, 1},  {1, 1, 1, 0, 1},  {1, -1, 1, 0, 0},
    {-1, -1, -1, 0, 0}, {-1, -1, 1, 1, 0}, {-1, 1, 1, 1, 1}, {-1, 1, -1, 0, 1},
};

float spin[3];         // degrees about x, y, z
float frameRate;       // frames per second, last frame
float windowRate;      // frames per second, last window of more than 0.5 s
float framesInWindow;  // frames counted in the current window
char rateText[20];

}  // namespace

void DrawSameFrame(SameFrame* frame) {
  const GLuint base = frame->listBase;
  const GLuint texture = frame->texture;
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glLoadIdentity();
  glTranslatef(0, 0, -5);
  glRotatef(spin[0], 1, 0, 0);
  glRotatef(spin[1], 0, 1, 0);
  glRotatef(spin[2], 0, 0, 1);
  glColor3f(1, 1, 1);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_QUADS);
  for (const CubeVertex& vertex : kCube) {
    glTexCoord2f(vertex.s, vertex.t);
    glVertex3f(vertex.x, vertex.y, vertex.z);
  }
  glEnd();

  const double secondsPerTick = 1.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 now = SDL_GetPerformanceCounter();
  frameRate =
      static_cast<float>(1.0 / (static_cast<double>(now - frame->frameStart) * secondsPerTick));
  frame->frameStart = SDL_GetPerformanceCounter();
  std::snprintf(rateText, sizeof rateText, "%.3g", frameRate);
  Print(base, texture, 0, 0, "Actual FPS every frame:");
  Print(base, texture, 27, 0, rateText);

  const double windowSeconds =
      static_cast<double>(SDL_GetPerformanceCounter() - frame->windowStart) * secondsPerTick;
  if (windowSeconds > 0.5) {
    windowRate = static_cast<float>(framesInWindow / windowSeconds);
    frame->windowStart = SDL_GetPerformanceCounter();
    framesInWindow = 0;
  }
  std::snprintf(rateText, sizeof rateText, "%.3g", windowRate);
  Print(base, texture, 0, 1, "Actual FPS every 500 ms:");
  Print(base, texture, 27, 1, rateText);

  framesInWindow += 1;
  spin[0] += 0.2f;
  spin[1] += 0.3f;
  spin[2] += 0.4f;
}

void ReadySameFrame(int width, int height, SameFrame* frame) {
  Sheet sheet;
  if (!ReadPlainBmp("data/font.bmp", &sheet)) MakeStandInSheet(&sheet);
  SetViewAndState(width, height);
  frame->texture = UploadSheet(sheet);
  frame->listBase = BuildLists(frame->texture);
  frame->frameStart = SDL_GetPerformanceCounter();
  frame->windowStart = frame->frameStart;
}

void ReleaseSameFrame(const SameFrame& frame) { glDeleteLists(frame.listBase, 256); }

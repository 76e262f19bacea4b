// Test font sheets and the reader that turns printed glyphs back into bytes.
#include "tests/support/glyph_sheet.h"

#include <errno.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "render/font_texture.h"
#include "render/glyphs.h"
#include "render/view.h"
#include "tests/support/dib_fixtures.h"

namespace {

const int kCellsPerSide = 16;
const int kScreenColumns = 73;  // column 72 starts at x = 792, the last one partly shown
// Red and green of cell 0 are only 8, so it is blue, at least 96 under a white tint, that keeps
// every cell from passing for background.
const int kBackgroundLimit = 16;

void UploadSheet(const std::vector<uint8_t>& rgb, int side) {
  glGenTextures(1, &fontTexture);
  glBindTexture(GL_TEXTURE_2D, fontTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The rows are packed at side * 3 bytes, while GL's default alignment of 4 would expect padding
  // for a side such as 5. The default is put back after the upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, side, side, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// Adding 0.5 before the cast rounds to nearest: 8 * 0.7 = 5.6 gives 6. The factor must lie in 0 to
// 1 for the result to fit a byte.
uint8_t Scaled(int value, float factor) {
  return static_cast<uint8_t>(static_cast<float>(value) * factor + 0.5f);
}

}  // namespace

// Cell 33 is column 1, row 2, so its upper right quadrant is red 24, green 40, blue 160 under
// white. ReadText inverts this formula, so the two must change together.
Rgb CellColour(int cell, bool right, bool bottom, Tint tint) {
  const int red = 16 * (cell % kCellsPerSide) + 8;
  const int green = 16 * (cell / kCellsPerSide) + 8;
  const int blue = 96 + (right ? 64 : 0) + (bottom ? 32 : 0);
  return Rgb{Scaled(red, tint.r), Scaled(green, tint.g), Scaled(blue, tint.b)};
}

void UploadCellSheet() {
  const int side = 2 * kCellsPerSide;
  std::vector<uint8_t> rgb;
  for (int y = 0; y < side; ++y) {  // texture rows bottom first, as the sheet is uploaded
    // Cells are numbered from the top of the sheet, so y = 31 holds the upper halves of cells 0 to
    // 15.
    const int rowFromTop = side - 1 - y;
    for (int x = 0; x < side; ++x) {
      const int cell = (rowFromTop / 2) * kCellsPerSide + x / 2;
      const Rgb c = CellColour(cell, x % 2 == 1, rowFromTop % 2 == 1, kWhite);
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }
  UploadSheet(rgb, side);
}

bool OpenFrameContext(int width, int height) {
  if (!OpenOffscreenGL(width, height)) return false;
  ResizeView(width, height);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  // With LEQUAL a fragment at the depth already stored still passes, which GL's default of LESS
  // would reject.
  glDepthFunc(GL_LEQUAL);
  UploadCellSheet();
  BuildGlyphLists();
  return true;
}

void UploadSheetWithWhiteCell(int white) {
  std::vector<uint8_t> rgb(kCellsPerSide * kCellsPerSide * 3, 0);
  const int y = kCellsPerSide - 1 - white / kCellsPerSide;
  const size_t at = (static_cast<size_t>(y) * kCellsPerSide + white % kCellsPerSide) * 3;
  rgb[at] = rgb[at + 1] = rgb[at + 2] = 255;
  UploadSheet(rgb, kCellsPerSide);
}

// Neighbouring cells differ by 16 in red or green under a white tint, so a tolerance of 3 cannot
// confuse them.
bool NearColour(Rgb actual, Rgb expected) {
  const int tolerance = 3;
  return abs(actual.r - expected.r) <= tolerance && abs(actual.g - expected.g) <= tolerance &&
         abs(actual.b - expected.b) <= tolerance;
}

// Divides by tint.r and tint.g, so neither may be zero.
std::string ReadText(int column, int row, int set, Tint tint) {
  std::string text;
  const int y = 584 - 16 * row + 12;  // upper half of the glyph
  for (int c = column; c < kScreenColumns; ++c) {
    const Rgb pixel = OffscreenPixel(11 * c + 8, y);  // right half, clear of both neighbours
    if (pixel.r < kBackgroundLimit && pixel.g < kBackgroundLimit && pixel.b < kBackgroundLimit)
      break;
    // Undoes CellColour and rounds: under white, red 40 gives (40 - 8) / 16 = 2.
    const int sheetColumn = static_cast<int>((pixel.r / tint.r - 8) / 16 + 0.5f);
    const int sheetRow = static_cast<int>((pixel.g / tint.g - 8) / 16 + 0.5f);
    const int cell = sheetRow * kCellsPerSide + sheetColumn;
    // Cell 33 in set 0 and cell 161 in set 1 both give byte 65, 'A'.
    const int byte = cell + 32 - 128 * set;
    const bool ok =
        NearColour(pixel, CellColour(cell, true, false, tint)) && byte >= 32 && byte < 128;
    text += ok ? static_cast<char>(byte) : '?';
  }
  return text;
}

bool WriteFontSheetFile(int side) {
  DibFields fields;
  fields.width = fields.height = side;
  fields.pixelData = PadRows(std::vector<Bytes>(side, Bytes(static_cast<size_t>(side) * 3, 0x80)));
  const Bytes file = BuildDib(fields);
  if (mkdir("data", 0700) != 0 && errno != EEXIST) return false;
  FILE* out = fopen("data/font.bmp", "wb");
  if (!out) return false;
  const bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
  // fclose runs first so that the file is closed even after a short write, and its result reports
  // data that failed to flush.
  return fclose(out) == 0 && written;
}

ScratchFolder::ScratchFolder() {
  char pattern[] = "/tmp/velmora-sheet-XXXXXX";
  char old[4096];
  previous_ = getcwd(old, sizeof old) ? old : "";
  // mkdtemp fills in the X's in place, so pattern must be a writable array. path_ is set only once
  // every step has worked, and both ok() and the destructor rely on that.
  if (!previous_.empty() && mkdtemp(pattern) && chdir(pattern) == 0) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  if (chdir(previous_.c_str()) != 0) perror("chdir");
  // rmdir removes only empty directories, hence the order of file, data, folder.
  remove((path_ + "/data/font.bmp").c_str());
  rmdir((path_ + "/data").c_str());
  rmdir(path_.c_str());
}

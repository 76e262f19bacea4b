// Renders the font sheet data/font.bmp with FreeType: 16 x 16 cells of 16 x 16 pixels, white
// anti-aliased glyphs on black. Cells 0-95 hold characters 32-127 in DejaVu Sans Mono, cells
// 128-223 the same characters in DejaVu Sans Mono Bold; the rest stay black.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <vector>

namespace {

const char* const kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";

const int kSheetPixels = 256;
const int kCellPixels = 16;
const int kCellsPerRow = kSheetPixels / kCellPixels;
const int kSetCells = 128;    // cells of one glyph set
const int kFirstChar = 32;    // the character in the first cell of a set
const int kLastChar = 126;    // the last character with a glyph; 127 stays empty
const int kTextAdvance = 11;  // pixels from one character to the next when printed

// Ink stays inside these columns and rows of its cell, counted from the cell's top left, so
// that each cell keeps a black border, printed neighbours do not touch and descenders fit.
const int kInkLeft = 1;
const int kInkRight = 10;  // last column with ink
const int kInkTop = 1;
const int kInkBottom = 14;  // last row with ink
const int kInkColumns = kInkRight - kInkLeft + 1;
const int kInkRows = kInkBottom - kInkTop + 1;

// Glyphs are drawn at this size in pixels per em: capitals 9 pixels tall with room for the
// descenders, wider than tall so that the characters fill the 11-pixel advance.
const int kEmWidth = 16;
const int kEmHeight = 13;

const FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL;

typedef std::vector<uint8_t> Grey;  // kSheetPixels x kSheetPixels, top row first

struct InkExtent {
  int above = 0;  // rows above the baseline
  int below = 0;  // rows below it
};

bool LoadGlyph(FT_Face face, int character) {
  if (FT_Load_Char(face, character, kLoadFlags) != 0) {
    fprintf(stderr, "make_font_sheet: no glyph for character %d\n", character);
    return false;
  }
  if (face->glyph->bitmap.pitch < 0) {
    fprintf(stderr, "make_font_sheet: bottom-up glyph bitmap for character %d\n", character);
    return false;
  }
  return true;
}

// How far the ink of any character reaches above and below the baseline.
bool MeasureInk(FT_Face face, InkExtent* extent) {
  for (int c = kFirstChar + 1; c <= kLastChar; ++c) {
    if (!LoadGlyph(face, c)) return false;
    const FT_GlyphSlot glyph = face->glyph;
    const int above = glyph->bitmap_top;
    const int below = static_cast<int>(glyph->bitmap.rows) - glyph->bitmap_top;
    if (above > extent->above) extent->above = above;
    if (below > extent->below) extent->below = below;
  }
  return true;
}

// Moves a span of ink that starts at start and is length long inside first..last.
int KeepInside(int start, int length, int first, int last) {
  if (start + length - 1 > last) start = last - length + 1;
  return start < first ? first : start;
}

// Draws character c into cell with its baseline at the given row of the cell; the glyph's
// advance is centred on the printed advance. A glyph whose ink would leave the ink box is
// moved inward (the odd tall accent or deep underscore).
bool DrawGlyph(FT_Face face, int c, int cell, int baselineRow, Grey* sheet) {
  if (!LoadGlyph(face, c)) return false;
  const FT_GlyphSlot glyph = face->glyph;
  const int width = static_cast<int>(glyph->bitmap.width);
  const int rows = static_cast<int>(glyph->bitmap.rows);
  if (width > kInkColumns || rows > kInkRows) {
    fprintf(stderr, "make_font_sheet: character %d is %d x %d pixels\n", c, width, rows);
    return false;
  }
  const int advance = static_cast<int>(glyph->advance.x >> 6);
  const int left =
      KeepInside((kTextAdvance - advance) / 2 + glyph->bitmap_left, width, kInkLeft, kInkRight);
  const int top = KeepInside(baselineRow - glyph->bitmap_top, rows, kInkTop, kInkBottom);
  const int cellX = cell % kCellsPerRow * kCellPixels;
  const int cellY = cell / kCellsPerRow * kCellPixels;
  for (int y = 0; y < rows; ++y) {
    const uint8_t* src = glyph->bitmap.buffer + y * glyph->bitmap.pitch;
    uint8_t* dst = sheet->data() + (cellY + top + y) * kSheetPixels + cellX + left;
    memcpy(dst, src, width);
  }
  return true;
}

bool DrawSet(const char* fontPath, FT_Library library, int firstCell, Grey* sheet) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, fontPath, 0, &face) != 0) {
    fprintf(stderr, "make_font_sheet: cannot load font %s\n", fontPath);
    return false;
  }
  bool ok = FT_Set_Pixel_Sizes(face, kEmWidth, kEmHeight) == 0;
  InkExtent extent;
  ok = ok && MeasureInk(face, &extent);
  // The deepest descender fits below the baseline; leftover rows go above the tallest glyph.
  const int above = extent.above < kInkRows - extent.below ? extent.above : kInkRows - extent.below;
  const int baselineRow = kInkTop + above;
  for (int c = kFirstChar + 1; ok && c <= kLastChar; ++c) {
    ok = DrawGlyph(face, c, firstCell + c - kFirstChar, baselineRow, sheet);
  }
  FT_Done_Face(face);
  return ok;
}

void PutU16(std::vector<uint8_t>* out, uint32_t v) {
  out->push_back(static_cast<uint8_t>(v));
  out->push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// The sheet as a BMP: file header, 40-byte header, 24 bits per pixel, bottom row first.
// Rows of 256 pixels are 768 bytes, a multiple of 4, so they need no padding.
std::vector<uint8_t> EncodeBmp(const Grey& sheet) {
  const uint32_t headersBytes = 14 + 40;
  const uint32_t pixelBytes = kSheetPixels * kSheetPixels * 3;
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  PutU32(&out, headersBytes + pixelBytes);
  PutU32(&out, 0);
  PutU32(&out, headersBytes);
  PutU32(&out, 40);
  PutU32(&out, kSheetPixels);
  PutU32(&out, kSheetPixels);
  PutU16(&out, 1);   // planes
  PutU16(&out, 24);  // bits per pixel
  PutU32(&out, 0);   // uncompressed
  PutU32(&out, pixelBytes);
  PutU32(&out, 2835);  // 72 dots per inch, in dots per metre
  PutU32(&out, 2835);
  PutU32(&out, 0);  // colours used
  PutU32(&out, 0);  // important colours
  for (int y = kSheetPixels - 1; y >= 0; --y) {
    for (int x = 0; x < kSheetPixels; ++x) {
      const uint8_t v = sheet[y * kSheetPixels + x];
      out.insert(out.end(), {v, v, v});
    }
  }
  return out;
}

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  FILE* file = fopen(path, "wb");
  if (!file) {
    fprintf(stderr, "make_font_sheet: cannot create %s\n", path);
    return false;
  }
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (fclose(file) != 0 || !written) {
    fprintf(stderr, "make_font_sheet: cannot write %s\n", path);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 4) {
    fprintf(stderr, "usage: make_font_sheet OUTPUT.bmp [REGULAR.ttf BOLD.ttf]\n");
    return 2;
  }
  const char* regular = argc == 4 ? argv[2] : kRegularFont;
  const char* bold = argc == 4 ? argv[3] : kBoldFont;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    fprintf(stderr, "make_font_sheet: cannot start FreeType\n");
    return 1;
  }
  Grey sheet(kSheetPixels * kSheetPixels, 0);
  const bool drawn =
      DrawSet(regular, library, 0, &sheet) && DrawSet(bold, library, kSetCells, &sheet);
  FT_Done_FreeType(library);
  return drawn && WriteFile(argv[1], EncodeBmp(sheet)) ? 0 : 1;
}

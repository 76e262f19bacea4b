// The committed font sheet data/font.bmp, decoded with the program's reader: its size, ink in
// the cell of every printable character of both glyph sets, and black everywhere else (empty
// cells, the border of every cell and the columns past the 11-pixel advance).
#include <gtest/gtest.h>
#include <stdlib.h>

#include "render/dib_file.h"

namespace {

const int kSheetPixels = 256;
const int kCellPixels = 16;
const int kCellsPerRow = 16;
const int kSetCells = 128;
const char kFirstPrintable = '!';  // space has no ink
const char kLastPrintable = '~';

// Where a glyph may put ink inside its cell, from the cell's top left.
const int kInkLeft = 1;
const int kInkRight = 10;
const int kInkTop = 1;
const int kInkBottom = 14;

const uint8_t kInk = 192;  // a glyph's brightest pixel is at least this bright

class FontSheetTest : public testing::Test {
 protected:
  void SetUp() override {
    DibFailure failure = DibFailure::kNone;
    image_ = DecodeDibFile(VELMORA_FONT_SHEET_SOURCE, &failure);
    ASSERT_NE(nullptr, image_) << DibFailureMessage(failure, VELMORA_FONT_SHEET_SOURCE);
  }
  void TearDown() override {
    if (image_) FreeImageRGB(image_);
  }

  // Pixel (x, y) of a cell, y counted from the cell's top, as {R, G, B}.
  const uint8_t* CellPixel(int cell, int x, int y) const {
    const int sheetX = cell % kCellsPerRow * kCellPixels + x;
    const int sheetY = cell / kCellsPerRow * kCellPixels + y;  // from the top
    const int row = kSheetPixels - 1 - sheetY;                 // the block is bottom row first
    return image_->pixels + (static_cast<size_t>(row) * kSheetPixels + sheetX) * 3;
  }

  int Brightest(int cell, bool insideInkBox) const {
    int brightest = 0;
    for (int y = 0; y < kCellPixels; ++y) {
      for (int x = 0; x < kCellPixels; ++x) {
        const bool inside = x >= kInkLeft && x <= kInkRight && y >= kInkTop && y <= kInkBottom;
        if (inside != insideInkBox) continue;
        const uint8_t* p = CellPixel(cell, x, y);
        for (int channel = 0; channel < 3; ++channel) {
          if (p[channel] > brightest) brightest = p[channel];
        }
      }
    }
    return brightest;
  }

  ImageRGB* image_ = nullptr;
};

int CellOf(char c, int set) { return c - ' ' + kSetCells * set; }

TEST_F(FontSheetTest, IsTheSheetSize) {
  EXPECT_EQ(kSheetPixels, image_->width);
  EXPECT_EQ(kSheetPixels, image_->height);
}

TEST_F(FontSheetTest, EveryPrintableCharacterHasInkInBothSets) {
  for (int set = 0; set < 2; ++set) {
    for (char c = kFirstPrintable; c <= kLastPrintable; ++c) {
      SCOPED_TRACE(testing::Message() << "set " << set << ", '" << c << "'");
      EXPECT_LE(kInk, Brightest(CellOf(c, set), true));
    }
  }
}

TEST_F(FontSheetTest, EmptyCellsAndCellBordersAreBlack) {
  for (int cell = 0; cell < 2 * kSetCells; ++cell) {
    SCOPED_TRACE(testing::Message() << "cell " << cell);
    EXPECT_EQ(0, Brightest(cell, false));
    const int inSet = cell % kSetCells;
    const bool hasGlyph = inSet >= CellOf(kFirstPrintable, 0) && inSet <= CellOf(kLastPrintable, 0);
    if (!hasGlyph) {
      EXPECT_EQ(0, Brightest(cell, true));
    }
  }
}

TEST_F(FontSheetTest, GlyphsAreWhiteWithGreyEdges) {
  bool grey = false;
  for (int cell = 0; cell < 2 * kSetCells; ++cell) {
    for (int y = 0; y < kCellPixels; ++y) {
      for (int x = 0; x < kCellPixels; ++x) {
        const uint8_t* p = CellPixel(cell, x, y);
        ASSERT_EQ(p[0], p[1]);
        ASSERT_EQ(p[0], p[2]);
        grey = grey || (p[0] > 0 && p[0] < 255);
      }
    }
  }
  EXPECT_TRUE(grey);
}

}  // namespace

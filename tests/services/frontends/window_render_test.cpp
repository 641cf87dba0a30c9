// The 640 by 350 picture the window shows for the screen model.
#include "services/frontends/window_render.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/pixels.h"

namespace orv {
namespace {

using test::kPalette;
using test::Px;
using test::px;

// 'A' as a checkerboard of its rows, every other glyph blank.
CellFont testFont() {
  CellFont f;
  for (int y = 0; y < kCellH; ++y) f.glyphs['A'][y] = y % 2 ? 0x55 : 0xAA;
  f.glyphs[0xDB].fill(0xFF);
  return f;
}

TEST(WindowRender, GlyphsInTextColourOnBackground) {
  ScreenModel s;
  s.clear();
  s.setCell(3, 2, 'A', 14, 1);
  RgbImage img = renderWindow(s, testFont());
  int x0 = 16, y0 = 14;
  for (int y = 0; y < kCellH; ++y)
    for (int x = 0; x < kCellW; ++x) {
      bool on = ((y % 2 ? 0x55 : 0xAA) & (0x80 >> x)) != 0;
      ASSERT_EQ(px(img, x0 + x, y0 + y), on ? kPalette[14] : kPalette[1]) << x << "," << y;
    }
  EXPECT_EQ(px(img, x0 - 1, y0), kPalette[0]);  // the cell before is black
  EXPECT_EQ(px(img, x0 + 8, y0 + 13), kPalette[0]);
}

TEST(WindowRender, EveryPaletteColourAsBackground) {
  ScreenModel s;
  s.clear();
  for (int c = 0; c < 16; ++c) s.setCell(c + 1, 1, ' ', 15, static_cast<std::uint8_t>(c));
  RgbImage img = renderWindow(s, testFont());
  for (int c = 0; c < 16; ++c) EXPECT_EQ(px(img, c * 8 + 4, 7), kPalette[c]) << "colour " << c;
}

TEST(WindowRender, LinesAndBoxesPixelForPixelOverBlankCells) {
  ScreenModel s;
  s.clear();
  s.setCell(10, 10, ' ', 0, 1);  // a blue cell the box's corner crosses
  s.setColors(5, 0);
  s.drawBox(50, 90, 590, 190);
  s.setColors(12, 0);
  s.drawLine(0, 349, 639, 0);  // a diagonal from corner to corner
  RgbImage img = renderWindow(s, testFont());
  for (int x = 50; x <= 590; x += 45) {
    EXPECT_EQ(px(img, x, 90), kPalette[5]) << x;
    EXPECT_EQ(px(img, x, 190), kPalette[5]) << x;
  }
  EXPECT_EQ(px(img, 50, 140), kPalette[5]);
  EXPECT_EQ(px(img, 590, 100), kPalette[5]);
  EXPECT_EQ(px(img, 51, 91), kPalette[0]);  // inside the box, off the line
  EXPECT_EQ(px(img, 49, 90), kPalette[0]);
  EXPECT_EQ(px(img, 0, 349), kPalette[12]);
  EXPECT_EQ(px(img, 639, 0), kPalette[12]);
  // Each column of the diagonal holds exactly one red pixel.
  for (int x = 0; x < kPixW; x += 37) {
    int red = 0;
    for (int y = 0; y < kPixH; ++y) red += px(img, x, y) == kPalette[12];
    EXPECT_EQ(red, 1) << "column " << x;
  }
}

TEST(WindowRender, LaterTextHidesLinesAndLaterLinesLieOverText) {
  ScreenModel s;
  s.clear();
  s.setColors(5, 0);
  s.drawLine(0, 20, 639, 20);  // row 2 holds y 14..27
  s.setCell(4, 2, 0xDB, 2, 0);
  s.setCell(6, 2, 0xDB, 2, 0);
  s.drawLine(40, 14, 40, 27);  // down through the glyph of column 6
  RgbImage img = renderWindow(s, testFont());
  EXPECT_EQ(px(img, 3 * 8 - 1, 20), kPalette[5]);
  for (int x = 24; x < 32; ++x) EXPECT_EQ(px(img, x, 20), kPalette[2]) << x;
  EXPECT_EQ(px(img, 32, 20), kPalette[5]);
  for (int y = 14; y < 28; ++y) {
    EXPECT_EQ(px(img, 40, y), kPalette[5]) << y;
    EXPECT_EQ(px(img, 41, y), kPalette[2]) << y;
  }
}

TEST(WindowRender, CursorIsABarInTheTextColourWhileShown) {
  struct Case {
    std::uint8_t text, cell_bg;
    int bar;
  } cases[] = {
      {15, 0, 15},  // white typing on a cleared black cell
      {14, 1, 14},
      {7, 7, 8},  // text colour equal to the background: the opposite colour
  };
  for (const auto& c : cases) {
    ScreenModel s;
    s.clear();
    s.setCell(26, 4, ' ', 0, c.cell_bg);
    s.setColors(c.text, 0);
    s.moveCursor(26, 4);
    RgbImage hidden = renderWindow(s, testFont());
    s.cursor_visible = true;
    RgbImage shown = renderWindow(s, testFont());
    int x0 = 25 * 8, y0 = 3 * 14;
    for (int y = 0; y < kCellH; ++y) {
      Px want = (y == 11 || y == 12) ? kPalette[c.bar] : kPalette[c.cell_bg];
      EXPECT_EQ(px(shown, x0 + 3, y0 + y), want) << "line " << y;
      EXPECT_EQ(px(hidden, x0 + 3, y0 + y), kPalette[c.cell_bg]) << "line " << y;
    }
    EXPECT_EQ(px(shown, x0 + 8, y0 + 11), kPalette[0]);  // the next cell has none
  }
}

TEST(WindowRender, BmpFileRoundTrip) {
  ScreenModel s;
  s.clear();
  s.setCell(1, 1, 'A', 12, 3);
  s.setColors(14, 0);
  s.drawLine(0, 349, 639, 349);
  RgbImage img = renderWindow(s, testFont());
  std::string bmp = bmpFile(img);
  ASSERT_EQ(bmp.size(), 54u + 640 * 350 * 3);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  // Bottom row first, blue green red: the yellow line opens the pixel data.
  EXPECT_EQ(static_cast<unsigned char>(bmp[54]), 0x55);
  EXPECT_EQ(static_cast<unsigned char>(bmp[55]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(bmp[56]), 0xFF);
  RgbImage back;
  ASSERT_TRUE(readBmp(bmp, back));
  EXPECT_EQ(back, img);
  EXPECT_FALSE(readBmp(bmp.substr(0, 1000), back));
  EXPECT_FALSE(readBmp("GIF89a", back));
}

TEST(WindowRender, HandPointerBitmap) {
  for (int y = 0; y < 16; ++y) {
    ASSERT_EQ(std::strlen(kHandPointer[y]), 16u) << "row " << y;
    for (const char* c = kHandPointer[y]; *c; ++c) EXPECT_TRUE(*c == ' ' || *c == '#' || *c == '.');
  }
  EXPECT_EQ(kHandPointer[kHandHotY][kHandHotX], '#');  // the tip of the finger
}

}  // namespace
}  // namespace orv

#include "services/screen_model.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace orv {
namespace {

TEST(ScreenModel, WrapAtColumn80AndScrollOnRow25) {
  ScreenModel s;
  s.clear();
  s.moveCursor(79, 3);
  s.putText("ab");
  EXPECT_EQ(s.cursor_col, 1);
  EXPECT_EQ(s.cursor_row, 4);
  s.lineEnd();  // one row further
  EXPECT_EQ(s.cursor_row, 5);
  s.moveCursor(1, 25);
  s.putText("unten");
  s.lineEnd();
  EXPECT_EQ(s.cursor_row, 25);
  EXPECT_EQ(s.rowText(24).substr(0, 5), "unten");
  EXPECT_EQ(s.rowText(2).substr(78, 2), "ab");  // row 3 moved up to row 2
  s.moveCursor(200, -4);
  EXPECT_EQ(s.cursor_col, 80);
  EXPECT_EQ(s.cursor_row, 1);
}

TEST(ScreenModel, ColoursByTheirLowFourBits) {
  ScreenModel s;
  s.setColors(20, 19);
  s.putChar('x');
  EXPECT_EQ(s.at(1, 1).fg, 4);
  EXPECT_EQ(s.at(1, 1).bg, 3);
}

TEST(ScreenModel, BoxesClipAndTextClearsPixels) {
  ScreenModel s;
  s.clear();
  s.setColors(5, 0);
  s.drawBox(8, 8, 632, 32);
  EXPECT_EQ(s.pixel(8, 8), 5);
  EXPECT_EQ(s.pixel(632, 32), 5);
  s.drawBox(600, 300, 700, 400);  // partly off the screen
  EXPECT_EQ(s.pixel(639, 300), 5);
  EXPECT_EQ(s.pixel(600, 349), 5);
  EXPECT_TRUE(s.cellHasPixels(2, 1));
  s.moveCursor(2, 1);
  s.putChar('T');
  EXPECT_FALSE(s.cellHasPixels(2, 1));
}

TEST(ScreenModel, AWipeOfBlackLinesErasesText) {
  ScreenModel s;
  s.clear();
  s.setColors(3, 0);
  s.moveCursor(27, 9);
  s.putText("O R V A N T I K U S");
  s.setColors(0, 0);
  for (int x = 660; x >= 1; --x) s.drawLine(x, 0, x, 400);
  // Column 1 keeps its leftmost pixel column (x = 0 is never drawn); the rest is blank.
  EXPECT_EQ(s.rowText(9), std::string(80, ' '));
  EXPECT_EQ(s.at(27, 9).ch, ' ');
}

// The wipe in one step, where no frame of it is seen, must leave what the
// lines leave: cells, colours and pixels, over text, boxes and a partly
// covered cell (x = 0 stays, text in column 1 with it).
TEST(ScreenModel, AFilledAreaLeavesWhatItsLinesLeave) {
  auto title = [](ScreenModel& s) {
    s.clear();
    s.setColors(5, 0);
    s.drawBox(8, 8, 632, 32);
    s.drawBox(0, 90, 590, 190);
    s.setColors(3, 1);
    s.moveCursor(1, 3);
    s.putText("Korlund");
    s.moveCursor(27, 9);
    s.putText("O R V A N T I K U S");
    s.setColors(0, 0);
  };
  struct Case {
    int x1, x2, y1, y2;
  };
  for (Case c : {Case{660, 1, 0, 400}, Case{300, 17, 20, 95}, Case{5, 5, -3, 30}, Case{-20, -1, 0, 10}}) {
    ScreenModel lines, area;
    title(lines);
    title(area);
    for (int x = c.x1; x != c.x2 + (c.x2 < c.x1 ? -1 : 1); x += c.x2 < c.x1 ? -1 : 1) lines.drawLine(x, c.y1, x, c.y2);
    area.fillArea(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(lines.cells == area.cells) << c.x1 << ".." << c.x2;
    EXPECT_TRUE(lines.pixels == area.pixels) << c.x1 << ".." << c.x2;
    for (int r = 1; r <= kRows; ++r)
      for (int col = 1; col <= kCols; ++col)
        ASSERT_EQ(lines.cellHasPixels(col, r), area.cellHasPixels(col, r)) << col << "," << r;
  }
}

TEST(ScreenModel, SaveAndRestoreWholeCells) {
  ScreenModel s;
  s.clear();
  s.moveCursor(5, 5);
  s.putText("Hallo");
  AreaImage img = s.saveArea(32, 56, 71, 69);  // cells 5..9 of row 5
  s.clear();
  s.restoreArea(32, 56 + 14, img);
  EXPECT_EQ(s.rowText(6).substr(4, 5), "Hallo");
}

// Whatever was drawn, a few frames or a layer full of lines, clearing leaves
// no pixel behind.
TEST(ScreenModel, ClearingWipesEveryPixel) {
  struct Case {
    const char* name;
    void (*draw)(ScreenModel&);
  } cases[] = {
      {"boxes", [](ScreenModel& s) { s.drawBox(8, 8, 632, 32), s.drawBox(600, 300, 700, 400); }},
      {"slant", [](ScreenModel& s) { s.drawLine(3, 340, 637, 5); }},
      {"restored",
       [](ScreenModel& s) {
         s.drawBox(100, 100, 200, 150);
         AreaImage img = s.saveArea(96, 98, 207, 153);
         s.clear();
         s.restoreArea(400, 200, img);
       }},
      {"full",
       [](ScreenModel& s) {
         for (int y = 0; y < kPixH; y += 3) s.drawLine(0, y, kPixW - 1, y);
       }},
  };
  for (const auto& c : cases) {
    ScreenModel s;
    s.clear();
    s.setColors(5, 0);
    c.draw(s);
    s.clear();
    EXPECT_EQ(std::count(s.pixels.begin(), s.pixels.end(), kNoPixel), kPixW * kPixH) << c.name;
  }
}

}  // namespace
}  // namespace orv

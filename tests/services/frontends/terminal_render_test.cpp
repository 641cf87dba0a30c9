/*
 * Draws on a ScreenModel and checks the character cells it is rendered to. Lines and boxes are
 * given in pixels counted from 0, text and cells in columns and rows counted from 1. With cells of
 * 8 by 14 pixels, pixel x lies in column x / 8 + 1 and pixel y in row y / 14 + 1. Colours are set
 * before the drawing they apply to. The last test compares a renderer that is kept between updates
 * with a fresh rendering at each step.
 */
#include "services/frontends/terminal_render.h"

#include <gtest/gtest.h>

#include <string>

#include "services/text/cp437.h"

namespace orv {
namespace {

// One row of the rendered screen, cut to columns [from, to].
std::string rowPart(const ScreenModel& s, int row, int from, int to) {
  // Renders the screen anew at each call, so it shows what has been drawn up to then; both end
  // columns are included.
  GlyphScreen g = renderScreen(s);
  std::string out;
  for (int c = from; c <= to; ++c) appendUtf8(out, glyphAt(g, c, row).glyph);
  return out;
}

// Box characters take several bytes in UTF-8, so a string cannot be filled with them by count.
std::string repeat(const std::string& utf8, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += utf8;
  return out;
}

ScreenModel blankScreen() {
  ScreenModel s;
  s.clear();
  return s;
}

TEST(TerminalRender, TitleScreenDoubleFrameAroundTheSecondRow) {
  ScreenModel s = blankScreen();
  s.setColors(5, 0);
  s.drawBox(8, 8, 632, 32);
  // The right-hand lines lie on both sides of a cell border: x = 632 is the first pixel column of
  // column 80, x = 630 belongs to column 79. The pair must still show as one double line in column
  // 79, with column 80 blank.
  s.drawBox(10, 10, 630, 30);
  s.setColors(3, 0);
  s.moveCursor(30, 2);
  s.putText("  Korlund Software");
  GlyphScreen g = renderScreen(s);
  EXPECT_EQ(glyphRowText(g, 1), " ╔" + repeat("═", 76) + "╗ ");
  EXPECT_EQ(glyphRowText(g, 2), " ║" + std::string(27, ' ') + "  Korlund Software" + std::string(31, ' ') + "║ ");
  EXPECT_EQ(glyphRowText(g, 3), " ╚" + repeat("═", 76) + "╝ ");
  EXPECT_EQ(glyphRowText(g, 4), std::string(80, ' '));
  EXPECT_EQ(glyphAt(g, 2, 1), (GlyphCell{U'╔', 5, 0}));
  EXPECT_EQ(glyphAt(g, 40, 3), (GlyphCell{U'═', 5, 0}));
  EXPECT_EQ(glyphAt(g, 32, 2), (GlyphCell{U'K', 3, 0}));
}

TEST(TerminalRender, TitleBlockDoubleFrame) {
  ScreenModel s = blankScreen();
  s.setColors(5, 0);
  s.drawBox(50, 90, 590, 190);
  // Both frames fall into the same cells here: x = 50 and 55 are in column 7, 590 and 585 in
  // column 74, y = 90 and 95 in row 7.
  s.drawBox(55, 95, 585, 185);
  s.setColors(3, 0);
  s.moveCursor(27, 9);
  s.putText("O R V A N T I K U S  P C");
  GlyphScreen g = renderScreen(s);
  EXPECT_EQ(rowPart(s, 7, 6, 75), " ╔" + repeat("═", 66) + "╗ ");
  for (int r = 8; r <= 13; ++r) {
    EXPECT_EQ(glyphAt(g, 7, r).glyph, U'║') << r;
    EXPECT_EQ(glyphAt(g, 74, r).glyph, U'║') << r;
  }
  EXPECT_EQ(rowPart(s, 14, 6, 75), " ╚" + repeat("═", 66) + "╝ ");
  EXPECT_EQ(rowPart(s, 9, 7, 74), "║" + std::string(19, ' ') + "O R V A N T I K U S  P C" + std::string(23, ' ') + "║");
}

TEST(TerminalRender, SingleBoxWithCornersAndEdges) {
  ScreenModel s = blankScreen();
  s.setColors(15, 0);
  s.drawBox(10, 20, 450, 60);
  EXPECT_EQ(rowPart(s, 2, 1, 58), " ┌" + repeat("─", 54) + "┐ ");
  EXPECT_EQ(rowPart(s, 3, 1, 58), " │" + std::string(54, ' ') + "│ ");
  EXPECT_EQ(rowPart(s, 4, 1, 58), " │" + std::string(54, ' ') + "│ ");
  EXPECT_EQ(rowPart(s, 5, 1, 58), " └" + repeat("─", 54) + "┘ ");
  EXPECT_EQ(rowPart(s, 1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(rowPart(s, 6, 1, 80), std::string(80, ' '));
}

TEST(TerminalRender, LineMeetingABoxGivesTees) {
  ScreenModel s = blankScreen();
  s.setColors(15, 0);
  s.drawBox(10, 145, 600, 310);
  // The line starts and ends on the frame's own pixel columns, and y = 290 is in row 21. The frame
  // gives the arms up and down and the line the third, which makes a tee.
  s.drawLine(10, 290, 600, 290);
  EXPECT_EQ(rowPart(s, 21, 1, 77), " ├" + repeat("─", 73) + "┤ ");
  EXPECT_EQ(rowPart(s, 20, 1, 77), " │" + std::string(73, ' ') + "│ ");
}

TEST(TerminalRender, CrossingLines) {
  ScreenModel s = blankScreen();
  s.setColors(15, 0);
  s.drawLine(0, 20, 639, 20);
  // x = 100 is in column 13, hence the 12 cells before the crossing; y = 349 is the last pixel row
  // of the screen.
  s.drawLine(100, 0, 100, 349);
  GlyphScreen g = renderScreen(s);
  EXPECT_EQ(glyphRowText(g, 2), repeat("─", 12) + "┼" + repeat("─", 67));
  EXPECT_EQ(glyphAt(g, 13, 1).glyph, U'│');
  EXPECT_EQ(glyphAt(g, 13, 25).glyph, U'│');
}

TEST(TerminalRender, LineEndingInsideACellShowsAHalfLine) {
  ScreenModel s = blankScreen();
  s.setColors(15, 0);
  s.drawLine(12, 20, 43, 20);    // from the middle of column 2 to the middle of column 6
  s.drawLine(300, 17, 300, 40);  // from the middle of row 2 to the middle of row 3
  // An end in the middle of a cell has an arm on one side only, so the half lines point towards
  // the rest of the line.
  EXPECT_EQ(rowPart(s, 2, 1, 7), " ╶───╴ ");
  GlyphScreen g = renderScreen(s);
  EXPECT_EQ(glyphAt(g, 38, 2).glyph, U'╷');
  EXPECT_EQ(glyphAt(g, 38, 3).glyph, U'╵');
}

TEST(TerminalRender, DialogPanelFrameOnAColouredBackground) {
  // A framed panel of 10 by 4 cells at (5,5), as the dialogs draw it.
  ScreenModel s = blankScreen();
  for (int r = 5; r < 9; ++r)
    for (int c = 5; c < 15; ++c) s.setCell(c, r, ' ', 0, 7);
  s.setColors(0, 7);
  // The corner pixels are (35, 61) and (108, 106), inside the panel's corner cells (5,5) and
  // (14,8). The inner frame, 2 pixels further in, stays within the same cells, so the two show as
  // one double frame.
  int x1 = 4 * kCellW + 3, y1 = 4 * kCellH + 5, x2 = 14 * kCellW - 4, y2 = 8 * kCellH - 6;
  s.drawBox(x1, y1, x2, y2);
  s.drawBox(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  EXPECT_EQ(rowPart(s, 5, 5, 14), "╔" + repeat("═", 8) + "╗");
  EXPECT_EQ(rowPart(s, 6, 5, 14), "║" + std::string(8, ' ') + "║");
  EXPECT_EQ(rowPart(s, 8, 5, 14), "╚" + repeat("═", 8) + "╝");
  GlyphScreen g = renderScreen(s);
  EXPECT_EQ(glyphAt(g, 5, 5), (GlyphCell{U'╔', 0, 7}));
  EXPECT_EQ(glyphAt(g, 6, 6), (GlyphCell{U' ', 0, 7}));
}

TEST(TerminalRender, TextWinsOverLines) {
  ScreenModel s = blankScreen();
  s.setColors(15, 0);
  s.drawBox(10, 20, 450, 60);
  s.moveCursor(5, 2);
  s.setColors(14, 1);
  s.putText("Titel");
  s.setColors(15, 0);
  s.drawLine(10, 20, 450, 20);  // drawn again over the text
  GlyphScreen g = renderScreen(s);
  EXPECT_EQ(rowPart(s, 2, 1, 11), " ┌──Titel──");
  // The line drawn later in colour 15 changes neither the letter nor its colours.
  EXPECT_EQ(glyphAt(g, 5, 2), (GlyphCell{U'T', 14, 1}));
}

TEST(TerminalRender, BlackLinesOnBlackAreInvisibleAndTheWipeErasesAll) {
  ScreenModel s = blankScreen();
  s.setColors(5, 0);
  s.drawBox(8, 8, 632, 32);
  s.drawBox(10, 10, 630, 30);
  s.drawBox(50, 90, 590, 190);
  s.drawBox(55, 95, 585, 185);
  s.setColors(3, 0);
  s.moveCursor(27, 9);
  s.putText("O R V A N T I K U S  P C");
  s.setColors(0, 0);
  // The sweep starts beyond the right edge and runs past the bottom, so drawing outside the screen
  // must do no harm. It stops at x = 320, the first pixel of column 41, so columns 1 to 40 stay.
  // Unlike a single line over text, the lines cover these cells completely and the letters go too.
  for (int x = 660; x >= 320; --x) s.drawLine(x, 0, x, 400);
  GlyphScreen half = renderScreen(s);
  EXPECT_EQ(glyphRowText(half, 1), " ╔" + repeat("═", 38) + std::string(40, ' '));
  EXPECT_EQ(glyphRowText(half, 9),
            std::string(6, ' ') + "║" + std::string(19, ' ') + "O R V A N T I" + std::string(41, ' '));
  // x = 0 is left out, which does not show because the outermost frame starts at x = 8.
  for (int x = 319; x >= 1; --x) s.drawLine(x, 0, x, 400);
  GlyphScreen done = renderScreen(s);
  for (int r = 1; r <= kRows; ++r) EXPECT_EQ(glyphRowText(done, r), std::string(80, ' ')) << r;
}

TEST(TerminalRender, FilledAreaShowsABlock) {
  ScreenModel s = blankScreen();
  for (int r = 1; r <= 3; ++r) s.setCell(1, r, ' ', 7, 1);
  s.setColors(15, 1);
  // Rows 0 to 41 are exactly three cells high. A cell covered this far is shown as a full block in
  // the line colour, not as a vertical line.
  for (int x = 0; x < 6; ++x) s.drawLine(x, 0, x, 41);  // 6 of 8 pixel columns
  GlyphScreen g = renderScreen(s);
  for (int r = 1; r <= 3; ++r) EXPECT_EQ(glyphAt(g, 1, r), (GlyphCell{U'█', 15, 1})) << r;
}

TEST(TerminalRender, TextCellsShowTheirCodePageGlyph) {
  ScreenModel s = blankScreen();
  s.setCell(1, 1, 0x00, 7, 0);
  s.setCell(2, 1, 0x01, 7, 0);
  s.setCell(3, 1, 0x1F, 7, 0);
  s.setCell(4, 1, 0x7F, 7, 0);
  s.setCell(5, 1, 0x84, 7, 0);
  s.setCell(6, 1, 0xC9, 7, 0);
  s.setCell(7, 1, 0xE1, 7, 0);
  // Codes such as carriage return are shown as their code page picture and do not move anything;
  // code 0 shows as a blank.
  s.setCell(8, 1, 0x0D, 7, 0);
  EXPECT_EQ(rowPart(s, 1, 1, 8), " ☺▼⌂ä╔ß♪");
}

// The first flag doubles the horizontal arms and the second the vertical ones, so a corner to the
// right and down is ╒ with only the first and ╓ with only the second.
TEST(TerminalRender, BoxGlyphTable) {
  EXPECT_EQ(boxGlyph(0, false, false), U' ');
  EXPECT_EQ(boxGlyph(kArmLeft | kArmRight, false, false), U'─');
  EXPECT_EQ(boxGlyph(kArmLeft | kArmRight, true, false), U'═');
  EXPECT_EQ(boxGlyph(kArmUp | kArmDown, false, true), U'║');
  EXPECT_EQ(boxGlyph(kArmRight | kArmDown, false, false), U'┌');
  EXPECT_EQ(boxGlyph(kArmRight | kArmDown, true, true), U'╔');
  EXPECT_EQ(boxGlyph(kArmRight | kArmDown, true, false), U'╒');
  EXPECT_EQ(boxGlyph(kArmRight | kArmDown, false, true), U'╓');
  EXPECT_EQ(boxGlyph(kArmLeft | kArmUp, true, true), U'╝');
  EXPECT_EQ(boxGlyph(kArmLeft | kArmUp | kArmDown, false, false), U'┤');
  EXPECT_EQ(boxGlyph(kArmRight | kArmUp | kArmDown, true, true), U'╠');
  EXPECT_EQ(boxGlyph(kArmLeft | kArmRight | kArmDown, true, false), U'╤');
  EXPECT_EQ(boxGlyph(kArmLeft | kArmRight | kArmUp, false, false), U'┴');
  // 15 is all four arms together.
  EXPECT_EQ(boxGlyph(15, false, false), U'┼');
  EXPECT_EQ(boxGlyph(15, true, true), U'╬');
  EXPECT_EQ(boxGlyph(kArmLeft, false, false), U'╴');
  EXPECT_EQ(boxGlyph(kArmDown, false, false), U'╷');
}

TEST(TerminalRender, PaletteAndTerminalColours) {
  EXPECT_EQ(paletteRgb(6), (Rgb{0xAA, 0x55, 0x00}));
  // Colour numbers beyond 15 wrap round: 20 is 16 + 4.
  EXPECT_EQ(paletteRgb(20), paletteRgb(4));
  // The PC palette has blue in bit 0 and red in bit 2, the terminal the other way round. Colour 1
  // therefore becomes 4 and 6 becomes 3, while the brightness bit stays.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int c = 0; c < 16; ++c) EXPECT_EQ(ansiColour(static_cast<std::uint8_t>(c)), ansi[c]) << c;
  EXPECT_EQ(xterm256Colour(0), 16);
  EXPECT_EQ(xterm256Colour(1), 19);
  // The colour cube is 16 + 36 x red + 6 x green + blue with steps from 0 to 5. Brown, AA 55 00,
  // is nearest to the steps 3, 1, 0: 16 + 108 + 6 = 130.
  EXPECT_EQ(xterm256Colour(6), 130);
  // The greys come from the ramp that starts at 232: step 16 has the level 8 + 160 = 168, close to
  // 0xAA = 170.
  EXPECT_EQ(xterm256Colour(7), 248);
  EXPECT_EQ(xterm256Colour(8), 240);
  EXPECT_EQ(xterm256Colour(14), 227);
  EXPECT_EQ(xterm256Colour(15), 231);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A kept renderer, updated after every step of a long run of drawing, alerts
// opening and closing, text, colours, scrolling and wipes, shows what a fresh
// rendering shows, and names exactly the cells that changed.
TEST(TerminalRender, KeptRendererMatchesAFreshRenderingAfterEveryStep) {
  ScreenModel s = blankScreen();
  ScreenRenderer kept;
  // The first update sets the baseline that the first step's changes are measured against.
  GlyphScreen before = kept.update(s);
  std::vector<AreaImage> saved;
  // A fixed seed makes the run repeatable, so the step number in a failure message leads back to
  // the same drawing.
  std::uint32_t seed = 12345;
  auto next = [&](int n) {
    // The multiplication wraps in 32 bits by design. The upper half is used because the low bits
    // of such a generator repeat after a few calls.
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
  };
  std::vector<int> changed;
  int line_cells = 0, changed_cells = 0;
  for (int step = 0; step < 600; ++step) {
    const int x = next(kPixW), y = next(kPixH), w = next(200), h = next(120);
    switch (next(9)) {
      case 0: s.setColors(next(16), next(16)); break;
      case 1: s.drawBox(x, y, x + w, y + h); break;
      case 2: s.drawLine(x, y, next(2) ? x : x + w, next(2) ? y + h : y); break;
      case 3: s.drawLine(x, y, x + w, y + h); break;
      case 4:
        s.moveCursor(next(kCols) + 1, next(kRows) + 1);
        s.putText(next(2) ? "  " : "Text");
        break;
      case 5:
        // At most four saved areas are open at a time, each blanked and framed like an alert.
        if (saved.size() < 4) {
          saved.push_back(s.saveArea(x, y, x + w, y + h));
          for (int r = saved.back().row; r < saved.back().row + saved.back().rows; ++r)
            for (int c = saved.back().col; c < saved.back().col + saved.back().cols; ++c) s.setCell(c, r, ' ', 0, 7);
          s.drawBox((saved.back().col - 1) * kCellW + 3, (saved.back().row - 1) * kCellH + 6,
                    (saved.back().col + saved.back().cols - 1) * kCellW - 4,
                    (saved.back().row + saved.back().rows - 1) * kCellH - 7);
        }
        break;
      case 6:
        if (!saved.empty()) {
          // Areas are put back in reverse order of saving, because a later one may hold cells of
          // an earlier alert. The image's column and row count from 1 and are turned back into
          // pixels of its top left cell.
          s.restoreArea((saved.back().col - 1) * kCellW, (saved.back().row - 1) * kCellH, saved.back());
          saved.pop_back();
        }
        break;
      case 7:
        // Scrolling, wiping and clearing are kept rare; otherwise the screen would be almost empty
        // most of the time and little would be compared.
        if (next(8) == 0)
          s.scrollUp();
        else if (next(4) == 0)
          s.drawLine(x, 0, x, kPixH);  // a wipe in the current colour
        break;
      case 8:
        if (next(20) == 0) s.clear();
        break;
    }
    const GlyphScreen& now = kept.update(s, &changed);
    const GlyphScreen fresh = renderScreen(s);
    ASSERT_EQ(now, fresh) << "step " << step;
    std::vector<int> differ;
    for (int i = 0; i < kCols * kRows; ++i)
      if (!(before[i] == now[i])) differ.push_back(i);
    // The indexes must agree in order as well, ascending through the cells, without extra or
    // repeated entries.
    ASSERT_EQ(changed, differ) << "step " << step;
    // A copy, so the previous screen is still at hand after the next update.
    before = now;
    changed_cells += static_cast<int>(changed.size());
    // The range from ─ to █ takes in the box characters and the full block; blanks and letters do
    // not count.
    for (const auto& g : now) line_cells += g.glyph >= U'─' && g.glyph <= U'█';
  }
  EXPECT_GT(line_cells, 10000);  // the run did draw lines and blocks
  EXPECT_GT(changed_cells, 1000);
}

}  // namespace
}  // namespace orv

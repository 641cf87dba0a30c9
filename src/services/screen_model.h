#pragma once
// The screen as data: an 80 by 25 grid of code page 437 cells with colours, and
// a 640 by 350 pixel layer for boxes and lines. Back ends only read it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

constexpr int kCols = 80;
constexpr int kRows = 25;
constexpr int kCellW = 8;
constexpr int kCellH = 14;
constexpr int kPixW = kCols * kCellW;  // 640
constexpr int kPixH = kRows * kCellH;  // 350
constexpr std::uint8_t kNoPixel = 0xFF;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fg = 0;
  std::uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

// A saved rectangle of whole cells, with the pixels drawn on them.
struct AreaImage {
  int col = 1, row = 1, cols = 0, rows = 0;
  std::vector<Cell> cells;
  std::vector<std::uint8_t> pixels;
  std::vector<std::uint8_t> inked;  // per cell: may hold pixels (empty: assume so)
};

struct ScreenModel {
  std::array<Cell, kCols * kRows> cells{};
  // Written only by the operations below, which keep track of the cells that
  // hold pixels, so that text and clearing touch the pixels only where needed.
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kPixW * kPixH, kNoPixel);
  int cursor_col = 1, cursor_row = 1;  // from 1
  std::uint8_t fg = 15, bg = 0;        // colour pair, low four bits
  bool cursor_visible = false;         // the line editor shows its editing position
  int pointer_shape = 0;
  std::uint64_t revision = 0;  // raised by every change
  // Per cell, a revision past which its pixels have not changed: a back end
  // that drew revision r redraws the lines only of cells marked above r.
  std::array<std::uint64_t, kCols * kRows> pixels_changed{};

  Cell& at(int col, int row) { return cells[(row - 1) * kCols + (col - 1)]; }
  const Cell& at(int col, int row) const { return cells[(row - 1) * kCols + (col - 1)]; }
  std::uint8_t pixel(int x, int y) const { return pixels[y * kPixW + x]; }

  void clear();
  void setColors(int text, int background);
  void moveCursor(int col, int row);  // clamped to the grid
  void putChar(std::uint8_t ch);      // at the cursor, advances, wraps and scrolls
  void putText(const std::string& cp437);
  void lineEnd();
  void scrollUp();
  void drawLine(int x1, int y1, int x2, int y2);  // in the text colour, clipped
  void drawBox(int x1, int y1, int x2, int y2);
  AreaImage saveArea(int x1, int y1, int x2, int y2) const;
  void restoreArea(int x, int y, const AreaImage& image);
  // Writes a cell directly (dialogs), without moving the cursor.
  void setCell(int col, int row, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg);

  // The glyphs of one row, as UTF-8 (80 characters).
  std::string rowText(int row) const;
  // Any pixel of the layer set on this cell?
  bool cellHasPixels(int col, int row) const;

 private:
  void setPixel(int x, int y, std::uint8_t colour);
  void settleCell(int col, int row);
  void settleCells(int c1, int c2, int r1, int r2);
  bool straightLine(int x1, int y1, int x2, int y2);
  void markPixels(int c1, int c2, int r1, int r2);  // cells from 0, inclusive

  std::array<std::uint8_t, kCols * kRows> inked_{};  // the cell may hold pixels
  bool any_inked_ = false;
};

}  // namespace orv

#include "services/screen_model.h"

#include <algorithm>
#include <cstdlib>

#include "services/cp437.h"

namespace orv {

void ScreenModel::clear() {
  cells.fill(Cell{' ', 0, 0});
  std::fill(pixels.begin(), pixels.end(), kNoPixel);
  cursor_col = 1;
  cursor_row = 1;
  ++revision;
}

void ScreenModel::setColors(int text, int background) {
  fg = static_cast<std::uint8_t>(text & 15);
  bg = static_cast<std::uint8_t>(background & 15);
}

void ScreenModel::moveCursor(int col, int row) {
  cursor_col = std::clamp(col, 1, kCols);
  cursor_row = std::clamp(row, 1, kRows);
  ++revision;
}

void ScreenModel::setCell(int col, int row, std::uint8_t ch, std::uint8_t f, std::uint8_t b) {
  if (col < 1 || col > kCols || row < 1 || row > kRows) return;
  at(col, row) = Cell{ch, static_cast<std::uint8_t>(f & 15), static_cast<std::uint8_t>(b & 15)};
  // Text is opaque: it hides whatever was drawn on its cell.
  int x0 = (col - 1) * kCellW, y0 = (row - 1) * kCellH;
  for (int y = y0; y < y0 + kCellH; ++y)
    std::fill_n(pixels.begin() + y * kPixW + x0, kCellW, kNoPixel);
  ++revision;
}

void ScreenModel::putChar(std::uint8_t ch) {
  setCell(cursor_col, cursor_row, ch, fg, bg);
  if (++cursor_col > kCols) {
    cursor_col = 1;
    if (++cursor_row > kRows) {
      scrollUp();
      cursor_row = kRows;
    }
  }
}

void ScreenModel::putText(const std::string& text) {
  for (unsigned char c : text) putChar(c);
}

void ScreenModel::lineEnd() {
  cursor_col = 1;
  if (++cursor_row > kRows) {
    scrollUp();
    cursor_row = kRows;
  }
  ++revision;
}

void ScreenModel::scrollUp() {
  std::move(cells.begin() + kCols, cells.end(), cells.begin());
  std::fill(cells.end() - kCols, cells.end(), Cell{' ', 0, 0});
  std::move(pixels.begin() + kCellH * kPixW, pixels.end(), pixels.begin());
  std::fill(pixels.end() - kCellH * kPixW, pixels.end(), kNoPixel);
  ++revision;
}

void ScreenModel::setPixel(int x, int y, std::uint8_t colour) {
  if (x < 0 || x >= kPixW || y < 0 || y >= kPixH) return;
  pixels[y * kPixW + x] = colour;
}

// A cell whose every pixel is painted in one colour looks exactly like a blank
// cell of that background: keep it as such, so wipes erase text.
void ScreenModel::settleCell(int col, int row) {
  int x0 = (col - 1) * kCellW, y0 = (row - 1) * kCellH;
  std::uint8_t first = pixels[y0 * kPixW + x0];
  if (first == kNoPixel) return;
  for (int y = y0; y < y0 + kCellH; ++y)
    for (int x = x0; x < x0 + kCellW; ++x)
      if (pixels[y * kPixW + x] != first) return;
  setCell(col, row, ' ', first, first);
}

void ScreenModel::drawLine(int x1, int y1, int x2, int y2) {
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  int cmin = kCols + 1, cmax = 0, rmin = kRows + 1, rmax = 0;
  // Clip the walk to the screen so long off-screen lines cost nothing.
  if ((x1 < 0 && x2 < 0) || (x1 >= kPixW && x2 >= kPixW) || (y1 < 0 && y2 < 0) ||
      (y1 >= kPixH && y2 >= kPixH))
    return;
  for (;;) {
    if (x >= 0 && x < kPixW && y >= 0 && y < kPixH) {
      setPixel(x, y, fg);
      int c = x / kCellW + 1, r = y / kCellH + 1;
      cmin = std::min(cmin, c), cmax = std::max(cmax, c);
      rmin = std::min(rmin, r), rmax = std::max(rmax, r);
    } else if ((sx > 0 && x >= kPixW) || (sx < 0 && x < 0 && x2 < x) ||
               (sy > 0 && y >= kPixH) || (sy < 0 && y < 0 && y2 < y)) {
      break;  // walking away from the screen: nothing more to draw
    }
    if (x == x2 && y == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  for (int r = rmin; r <= rmax; ++r)
    for (int c = cmin; c <= cmax; ++c) settleCell(c, r);
  ++revision;
}

void ScreenModel::drawBox(int x1, int y1, int x2, int y2) {
  drawLine(x1, y1, x2, y1);
  drawLine(x2, y1, x2, y2);
  drawLine(x2, y2, x1, y2);
  drawLine(x1, y2, x1, y1);
}

AreaImage ScreenModel::saveArea(int x1, int y1, int x2, int y2) const {
  AreaImage img;
  int c1 = std::clamp(std::min(x1, x2) / kCellW + 1, 1, kCols);
  int c2 = std::clamp(std::max(x1, x2) / kCellW + 1, 1, kCols);
  int r1 = std::clamp(std::min(y1, y2) / kCellH + 1, 1, kRows);
  int r2 = std::clamp(std::max(y1, y2) / kCellH + 1, 1, kRows);
  img.col = c1, img.row = r1, img.cols = c2 - c1 + 1, img.rows = r2 - r1 + 1;
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) img.cells.push_back(at(c, r));
  for (int y = (r1 - 1) * kCellH; y < r2 * kCellH; ++y)
    for (int x = (c1 - 1) * kCellW; x < c2 * kCellW; ++x) img.pixels.push_back(pixel(x, y));
  return img;
}

void ScreenModel::restoreArea(int x, int y, const AreaImage& img) {
  int c0 = x / kCellW + 1, r0 = y / kCellH + 1;
  for (int r = 0; r < img.rows; ++r)
    for (int c = 0; c < img.cols; ++c) {
      int col = c0 + c, row = r0 + r;
      if (col > kCols || row > kRows) continue;
      at(col, row) = img.cells[r * img.cols + c];
      for (int py = 0; py < kCellH; ++py)
        for (int px = 0; px < kCellW; ++px) {
          int sx = c * kCellW + px, sy = r * kCellH + py;
          pixels[((row - 1) * kCellH + py) * kPixW + (col - 1) * kCellW + px] =
              img.pixels[sy * img.cols * kCellW + sx];
        }
    }
  ++revision;
}

std::string ScreenModel::rowText(int row) const {
  std::string out;
  for (int c = 1; c <= kCols; ++c) appendUtf8(out, cp437ToUnicode(at(c, row).ch));
  return out;
}

bool ScreenModel::cellHasPixels(int col, int row) const {
  int x0 = (col - 1) * kCellW, y0 = (row - 1) * kCellH;
  for (int y = y0; y < y0 + kCellH; ++y)
    for (int x = x0; x < x0 + kCellW; ++x)
      if (pixels[y * kPixW + x] != kNoPixel) return true;
  return false;
}

}  // namespace orv

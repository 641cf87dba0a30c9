/*
 * Keeps a text grid and a pixel layer in step, so that text hides lines and solid paint turns into
 * blank cells. Text reaches the grid through setCell or the faster run copy in putText; lines go
 * from drawLine to straightLine or the stepped walk, and the cells they touch are then settled.
 * The flags in inked_ tell where pixels may exist, so the other operations can skip the rest of
 * the layer. Changed pixels are marked with revision + 1, which the closing increment of revision
 * then reaches. Cells count from 1 in most calls, pixels from 0.
 */
#include "services/screen_model.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "services/text/cp437.h"

namespace orv {

void ScreenModel::clear() {
  cells.fill(Cell{' ', 0, 0});
  if (any_inked_) {
    // Only cells marked as inked hold pixels: a page of frames wipes a few
    // hundred cells, not the whole layer.
    const auto marked = static_cast<std::size_t>(std::count(inked_.begin(), inked_.end(), 1));
    // From 501 marked cells out of 2000 on, one fill of the whole layer replaces the wipe cell by
    // cell.
    if (marked > inked_.size() / 4) {
      std::fill(pixels.begin(), pixels.end(), kNoPixel);
    } else {
      for (std::size_t i = 0; i < inked_.size(); ++i) {
        if (!inked_[i]) continue;
        const std::size_t x0 = (i % kCols) * kCellW, y0 = (i / kCols) * kCellH;
        for (std::size_t y = y0; y < y0 + kCellH; ++y) std::memset(pixels.data() + y * kPixW + x0, kNoPixel, kCellW);
      }
    }
    inked_.fill(0);
    any_inked_ = false;
    // The increment below brings revision up to this mark, so a back end that drew the previous
    // revision finds these cells marked above it.
    pixels_changed.fill(revision + 1);
  }
  cursor_col = 1;
  cursor_row = 1;
  ++revision;
}

void ScreenModel::setColors(int text, int background) {
  // The mask wraps a number into 0 to 15 (17 becomes 1), which also keeps a drawing colour
  // distinct from kNoPixel.
  fg = static_cast<std::uint8_t>(text & 15);
  bg = static_cast<std::uint8_t>(background & 15);
}

void ScreenModel::moveCursor(int col, int row) {
  cursor_col = std::clamp(col, 1, kCols);
  cursor_row = std::clamp(row, 1, kRows);
  ++revision;
}

void ScreenModel::setCell(int col, int row, std::uint8_t ch, std::uint8_t f, std::uint8_t b) {
  // A cell off the grid is dropped before any index is formed, and revision stays as it was.
  if (col < 1 || col > kCols || row < 1 || row > kRows) return;
  at(col, row) = Cell{ch, static_cast<std::uint8_t>(f & 15), static_cast<std::uint8_t>(b & 15)};
  // Text is opaque: it hides whatever was drawn on its cell.
  std::uint8_t& inked = inked_[(row - 1) * kCols + (col - 1)];
  if (inked) {
    int x0 = (col - 1) * kCellW, y0 = (row - 1) * kCellH;
    for (int y = y0; y < y0 + kCellH; ++y) std::fill_n(pixels.begin() + y * kPixW + x0, kCellW, kNoPixel);
    inked = 0;
    pixels_changed[(row - 1) * kCols + (col - 1)] = revision + 1;
  }
  ++revision;
}

void ScreenModel::putChar(std::uint8_t ch) {
  setCell(cursor_col, cursor_row, ch, fg, bg);
  if (++cursor_col > kCols) {
    cursor_col = 1;
    // After column 80 of row 25 the cursor would stand on row 26, where setCell drops characters;
    // the scroll frees the bottom row and the cursor stays there.
    if (++cursor_row > kRows) {
      scrollUp();
      cursor_row = kRows;
    }
  }
}

// A run of text in one row at a time; only cells that may hold pixels take
// the cell-by-cell way.
void ScreenModel::putText(const std::string& text) {
  if (text.empty()) return;
  const auto f = static_cast<std::uint8_t>(fg & 15), b = static_cast<std::uint8_t>(bg & 15);
  std::size_t i = 0;
  while (i < text.size()) {
    // The cursor fields are public and may be set outside the grid. The run copy below indexes the
    // arrays directly, so such characters go through putChar, whose setCell checks the range.
    if (cursor_col < 1 || cursor_col > kCols || cursor_row < 1 || cursor_row > kRows) {
      putChar(static_cast<unsigned char>(text[i++]));
      continue;
    }
    // The run ends at the right edge: ten characters from column 75 give n = 6, and the other four
    // start the next row.
    const std::size_t n = std::min(text.size() - i, static_cast<std::size_t>(kCols - cursor_col + 1));
    const auto at0 = static_cast<std::size_t>((cursor_row - 1) * kCols + (cursor_col - 1));
    // Without a flag in the run there are no pixels to hide, so the cells are written directly;
    // otherwise setCell must wipe the pixels too.
    if (!any_inked_ || !std::memchr(inked_.data() + at0, 1, n)) {
      for (std::size_t k = 0; k < n; ++k) cells[at0 + k] = Cell{static_cast<std::uint8_t>(text[i + k]), f, b};
    } else {
      for (std::size_t k = 0; k < n; ++k)
        setCell(cursor_col + static_cast<int>(k), cursor_row, static_cast<std::uint8_t>(text[i + k]), f, b);
    }
    i += n;
    cursor_col += static_cast<int>(n);
    if (cursor_col > kCols) {
      cursor_col = 1;
      if (++cursor_row > kRows) {
        scrollUp();
        cursor_row = kRows;
      }
    }
  }
  ++revision;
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
  if (any_inked_) {
    // One text row is 14 pixel rows of 640 bytes. Pixels and flags must move by the same row as
    // the cells, or later wipes would miss lines.
    std::move(pixels.begin() + kCellH * kPixW, pixels.end(), pixels.begin());
    std::fill(pixels.end() - kCellH * kPixW, pixels.end(), kNoPixel);
    std::move(inked_.begin() + kCols, inked_.end(), inked_.begin());
    std::fill(inked_.end() - kCols, inked_.end(), 0);
    pixels_changed.fill(revision + 1);
  }
  ++revision;
}

// Leaves revision alone: the caller raises it once the whole line is drawn, which makes the mark
// of revision + 1 take effect.
void ScreenModel::setPixel(int x, int y, std::uint8_t colour) {
  if (x < 0 || x >= kPixW || y < 0 || y >= kPixH) return;
  pixels[y * kPixW + x] = colour;
  inked_[(y / kCellH) * kCols + x / kCellW] = 1;
  pixels_changed[(y / kCellH) * kCols + x / kCellW] = revision + 1;
  any_inked_ = true;
}

// Columns and rows count from 0 here but from 1 in settleCells, hence the + 1 in calls to the
// latter.
void ScreenModel::markPixels(int c1, int c2, int r1, int r2) {
  for (int r = r1; r <= r2; ++r)
    std::fill(pixels_changed.begin() + r * kCols + c1, pixels_changed.begin() + r * kCols + c2 + 1, revision + 1);
}

// A cell whose every pixel is painted in one colour looks exactly like a blank
// cell of that background: keep it as such, so wipes erase text.
void ScreenModel::settleCell(int col, int row) {
  int x0 = (col - 1) * kCellW, y0 = (row - 1) * kCellH;
  if (!inked_[(row - 1) * kCols + (col - 1)]) return;
  std::uint8_t first = pixels[y0 * kPixW + x0];
  if (first == kNoPixel) return;
  // A pixel row of a cell is eight bytes: compared as one word.
  static_assert(kCellW == sizeof(std::uint64_t));
  // The product repeats the byte eight times, so colour 4 gives 0x0404040404040404. All bytes are
  // equal, so byte order does not matter.
  const std::uint64_t all_first = 0x0101010101010101ull * first;
  for (int y = y0; y < y0 + kCellH; ++y) {
    std::uint64_t row_bytes;
    std::memcpy(&row_bytes, pixels.data() + y * kPixW + x0, sizeof row_bytes);
    if (row_bytes != all_first) return;
  }
  // setCell also removes the pixels and the flag, so the colour lives on only as the background of
  // the cell.
  setCell(col, row, ' ', first, first);
}

void ScreenModel::settleCells(int c1, int c2, int r1, int r2) {
  for (int r = r1; r <= r2; ++r)
    for (int c = c1; c <= c2; ++c) settleCell(c, r);
}

// Upright and level lines (frames, the title wipe) without the stepping: the
// same pixels as the general walk, clipped to the screen.
bool ScreenModel::straightLine(int x1, int y1, int x2, int y2) {
  if (x1 == x2) {
    const int ya = std::max(std::min(y1, y2), 0), yb = std::min(std::max(y1, y2), kPixH - 1);
    // True means handled, even with nothing to draw: the general walk is not needed and revision
    // stays unchanged.
    if (x1 < 0 || x1 >= kPixW || ya > yb) return true;
    for (int y = ya; y <= yb; ++y) pixels[y * kPixW + x1] = fg;
    const int c = x1 / kCellW;
    for (int r = ya / kCellH; r <= yb / kCellH; ++r) inked_[r * kCols + c] = 1;
    markPixels(c, c, ya / kCellH, yb / kCellH);
    any_inked_ = true;
    // Settling must follow the flags, because settleCell skips a cell without one. Eight upright
    // lines side by side thus turn a fully crossed cell blank at the last line.
    settleCells(c + 1, c + 1, ya / kCellH + 1, yb / kCellH + 1);
  } else if (y1 == y2) {
    const int xa = std::max(std::min(x1, x2), 0), xb = std::min(std::max(x1, x2), kPixW - 1);
    if (y1 < 0 || y1 >= kPixH || xa > xb) return true;
    std::fill(pixels.begin() + y1 * kPixW + xa, pixels.begin() + y1 * kPixW + xb + 1, fg);
    const int r = y1 / kCellH;
    for (int c = xa / kCellW; c <= xb / kCellW; ++c) inked_[r * kCols + c] = 1;
    markPixels(xa / kCellW, xb / kCellW, r, r);
    any_inked_ = true;
    settleCells(xa / kCellW + 1, xb / kCellW + 1, r + 1, r + 1);
  } else {
    return false;
  }
  ++revision;
  return true;
}

// Fills the rectangle in the text colour, corners in any order and both edges included. From x = 4
// to 19 it touches columns 0 to 2; only column 1 (pixels 8 to 15) is covered across its width,
// while the outer two are painted pixel by pixel.
void ScreenModel::fillArea(int x1, int y1, int x2, int y2) {
  const int xa = std::max(std::min(x1, x2), 0), xb = std::min(std::max(x1, x2), kPixW - 1);
  const int ya = std::max(std::min(y1, y2), 0), yb = std::min(std::max(y1, y2), kPixH - 1);
  if (xa > xb || ya > yb) return;
  const int ca = xa / kCellW, cb = xb / kCellW, ra = ya / kCellH, rb = yb / kCellH;
  markPixels(ca, cb, ra, rb);
  for (int r = ra; r <= rb; ++r) {
    const bool rows_covered = ya <= r * kCellH && (r + 1) * kCellH - 1 <= yb;
    for (int c = ca; c <= cb; ++c) {
      // A cell covered whole turns blank in the line colour, as settling makes
      // it; only the cells at the edges keep pixels to look at.
      if (rows_covered && xa <= c * kCellW && (c + 1) * kCellW - 1 <= xb) {
        setCell(c + 1, r + 1, ' ', fg, fg);
        continue;
      }
      const int x0 = std::max(xa, c * kCellW), x1 = std::min(xb, (c + 1) * kCellW - 1);
      for (int y = std::max(ya, r * kCellH); y <= std::min(yb, (r + 1) * kCellH - 1); ++y)
        std::fill(pixels.begin() + y * kPixW + x0, pixels.begin() + y * kPixW + x1 + 1, fg);
      inked_[r * kCols + c] = 1;
      any_inked_ = true;
      // Uniform after the lines only if uniform at their end: pixels only
      // ever turn to the one colour.
      settleCell(c + 1, r + 1);
    }
  }
  ++revision;
}

void ScreenModel::drawLine(int x1, int y1, int x2, int y2) {
  if (straightLine(x1, y1, x2, y2)) return;
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // Bresenham's error term, with dy kept negative. From (0,0) to (3,1) err starts at 3 - 1 = 2,
  // and the walk sets (0,0), (1,0), (2,1) and (3,1).
  int err = dx + dy;
  int x = x1, y = y1;
  // The bounds start out empty, so a walk that meets no screen pixel leaves settleCells nothing to
  // loop over.
  int cmin = kCols + 1, cmax = 0, rmin = kRows + 1, rmax = 0;
  // Clip the walk to the screen so long off-screen lines cost nothing.
  if ((x1 < 0 && x2 < 0) || (x1 >= kPixW && x2 >= kPixW) || (y1 < 0 && y2 < 0) || (y1 >= kPixH && y2 >= kPixH)) return;
  for (;;) {
    if (x >= 0 && x < kPixW && y >= 0 && y < kPixH) {
      setPixel(x, y, fg);
      int c = x / kCellW + 1, r = y / kCellH + 1;
      cmin = std::min(cmin, c), cmax = std::max(cmax, c);
      rmin = std::min(rmin, r), rmax = std::max(rmax, r);
    } else if ((sx > 0 && x >= kPixW) || (sx < 0 && x < 0 && x2 < x) || (sy > 0 && y >= kPixH) ||
               (sy < 0 && y < 0 && y2 < y)) {
      break;  // walking away from the screen: nothing more to draw
    }
    if (x == x2 && y == y2) break;
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  // The bounds form a rectangle that also takes in cells beside a slanted line; those without a
  // flag cost one test.
  settleCells(cmin, cmax, rmin, rmax);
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
  // The area grows outwards to whole cells: x from 4 to 19 saves columns 1 to 3. The clamp leaves
  // at least one cell, even for an area off the screen.
  int c1 = std::clamp(std::min(x1, x2) / kCellW + 1, 1, kCols);
  int c2 = std::clamp(std::max(x1, x2) / kCellW + 1, 1, kCols);
  int r1 = std::clamp(std::min(y1, y2) / kCellH + 1, 1, kRows);
  int r2 = std::clamp(std::max(y1, y2) / kCellH + 1, 1, kRows);
  img.col = c1, img.row = r1, img.cols = c2 - c1 + 1, img.rows = r2 - r1 + 1;
  const std::size_t width = static_cast<std::size_t>(img.cols);
  img.cells.reserve(width * static_cast<std::size_t>(img.rows));
  img.inked.reserve(img.cells.capacity());
  img.pixels.reserve(width * kCellW * static_cast<std::size_t>(img.rows) * kCellH);
  for (int r = r1; r <= r2; ++r) {
    const std::size_t at = static_cast<std::size_t>((r - 1) * kCols + (c1 - 1));
    img.cells.insert(img.cells.end(), cells.begin() + at, cells.begin() + at + width);
    img.inked.insert(img.inked.end(), inked_.begin() + at, inked_.begin() + at + width);
  }
  for (int y = (r1 - 1) * kCellH; y < r2 * kCellH; ++y) {
    auto from = pixels.begin() + y * kPixW + (c1 - 1) * kCellW;
    img.pixels.insert(img.pixels.end(), from, from + width * kCellW);
  }
  return img;
}

void ScreenModel::restoreArea(int x, int y, const AreaImage& img) {
  // The image lands on the cell that contains the pixel (x, y); the position stored in the image
  // is not used.
  const int c0 = x / kCellW + 1, r0 = y / kCellH + 1;
  const bool flags = img.inked.size() == img.cells.size();
  for (int r = 0; r < img.rows; ++r) {
    const int row = r0 + r;
    if (row < 1 || row > kRows) continue;
    // Cuts the image at the left and right edges: five columns placed at column 79 give last = 2,
    // so only columns 79 and 80 are written.
    const int first = std::max(0, 1 - c0), last = std::min(img.cols, kCols - c0 + 1);
    if (first >= last) continue;
    const std::size_t src = static_cast<std::size_t>(r * img.cols + first), n = static_cast<std::size_t>(last - first);
    const std::size_t dst = static_cast<std::size_t>((row - 1) * kCols + (c0 + first - 1));
    std::copy_n(img.cells.begin() + src, n, cells.begin() + dst);
    markPixels(c0 + first - 1, c0 + last - 2, row - 1, row - 1);
    for (std::size_t k = 0; k < n; ++k) {
      // An image without flags gets 1 throughout, since a missed flag would leave lines standing
      // under later text, while a needless one only costs time.
      inked_[dst + k] = flags ? img.inked[src + k] : 1;
      any_inked_ = any_inked_ || inked_[dst + k];
    }
    for (int py = 0; py < kCellH; ++py) {
      // Each image cell takes 112 pixel bytes, stored by pixel rows across the full image width; a
      // shorter pixels vector would be read past its end.
      auto from = img.pixels.begin() + (r * kCellH + py) * img.cols * kCellW + first * kCellW;
      std::copy_n(from, n * kCellW, pixels.begin() + ((row - 1) * kCellH + py) * kPixW + (c0 + first - 1) * kCellW);
    }
  }
  ++revision;
}

std::string ScreenModel::rowText(int row) const {
  // Each glyph is copied as four bytes and the end moved by its length.
  const Cp437Utf8* t = cp437Utf8Table();
  // Each copy writes four bytes although a glyph has at most three. After 79 glyphs of three bytes
  // the last copy covers bytes 237 to 240, hence the extra byte.
  char buf[kCols * 3 + 1];
  std::size_t n = 0;
  for (int c = 1; c <= kCols; ++c) {
    const Cp437Utf8& g = t[at(c, row).ch];
    std::memcpy(buf + n, g.bytes, sizeof g.bytes);
    n += g.len;
  }
  return std::string(buf, n);
}

bool ScreenModel::cellHasPixels(int col, int row) const {
  // The flag only says that pixels are possible, as after restoring an image without flags, so a
  // flagged cell is still searched.
  if (!inked_[(row - 1) * kCols + (col - 1)]) return false;
  int x0 = (col - 1) * kCellW, y0 = (row - 1) * kCellH;
  for (int y = y0; y < y0 + kCellH; ++y)
    for (int x = x0; x < x0 + kCellW; ++x)
      if (pixels[y * kPixW + x] != kNoPixel) return true;
  return false;
}

}  // namespace orv

/*
 * Turns the screen model into RGB pixels, one character cell at a time, and converts such images
 * to and from BMP bytes held in a string. Both renderWindow forms and renderWindowCell end in
 * drawCell, so a repainted cell matches the same cell of a full picture. Nothing is kept between
 * calls: the model and font are only read, and the result goes to the caller's image. bmpFile and
 * readBmp share the little-endian helpers and mirror each other's row order and padding.
 */
#include "services/frontends/window_render.h"

#include <cstring>

#include "services/frontends/terminal_render.h"

namespace orv {
namespace {

// The scan lines of the text cursor within its cell, as on a 14-line screen.
constexpr int kCursorTop = 11, kCursorBottom = 12;

// The row step is kPixW and not img.width, so the image must already have the window's size; pixel
// (2, 1) starts at byte (640 + 2) * 3 = 1926. Nothing is checked here.
void put(RgbImage& img, int x, int y, const Rgb& c) {
  std::uint8_t* p = &img.rgb[(static_cast<std::size_t>(y) * kPixW + x) * 3];
  p[0] = c.r, p[1] = c.g, p[2] = c.b;
}

void drawCell(const ScreenModel& s, const CellFont& font, int col, int row, RgbImage& out) {
  const Cell& cell = s.at(col, row);
  const GlyphRows& rows = font.glyphs[cell.ch];
  Rgb fg = paletteRgb(cell.fg), bg = paletteRgb(cell.bg);
  // Cells count from 1 and pixels from 0, hence the minus one.
  int x0 = (col - 1) * kCellW, y0 = (row - 1) * kCellH;
  bool cursor = s.cursor_visible && col == s.cursor_col && row == s.cursor_row;
  // The cursor shows in the colour the next character will have; on a
  // background of that colour it shows in the opposite one.
  Rgb bar = paletteRgb(s.fg == cell.bg ? cell.bg ^ 15 : s.fg);
  for (int y = 0; y < kCellH; ++y) {
    bool on_bar = cursor && y >= kCursorTop && y <= kCursorBottom;
    for (int x = 0; x < kCellW; ++x) {
      // A layer pixel wins over the cursor bar, and the bar over the glyph. In a glyph row the
      // highest bit is the leftmost pixel.
      std::uint8_t layer = s.pixel(x0 + x, y0 + y);
      if (layer != kNoPixel)
        put(out, x0 + x, y0 + y, paletteRgb(layer));
      else
        put(out, x0 + x, y0 + y, on_bar ? bar : (rows[y] & (0x80 >> x)) ? fg : bg);
    }
  }
}

void putLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// Reads from the highest byte down, undoing putLe; the caller must have checked that all the bytes
// exist.
std::uint32_t getLe(const std::string& s, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + i]);
  return v;
}

}  // namespace

// Pixels of the layer lie over the text of their cell; a cell that holds text
// has none (text clears them), so in practice lines show only on blank cells.
void renderWindow(const ScreenModel& screen, const CellFont& font, RgbImage& out) {
  out.width = kPixW, out.height = kPixH;
  out.rgb.resize(static_cast<std::size_t>(kPixW) * kPixH * 3);
  for (int row = 1; row <= kRows; ++row)
    for (int col = 1; col <= kCols; ++col) drawCell(screen, font, col, row, out);
}

// Leaves the size of `out` alone, so it needs an image that is already full size, such as one
// renderWindow filled.
void renderWindowCell(const ScreenModel& screen, const CellFont& font, int col, int row, RgbImage& out) {
  drawCell(screen, font, col, row, out);
}

RgbImage renderWindow(const ScreenModel& screen, const CellFont& font) {
  RgbImage img;
  renderWindow(screen, font, img);
  return img;
}

std::string bmpFile(const RgbImage& img) {
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and get a stride of
  // 16, while 640 pixels take 1920 and need no padding.
  std::uint32_t stride = (static_cast<std::uint32_t>(img.width) * 3 + 3) & ~3u;
  std::uint32_t data = stride * static_cast<std::uint32_t>(img.height);
  std::string out;
  out.reserve(54 + data);
  out += "BM";
  putLe(out, 54 + data, 4);
  putLe(out, 0, 4);
  putLe(out, 54, 4);
  putLe(out, 40, 4);  // BITMAPINFOHEADER
  putLe(out, static_cast<std::uint32_t>(img.width), 4);
  putLe(out, static_cast<std::uint32_t>(img.height), 4);
  putLe(out, 1, 2);
  putLe(out, 24, 2);
  putLe(out, 0, 4);  // no compression
  putLe(out, data, 4);
  putLe(out, 2835, 4);  // 72 dpi
  putLe(out, 2835, 4);
  putLe(out, 0, 4);
  putLe(out, 0, 4);
  for (int y = img.height - 1; y >= 0; --y) {  // bottom row first
    std::size_t start = out.size();
    for (int x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.at(x, y);
      out += static_cast<char>(p[2]);
      out += static_cast<char>(p[1]);
      out += static_cast<char>(p[0]);
    }
    out.append(stride - (out.size() - start), '\0');
  }
  return out;
}

bool readBmp(const std::string& s, RgbImage& out) {
  if (s.size() < 54 || s[0] != 'B' || s[1] != 'M') return false;
  std::uint32_t offset = getLe(s, 10, 4);
  auto w = static_cast<std::int32_t>(getLe(s, 18, 4)), h = static_cast<std::int32_t>(getLe(s, 22, 4));
  // The positive height also rules out files stored top row first; the upper limits bound the
  // memory taken below.
  if (getLe(s, 28, 2) != 24 || getLe(s, 30, 4) != 0 || w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
  std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
  // Past this check every pixel read lies within the string; `out` is untouched on each false
  // return.
  if (s.size() < offset + stride * static_cast<std::size_t>(h)) return false;
  out.width = w, out.height = h;
  out.rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
  for (int y = 0; y < h; ++y) {
    std::size_t line = offset + stride * static_cast<std::size_t>(h - 1 - y);
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &out.rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = static_cast<std::uint8_t>(s[line + x * 3 + 2]);
      p[1] = static_cast<std::uint8_t>(s[line + x * 3 + 1]);
      p[2] = static_cast<std::uint8_t>(s[line + x * 3]);
    }
  }
  return true;
}

const char* const kHandPointer[16] = {
    "     ##         ", "    #..#        ", "    #..#        ", "    #..#        ",
    "    #..###      ", "    #..#..###   ", "    #..#..#..## ", " ## #..#..#..#.#",
    "#..##..........#", "#...#..........#", " #.............#", "  #............#",
    "  #...........# ", "   #..........# ", "    #........#  ", "    ##########  ",
};

}  // namespace orv

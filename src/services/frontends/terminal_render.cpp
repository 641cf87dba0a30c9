#include "services/frontends/terminal_render.h"

#include <algorithm>
#include <vector>

#include "services/cp437.h"

namespace orv {
namespace {

// A run shorter than this is the crossing of a line of the other direction.
constexpr int kMinRun = 3;
// Parallel lines this close (or in the same cell) read as one double line.
constexpr int kDoubleGap = 4;
// Ends of a line this close to a line across it meet it (corner or T).
constexpr int kMeetSlack = 2;
// A cell at least half covered is a filled area, not lines.
constexpr int kDenseInk = kCellW * kCellH / 2;

struct Segment {
  int pos;         // y of a horizontal run, x of a vertical one
  int a, b;        // first and last pixel along the run
  std::uint8_t colour;
};

// Parallel segments that show as one line of cells, single or double.
struct Group {
  std::vector<Segment> members;
  int min_pos = 0, max_pos = 0, a = 0, b = 0;
  int cell = 0;  // row of a horizontal group, column of a vertical one (from 1)
};

int colOf(int x) { return x / kCellW + 1; }
int rowOf(int y) { return y / kCellH + 1; }

bool blankText(std::uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

class LineFinder {
 public:
  explicit LineFinder(const ScreenModel& s) : s_(s), ink_(kPixW * kPixH, kNoPixel) {}

  void run() {
    markInk();
    if (!any_ink_) return;
    auto horizontal = segments(true);
    auto vertical = segments(false);
    h_ = group(std::move(horizontal), true);
    v_ = group(std::move(vertical), false);
    for (const auto& g : h_) place(g, true);
    for (const auto& g : v_) place(g, false);
  }

  unsigned arms(int i) const { return arms_[i]; }
  bool doubleH(int i) const { return double_h_[i]; }
  bool doubleV(int i) const { return double_v_[i]; }
  int inkCount(int i) const { return ink_count_[i]; }
  std::uint8_t inkColour(int i) const {
    int best = -1, best_n = 0;
    for (int c = 0; c < 16; ++c)
      if (colour_count_[i][c] > best_n) best = c, best_n = colour_count_[i][c];
    return best >= 0 ? static_cast<std::uint8_t>(best) : group_colour_[i];
  }

 private:
  // A pixel is ink when something was drawn there in a colour that differs
  // from its cell's background (black lines on black are invisible).
  void markInk() {
    for (int y = 0; y < kPixH; ++y) {
      const std::uint8_t* line = s_.pixels.data() + y * kPixW;
      for (int c = 0; c < kCols; ++c) {
        int cell = (y / kCellH) * kCols + c;
        std::uint8_t bg = s_.cells[cell].bg & 15;
        for (int x = c * kCellW; x < (c + 1) * kCellW; ++x) {
          std::uint8_t p = line[x];
          if (p == kNoPixel || (p & 15) == bg) continue;
          ink_[y * kPixW + x] = p & 15;
          ++ink_count_[cell];
          ++colour_count_[cell][p & 15];
          any_ink_ = true;
        }
      }
    }
  }

  bool ink(int x, int y) const { return ink_[y * kPixW + x] != kNoPixel; }

  std::vector<Segment> segments(bool horizontal) const {
    std::vector<Segment> out;
    int outer = horizontal ? kPixH : kPixW, inner = horizontal ? kPixW : kPixH;
    for (int p = 0; p < outer; ++p) {
      int t = 0;
      while (t < inner) {
        auto at = [&](int k) { return horizontal ? ink(k, p) : ink(p, k); };
        if (!at(t)) {
          ++t;
          continue;
        }
        int start = t;
        while (t < inner && at(t)) ++t;
        if (t - start >= kMinRun) {
          std::uint8_t colour = horizontal ? ink_[p * kPixW + start] : ink_[start * kPixW + p];
          out.push_back(Segment{p, start, t - 1, colour});
        }
      }
    }
    return out;
  }

  static int cellOf(int pos, bool horizontal) { return horizontal ? rowOf(pos) : colOf(pos); }

  // Segments come sorted by position; each joins the first group it overlaps
  // that lies close enough, so a group never grows wider than one cell.
  static std::vector<Group> group(std::vector<Segment> segs, bool horizontal) {
    std::vector<Group> groups;
    std::size_t open_from = 0;
    for (const auto& s : segs) {
      while (open_from < groups.size() && s.pos - groups[open_from].min_pos >= kCellH) ++open_from;
      Group* target = nullptr;
      for (std::size_t k = open_from; k < groups.size() && !target; ++k) {
        Group& g = groups[k];
        bool overlap = s.a <= g.b && g.a <= s.b;
        bool near = s.pos - g.max_pos <= kDoubleGap ||
                    cellOf(s.pos, horizontal) == cellOf(g.min_pos, horizontal);
        int span = s.pos - g.min_pos;
        if (overlap && near && span < (horizontal ? kCellH : kCellW) && s.pos != g.max_pos)
          target = &g;
      }
      if (!target) {
        groups.emplace_back();
        target = &groups.back();
        target->min_pos = s.pos;
        target->a = s.a;
        target->b = s.b;
      }
      target->members.push_back(s);
      target->max_pos = s.pos;
      target->a = std::min(target->a, s.a);
      target->b = std::max(target->b, s.b);
    }
    for (auto& g : groups) g.cell = cellOf((g.min_pos + g.max_pos) / 2, horizontal);
    return groups;
  }

  // The cell an end of a group of one direction snaps to when it meets a group
  // of the other direction; 0 when it meets none.
  int meet(const Group& g, int end, const std::vector<Group>& across) const {
    for (const auto& o : across)
      if (end >= o.min_pos - kMeetSlack && end <= o.max_pos + kMeetSlack &&
          g.min_pos <= o.b + kMeetSlack && g.max_pos >= o.a - kMeetSlack)
        return o.cell;
    return 0;
  }

  void place(const Group& g, bool horizontal) {
    const auto& across = horizontal ? v_ : h_;
    int extent = horizontal ? kCellW : kCellH;
    auto cellAlong = [&](int p) { return horizontal ? colOf(p) : rowOf(p); };
    int first = meet(g, g.a, across), last = meet(g, g.b, across);
    bool first_free = first == 0, last_free = last == 0;
    if (first_free) first = cellAlong(g.a);
    if (last_free) last = cellAlong(g.b);
    if (first > last) std::swap(first, last);
    unsigned back = horizontal ? kArmLeft : kArmUp, ahead = horizontal ? kArmRight : kArmDown;
    for (int c = first; c <= last; ++c) {
      unsigned a = 0;
      if (c > first || first == last || (first_free && g.a % extent == 0)) a |= back;
      if (c < last || first == last || (last_free && g.b % extent == extent - 1)) a |= ahead;
      int covering = 0;
      for (const auto& m : g.members)
        if (cellAlong(m.a) <= c && c <= cellAlong(m.b)) ++covering;
      int i = horizontal ? (g.cell - 1) * kCols + (c - 1) : (c - 1) * kCols + (g.cell - 1);
      arms_[i] |= a;
      if (covering >= 2) (horizontal ? double_h_ : double_v_)[i] = true;
      group_colour_[i] = g.members.front().colour;
    }
  }

  const ScreenModel& s_;
  std::vector<std::uint8_t> ink_;
  bool any_ink_ = false;
  std::array<int, kCols * kRows> ink_count_{};
  std::array<std::array<int, 16>, kCols * kRows> colour_count_{};
  std::array<unsigned, kCols * kRows> arms_{};
  std::array<bool, kCols * kRows> double_h_{}, double_v_{};
  std::array<std::uint8_t, kCols * kRows> group_colour_{};
  std::vector<Group> h_, v_;
};

}  // namespace

char32_t boxGlyph(unsigned arms, bool double_h, bool double_v) {
  // Per arm set: single, double horizontal, double vertical, both double.
  static constexpr char32_t kTable[16][4] = {
      {U' ', U' ', U' ', U' '},
      {U'╴', U'═', U'╴', U'═'},  // left
      {U'╶', U'═', U'╶', U'═'},  // right
      {U'─', U'═', U'─', U'═'},  // left right
      {U'╵', U'╵', U'║', U'║'},  // up
      {U'┘', U'╛', U'╜', U'╝'},  // left up
      {U'└', U'╘', U'╙', U'╚'},  // right up
      {U'┴', U'╧', U'╨', U'╩'},  // left right up
      {U'╷', U'╷', U'║', U'║'},  // down
      {U'┐', U'╕', U'╖', U'╗'},  // left down
      {U'┌', U'╒', U'╓', U'╔'},  // right down
      {U'┬', U'╤', U'╥', U'╦'},  // left right down
      {U'│', U'│', U'║', U'║'},  // up down
      {U'┤', U'╡', U'╢', U'╣'},  // left up down
      {U'├', U'╞', U'╟', U'╠'},  // right up down
      {U'┼', U'╪', U'╫', U'╬'},  // all
  };
  return kTable[arms & 15][(double_h ? 1 : 0) + (double_v ? 2 : 0)];
}

namespace {

// What the line finder made of one cell.
struct CellLines {
  bool dense = false;   // so much ink that the cell shows as a full block
  char32_t glyph = 0;   // else its box-drawing character, or 0
  std::uint8_t colour = 0;
};

// The lines found in the last pixel layer looked at. They depend only on the
// pixels and the cells' backgrounds, which rarely change: an idle menu, whose
// clock is the only thing that changes, is not scanned again every second.
struct LineCache {
  bool valid = false;
  std::vector<std::uint8_t> pixels;
  std::array<std::uint8_t, kCols * kRows> backgrounds{};
  std::array<CellLines, kCols * kRows> cells{};
};

const std::array<CellLines, kCols * kRows>& cellLines(const ScreenModel& s) {
  static LineCache cache;
  std::array<std::uint8_t, kCols * kRows> backgrounds;
  for (int i = 0; i < kCols * kRows; ++i) backgrounds[i] = s.cells[i].bg & 15;
  if (cache.valid && cache.backgrounds == backgrounds && cache.pixels == s.pixels) return cache.cells;
  LineFinder lines(s);
  lines.run();
  for (int i = 0; i < kCols * kRows; ++i) {
    CellLines& c = cache.cells[i];
    c = CellLines{};
    if (lines.inkCount(i) >= kDenseInk) {
      c.dense = true;
      c.colour = lines.inkColour(i);
    } else if (lines.arms(i)) {
      c.glyph = boxGlyph(lines.arms(i), lines.doubleH(i), lines.doubleV(i));
      c.colour = lines.inkColour(i);
    }
  }
  cache.pixels = s.pixels;
  cache.backgrounds = backgrounds;
  cache.valid = true;
  return cache.cells;
}

}  // namespace

GlyphScreen renderScreen(const ScreenModel& s) {
  GlyphScreen out;
  const auto& lines = cellLines(s);
  for (int i = 0; i < kCols * kRows; ++i) {
    const Cell& cell = s.cells[i];
    GlyphCell g{cp437ToUnicode(cell.ch), static_cast<std::uint8_t>(cell.fg & 15),
                static_cast<std::uint8_t>(cell.bg & 15)};
    if (blankText(cell.ch)) {
      if (lines[i].dense) {
        g.glyph = U'█';
        g.fg = lines[i].colour;
      } else if (lines[i].glyph) {
        g.glyph = lines[i].glyph;
        g.fg = lines[i].colour;
      }
    }
    out[i] = g;
  }
  return out;
}

std::string glyphRowText(const GlyphScreen& g, int row) {
  std::string out;
  for (int c = 1; c <= kCols; ++c) appendUtf8(out, glyphAt(g, c, row).glyph);
  return out;
}

Rgb paletteRgb(std::uint8_t colour) {
  static constexpr Rgb kPalette[16] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  };
  return kPalette[colour & 15];
}

int ansiColour(std::uint8_t colour) {
  int c = colour & 15;
  // Swap the blue and red bits; brightness (8) stays.
  return (c & 8) | ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2);
}

int xterm256Colour(std::uint8_t colour) {
  static constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  Rgb want = paletteRgb(colour);
  auto dist = [&](int r, int g, int b) {
    return (r - want.r) * (r - want.r) + (g - want.g) * (g - want.g) + (b - want.b) * (b - want.b);
  };
  int best = 16, best_d = 1 << 30;
  for (int i = 16; i < 256; ++i) {
    int r, g, b;
    if (i < 232) {
      int k = i - 16;
      r = kLevels[k / 36], g = kLevels[(k / 6) % 6], b = kLevels[k % 6];
    } else {
      r = g = b = 8 + 10 * (i - 232);
    }
    int d = dist(r, g, b);
    if (d < best_d) best = i, best_d = d;
  }
  return best;
}

}  // namespace orv

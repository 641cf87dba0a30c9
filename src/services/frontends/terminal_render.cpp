#include "services/frontends/terminal_render.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "services/text/cp437.h"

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
  int pos;   // y of a horizontal run, x of a vertical one
  int a, b;  // first and last pixel along the run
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

int cellOf(int pos, bool horizontal) { return horizontal ? rowOf(pos) : colOf(pos); }

// Segments come sorted by position; each joins the first group it overlaps
// that lies close enough, so a group never grows wider than one cell.
std::vector<Group> groupSegments(const std::vector<Segment>& segs, bool horizontal) {
  std::vector<Group> groups;
  std::size_t open_from = 0;
  for (const auto& s : segs) {
    while (open_from < groups.size() && s.pos - groups[open_from].min_pos >= kCellH) ++open_from;
    Group* target = nullptr;
    for (std::size_t k = open_from; k < groups.size() && !target; ++k) {
      Group& g = groups[k];
      bool overlap = s.a <= g.b && g.a <= s.b;
      bool near = s.pos - g.max_pos <= kDoubleGap || cellOf(s.pos, horizontal) == cellOf(g.min_pos, horizontal);
      int span = s.pos - g.min_pos;
      if (overlap && near && span < (horizontal ? kCellH : kCellW) && s.pos != g.max_pos) target = &g;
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
int meet(const Group& g, int end, const std::vector<Group>& across) {
  for (const auto& o : across)
    if (end >= o.min_pos - kMeetSlack && end <= o.max_pos + kMeetSlack && g.min_pos <= o.b + kMeetSlack &&
        g.max_pos >= o.a - kMeetSlack)
      return o.cell;
  return 0;
}

// The arms the groups of lines give each cell.
struct Placement {
  std::array<unsigned, kCols * kRows> arms{};
  std::array<bool, kCols * kRows> double_h{}, double_v{};
  std::array<std::uint8_t, kCols * kRows> group_colour{};

  void place(const Group& g, bool horizontal, const std::vector<Group>& across) {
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
      arms[i] |= a;
      if (covering >= 2) (horizontal ? double_h : double_v)[i] = true;
      group_colour[i] = g.members.front().colour;
    }
  }
};

// What the line finder made of one cell.
struct CellLines {
  bool dense = false;  // so much ink that the cell shows as a full block
  char32_t glyph = 0;  // else its box-drawing character, or 0
  std::uint8_t colour = 0;
  bool operator==(const CellLines&) const = default;
};

constexpr int kRowWords = (kPixW + 63) / 64;  // ink bits of a pixel row
constexpr int kColWords = (kPixH + 63) / 64;  // of a pixel column

// Calls emit(first, end) for every run of set bits among the first n bits.
template <typename Emit>
void forEachRun(const std::uint64_t* words, int nwords, int n, Emit emit) {
  int t = 0;
  while (t < n) {
    int w = t / 64;
    std::uint64_t word = words[w] & (~0ull << (t % 64));
    while (!word) {
      if (++w == nwords) return;
      word = words[w];
    }
    const int start = w * 64 + __builtin_ctzll(word);
    if (start >= n) return;
    w = start / 64;
    word = ~words[w] & (~0ull << (start % 64));
    int end = n;
    for (;;) {
      if (word) {
        end = std::min(n, w * 64 + __builtin_ctzll(word));
        break;
      }
      if (++w == nwords) break;
      word = ~words[w];
    }
    emit(start, end);
    t = end;
  }
}

// Whether the first n bits (the rest zero) hold kMinRun set bits in a row.
bool hasRun(const std::uint64_t* words, int nwords) {
  static_assert(kMinRun == 3);
  for (int w = 0; w < nwords; ++w) {
    const std::uint64_t next = w + 1 < nwords ? words[w + 1] : 0;
    if (words[w] & (words[w] >> 1 | next << 63) & (words[w] >> 2 | next << 62)) return true;
  }
  return false;
}

}  // namespace

// The ink of the pixel layer (pixels drawn in a colour other than their
// cell's background: black lines on black are invisible) with the runs of
// every pixel row and column, kept per cell so that only the cells whose
// pixels or background changed are looked at again.
struct ScreenRenderer::State {
  bool valid = false;
  const ScreenModel* model = nullptr;
  std::uint64_t revision = 0;
  std::array<Cell, kCols * kRows> cells{};
  std::vector<std::uint8_t> ink = std::vector<std::uint8_t>(kPixW * kPixH, kNoPixel);
  std::vector<std::uint64_t> row_bits = std::vector<std::uint64_t>(kPixH * kRowWords, 0);
  std::vector<std::uint64_t> col_bits = std::vector<std::uint64_t>(kPixW * kColWords, 0);
  std::array<int, kCols * kRows> ink_count{};
  std::array<int, kCols* kRows> ink_colour = [] {  // the commonest ink colour of the cell, -1: none
    std::array<int, kCols * kRows> a;
    a.fill(-1);
    return a;
  }();
  std::vector<std::vector<Segment>> row_runs = std::vector<std::vector<Segment>>(kPixH);
  std::vector<std::vector<Segment>> col_runs = std::vector<std::vector<Segment>>(kPixW);
  std::vector<std::uint8_t> row_dirty = std::vector<std::uint8_t>(kPixH, 0);
  std::vector<std::uint8_t> col_dirty = std::vector<std::uint8_t>(kPixW, 0);
  std::array<CellLines, kCols * kRows> lines{};
  std::array<std::uint8_t, kCols * kRows> lines_changed{};
  GlyphScreen glyphs{};

  bool reinkCell(const ScreenModel& s, int i);
  void rerun();
  void relines();
  std::uint8_t inkColour(int i, const Placement& p) const {
    return ink_colour[i] >= 0 ? static_cast<std::uint8_t>(ink_colour[i]) : p.group_colour[i];
  }
};

// Gives whether any ink of the cell changed; marks its rows and columns.
bool ScreenRenderer::State::reinkCell(const ScreenModel& s, int i) {
  const int x0 = (i % kCols) * kCellW, y0 = (i / kCols) * kCellH;
  // Most cells hold no pixels and held no ink.
  static_assert(kCellW == sizeof(std::uint64_t));
  if (ink_count[i] == 0 && !s.cellHasPixels(i % kCols + 1, i / kCols + 1)) return false;
  // A pixel row of the cell is eight bytes: looked at as one word, a byte at
  // a time only where a pixel shows or changed.
  constexpr std::uint64_t kLow = 0x0101010101010101ull, kHigh = kLow * 0x80;
  // The high bit of every byte of x that is zero.
  auto zeroBytes = [](std::uint64_t x) { return ~(((x & ~kHigh) + ~kHigh) | x | ~kHigh); };
  const std::uint64_t bg = (s.cells[i].bg & 15) * kLow;
  bool any = false;
  int count = 0;
  std::array<std::uint16_t, 16> colours{};
  for (int y = y0; y < y0 + kCellH; ++y) {
    std::uint64_t p, old;
    std::memcpy(&p, s.pixels.data() + y * kPixW + x0, sizeof p);
    std::uint8_t* to = ink.data() + y * kPixW + x0;
    std::memcpy(&old, to, sizeof old);
    if (p == ~0ull && old == ~0ull) continue;
    const std::uint64_t colour = p & (kLow * 15);
    const std::uint64_t none = zeroBytes(~p) | zeroBytes(colour ^ bg);
    const std::uint64_t row = colour | (none >> 7) * 0xFF;
    for (std::uint64_t shown = ~none & kHigh; shown; shown &= shown - 1) {
      ++count;
      ++colours[(row >> (__builtin_ctzll(shown) - 7)) & 15];
    }
    if (row == old) continue;
    any = true;
    row_dirty[y] = 1;
    for (std::uint64_t diff = ~zeroBytes(row ^ old) & kHigh; diff; diff &= diff - 1) {
      const int k = (__builtin_ctzll(diff) - 7) / 8;
      const int x = x0 + k;
      col_dirty[x] = 1;
      const std::uint64_t hbit = 1ull << (x % 64), vbit = 1ull << (y % 64);
      if (((row >> (8 * k)) & 0xFF) == kNoPixel) {
        row_bits[y * kRowWords + x / 64] &= ~hbit;
        col_bits[x * kColWords + y / 64] &= ~vbit;
      } else {
        row_bits[y * kRowWords + x / 64] |= hbit;
        col_bits[x * kColWords + y / 64] |= vbit;
      }
    }
    std::memcpy(to, &row, sizeof row);
  }
  ink_count[i] = count;
  int best = -1, best_n = 0;
  for (int c = 0; c < 16; ++c)
    if (colours[c] > best_n) best = c, best_n = colours[c];
  ink_colour[i] = best;
  return any;
}

// The runs of the rows and columns whose ink changed.
void ScreenRenderer::State::rerun() {
  for (int y = 0; y < kPixH; ++y) {
    if (!row_dirty[y]) continue;
    row_dirty[y] = 0;
    auto& runs = row_runs[y];
    // Most changed rows only cross lines of the other direction.
    if (runs.empty() && !hasRun(row_bits.data() + y * kRowWords, kRowWords)) continue;
    runs.clear();
    forEachRun(row_bits.data() + y * kRowWords, kRowWords, kPixW, [&](int a, int end) {
      if (end - a >= kMinRun) runs.push_back(Segment{y, a, end - 1, ink[y * kPixW + a]});
    });
  }
  for (int x = 0; x < kPixW; ++x) {
    if (!col_dirty[x]) continue;
    col_dirty[x] = 0;
    auto& runs = col_runs[x];
    if (runs.empty() && !hasRun(col_bits.data() + x * kColWords, kColWords)) continue;
    runs.clear();
    forEachRun(col_bits.data() + x * kColWords, kColWords, kPixH, [&](int a, int end) {
      if (end - a >= kMinRun) runs.push_back(Segment{x, a, end - 1, ink[a * kPixW + x]});
    });
  }
}

// The lines of every cell from all runs; marks the cells whose lines changed.
void ScreenRenderer::State::relines() {
  std::vector<Segment> horizontal, vertical;
  for (const auto& runs : row_runs) horizontal.insert(horizontal.end(), runs.begin(), runs.end());
  for (const auto& runs : col_runs) vertical.insert(vertical.end(), runs.begin(), runs.end());
  const auto h = groupSegments(horizontal, true);
  const auto v = groupSegments(vertical, false);
  Placement p;
  for (const auto& g : h) p.place(g, true, v);
  for (const auto& g : v) p.place(g, false, h);
  for (int i = 0; i < kCols * kRows; ++i) {
    CellLines c;
    if (ink_count[i] >= kDenseInk) {
      c.dense = true;
      c.colour = inkColour(i, p);
    } else if (p.arms[i]) {
      c.glyph = boxGlyph(p.arms[i], p.double_h[i], p.double_v[i]);
      c.colour = inkColour(i, p);
    }
    lines_changed[i] = !(c == lines[i]);
    lines[i] = c;
  }
}

ScreenRenderer::ScreenRenderer() : st_(std::make_unique<State>()) {}
ScreenRenderer::~ScreenRenderer() = default;

void ScreenRenderer::invalidate() { st_->valid = false; }

const GlyphScreen& ScreenRenderer::update(const ScreenModel& s, std::vector<int>* changed) {
  if (changed) changed->clear();
  // Another model, or one that went back in time, shares no history with the last.
  const bool fresh = !st_->valid || st_->model != &s || s.revision < st_->revision;
  if (!fresh && s.revision == st_->revision) return st_->glyphs;
  if (fresh) st_ = std::make_unique<State>();
  State& st = *st_;
  // Rows whose text and pixels are as last drawn are passed over whole.
  static_assert(sizeof(Cell) == 3);
  std::array<bool, kRows> row_same{};
  bool ink_changed = false;
  for (int r = 0; r < kRows; ++r) {
    const int from = r * kCols;
    std::uint64_t pixels_at = 0;
    for (int i = from; i < from + kCols; ++i) pixels_at = std::max(pixels_at, s.pixels_changed[i]);
    row_same[r] =
        !fresh && pixels_at <= st.revision && std::memcmp(&s.cells[from], &st.cells[from], kCols * sizeof(Cell)) == 0;
    if (row_same[r]) continue;
    for (int i = from; i < from + kCols; ++i)
      if (fresh || s.pixels_changed[i] > st.revision || (s.cells[i].bg & 15) != (st.cells[i].bg & 15))
        ink_changed = st.reinkCell(s, i) || ink_changed;
  }
  if (ink_changed) {
    st.rerun();
    st.relines();
  }
  for (int i = 0; i < kCols * kRows; ++i) {
    if (!ink_changed && row_same[i / kCols]) {
      i += kCols - 1;
      continue;
    }
    const Cell& cell = s.cells[i];
    if (!fresh && !(ink_changed && st.lines_changed[i]) && cell == st.cells[i]) continue;
    GlyphCell g{cp437ToUnicode(cell.ch), static_cast<std::uint8_t>(cell.fg & 15),
                static_cast<std::uint8_t>(cell.bg & 15)};
    if (blankText(cell.ch)) {
      const CellLines& l = st.lines[i];
      if (l.dense) {
        g.glyph = U'█';
        g.fg = l.colour;
      } else if (l.glyph) {
        g.glyph = l.glyph;
        g.fg = l.colour;
      }
    }
    if (fresh || !(g == st.glyphs[i])) {
      st.glyphs[i] = g;
      if (changed) changed->push_back(i);
    }
  }
  st.cells = s.cells;
  st.model = &s;
  st.revision = s.revision;
  st.valid = true;
  return st.glyphs;
}

char32_t boxGlyph(unsigned arms, bool double_h, bool double_v) {
  // Per arm set: single, double horizontal, double vertical, both double.
  static constexpr char32_t kTable[16][4] = {
      {U' ', U' ', U' ', U' '}, {U'╴', U'═', U'╴', U'═'},  // left
      {U'╶', U'═', U'╶', U'═'},                            // right
      {U'─', U'═', U'─', U'═'},                            // left right
      {U'╵', U'╵', U'║', U'║'},                            // up
      {U'┘', U'╛', U'╜', U'╝'},                            // left up
      {U'└', U'╘', U'╙', U'╚'},                            // right up
      {U'┴', U'╧', U'╨', U'╩'},                            // left right up
      {U'╷', U'╷', U'║', U'║'},                            // down
      {U'┐', U'╕', U'╖', U'╗'},                            // left down
      {U'┌', U'╒', U'╓', U'╔'},                            // right down
      {U'┬', U'╤', U'╥', U'╦'},                            // left right down
      {U'│', U'│', U'║', U'║'},                            // up down
      {U'┤', U'╡', U'╢', U'╣'},                            // left up down
      {U'├', U'╞', U'╟', U'╠'},                            // right up down
      {U'┼', U'╪', U'╫', U'╬'},                            // all
  };
  return kTable[arms & 15][(double_h ? 1 : 0) + (double_v ? 2 : 0)];
}

GlyphScreen renderScreen(const ScreenModel& s) {
  ScreenRenderer renderer;
  return renderer.update(s);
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

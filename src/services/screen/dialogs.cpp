/*
 * Shows a modal alert in text cells and waits for its answer. alert() splits and measures the
 * texts, refuses a box that does not fit before it touches the screen, then saves the cells
 * beneath, draws and loops on waitEvent(). Every way out of that loop passes the restore, so the
 * old picture and cursor come back.
 */
#include "services/screen/dialogs.h"

#include <algorithm>

#include "services/devices.h"
#include "services/platform.h"
#include "services/screen/console.h"
#include "services/screen/keyboard.h"

namespace orv {
namespace {

constexpr std::uint8_t kBoxFg = 0, kBoxBg = 7;
constexpr std::uint8_t kHiFg = 15, kHiBg = 1;

// An empty string still gives one part, so an alert has at least one button. Unlike alertLines()
// it knows no escape.
std::vector<std::string> splitBar(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == '|')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

void writeCells(int col, int row, const std::string& text, std::uint8_t fg, std::uint8_t bg) {
  for (std::size_t k = 0; k < text.size(); ++k)
    screen().setCell(col + static_cast<int>(k), row, static_cast<std::uint8_t>(text[k]), fg, bg);
}

struct Saved {
  AreaImage image;
  int x, y, cursor_col, cursor_row;
  bool cursor_visible;
};

Saved saveCells(int col, int row, int cols, int rows) {
  auto& s = screen();
  // Cells count from 1 and pixels from 0. The far corner passed below is the last pixel inside the
  // area, hence its own minus one.
  int x = (col - 1) * kCellW, y = (row - 1) * kCellH;
  return Saved{s.saveArea(x, y, x + cols * kCellW - 1, y + rows * kCellH - 1),
               x,
               y,
               s.cursor_col,
               s.cursor_row,
               s.cursor_visible};
}

void restoreCells(const Saved& sv) {
  auto& s = screen();
  s.restoreArea(sv.x, sv.y, sv.image);
  s.cursor_col = sv.cursor_col;
  s.cursor_row = sv.cursor_row;
  s.cursor_visible = sv.cursor_visible;
  ++s.revision;
}

const char* iconText(int icon) {
  switch (icon) {
    case 1: return " ! ";
    case 2: return " ? ";
    case 3: return "STOP";
    default: return "";
  }
}

}  // namespace

void drawDialogPanel(int col, int row, int cols, int rows) {
  auto& s = screen();
  for (int r = row; r < row + rows; ++r)
    for (int c = col; c < col + cols; ++c) s.setCell(c, r, ' ', kBoxFg, kBoxBg);
  // drawBox() is given no colours and draws in the current ones, so the caller's are put aside
  // here and set again at the end.
  std::uint8_t fg = s.fg, bg = s.bg;
  s.setColors(kBoxFg, kBoxBg);
  int x1 = (col - 1) * kCellW + 3, y1 = (row - 1) * kCellH + 5;
  int x2 = (col + cols - 1) * kCellW - 4, y2 = (row + rows - 1) * kCellH - 6;
  s.drawBox(x1, y1, x2, y2);
  s.drawBox(x1 + 2, y1 + 2, x2 - 2, y2 - 2);
  s.setColors(fg, bg);
}

std::vector<std::string> alertLines(const std::string& message) {
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < message.size(); ++i) {
    char c = message[i];
    // A backslash at the very end has nothing to escape and stays as text. "a\|b|c" gives the two
    // lines "a|b" and "c".
    if (c == '\\' && i + 1 < message.size()) {
      out.back() += message[++i];
    } else if (c == '|') {
      out.emplace_back();
    } else {
      out.back() += c;
    }
  }
  return out;
}

int alert(int icon, const DosText& message, int default_button, const DosText& buttons) {
  auto lines = alertLines(message);
  auto caps = splitBar(buttons);
  if (lines.size() > 16) return 0;
  std::size_t widest = 0, longest = 0;
  for (auto& c : caps) widest = std::max(widest, c.size());
  for (auto& l : lines) longest = std::max(longest, l.size());
  // All buttons share the widest caption's width plus two blanks, with two cells between them.
  // "OK|Abbruch" gives bw 9 and buttons_w 20; with an icon and a 30 character line inner is 36, so
  // cols is 42 and the buttons start 8 cells into the inner width.
  int bw = static_cast<int>(widest) + 2, n = static_cast<int>(caps.size());
  int buttons_w = n * bw + (n - 1) * 2;
  int icon_w = icon >= 1 && icon <= 3 ? 6 : 0;
  int inner = std::max(icon_w + static_cast<int>(longest), buttons_w);
  int cols = inner + 6, rows = static_cast<int>(lines.size()) + 5;
  if (cols > kCols || rows > kRows) return 0;
  int col = (kCols - cols) / 2 + 1, row = (kRows - rows) / 2 + 1;

  Saved saved = saveCells(col, row, cols, rows);
  drawDialogPanel(col, row, cols, rows);
  if (icon_w) writeCells(col + 3, row + 2, iconText(icon), 15, icon == 3 ? 4 : icon == 2 ? 1 : 6);
  for (std::size_t k = 0; k < lines.size(); ++k)
    writeCells(col + 3 + icon_w, row + 2 + static_cast<int>(k), lines[k], kBoxFg, kBoxBg);
  int brow = row + rows - 2, bcol = col + 3 + (inner - buttons_w) / 2;
  int chosen = default_button >= 1 && default_button <= n ? default_button : 0;
  auto drawButtons = [&] {
    for (int b = 0; b < n; ++b) {
      std::string cap = caps[static_cast<std::size_t>(b)];
      // An odd remainder goes to the right: "OK" in 9 cells gets 3 blanks before and 4 after.
      int pad = bw - static_cast<int>(cap.size());
      std::string text = std::string(static_cast<std::size_t>(pad / 2), ' ') + cap +
                         std::string(static_cast<std::size_t>(pad - pad / 2), ' ');
      bool hi = b + 1 == chosen;
      writeCells(bcol + b * (bw + 2), brow, text, hi ? kHiFg : 15, hi ? kHiBg : 0);
    }
  };
  drawButtons();
  // Keys typed before the box appeared must not answer it.
  if (platform().keys) platform().keys->discardTypeAhead();

  // 0 is a real answer, so -1 marks the box as still open.
  int result = -1;
  while (result < 0) {
    InputEvent ev = waitEvent();
    if (ev.kind == InputEvent::Kind::Click) {
      for (int b = 0; b < n; ++b) {
        int c0 = bcol + b * (bw + 2);
        if (ev.row == brow && ev.col >= c0 && ev.col < c0 + bw) result = b + 1;
      }
      continue;
    }
    if (ev.ch == kKeyReturn) {
      result = chosen;
    } else if (ev.ch == kKeyEsc) {
      result = 0;
    } else if (ev.ch == 0 && ev.scan == kScanRight) {
      // With nothing highlighted (0), Right goes to the first button and Left to the last; at the
      // ends both wrap round.
      chosen = chosen >= n ? 1 : chosen + 1;
      drawButtons();
    } else if (ev.ch == 0 && ev.scan == kScanLeft) {
      chosen = chosen <= 1 ? n : chosen - 1;
      drawButtons();
    }
  }
  restoreCells(saved);
  return result;
}

}  // namespace orv

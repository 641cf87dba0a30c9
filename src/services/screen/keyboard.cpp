#include "services/screen/keyboard.h"

#include <cmath>

#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/platform.h"
#include "services/screen/console.h"
#include "services/text/input_items.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

struct KeyboardState {
  std::optional<std::string> rest;  // the comma remainder of the last line
  bool insert_toggle = false;
};
KeyboardState kb;

std::optional<InputEvent> request(KeyWait w) {
  noteStackDepth();
  auto* keys = platform().keys;
  if (!keys) endWith(1);
  if (w == KeyWait::Block) present();
  return keys->request(w);
}

// What the line editor last put on screen: the text from the line's start
// cell, in the colours it had then. Nothing else writes the screen while a
// line is edited, so those cells still hold it.
struct ShownLine {
  std::string text;
  std::uint8_t fg = 0, bg = 0;
};

// Shows the line at its start cell and puts the cursor on the editing position;
// only the cells from the first change on are written again. A line that runs
// past row 25 scrolls the screen, moving its start up (and what was shown with it).
void showLine(int& col, int& row, const std::string& text, int pos, std::size_t shown_before, ShownLine& was) {
  auto& s = screen();
  std::size_t shown = std::max(shown_before, text.size());
  int end_index = (row - 1) * kCols + (col - 1) + static_cast<int>(shown) + 1;
  while (end_index > kCols * kRows && row > 1) {
    s.scrollUp();
    --row;
    end_index -= kCols;
  }
  // Cells before shown_before hold what was shown; the rest were never written.
  std::size_t same = 0;
  if (was.fg == s.fg && was.bg == s.bg) {
    const std::size_t kept = std::min({was.text.size(), text.size(), shown_before});
    while (same < kept && was.text[same] == text[same]) ++same;
  }
  const int from = (row - 1) * kCols + (col - 1) + static_cast<int>(same);
  s.moveCursor(from % kCols + 1, from / kCols + 1);
  if (same == 0) {
    s.putText(text);
  } else if (same < text.size()) {
    s.putText(text.substr(same));
  }
  for (std::size_t k = std::max(text.size(), same); k < shown; ++k) s.putChar(' ');
  was.text = text;
  was.fg = s.fg;
  was.bg = s.bg;
  int at = (row - 1) * kCols + (col - 1) + pos;
  if (at >= kCols * kRows) at = kCols * kRows - 1;
  s.moveCursor(at % kCols + 1, at / kCols + 1);
}

// The input line editor: reads one line at the cursor; Return writes a line end.
std::string editLine(bool section_sign = false) {
  auto& s = screen();
  int col = s.cursor_col, row = s.cursor_row;
  LineEdit ed;
  ed.section_sign = section_sign;
  std::size_t shown = 0;
  ShownLine was;
  s.cursor_visible = true;
  for (;;) {
    auto ev = request(KeyWait::Block);
    if (!ev || ev->kind != InputEvent::Kind::Key) continue;
    std::size_t before = ed.text.size();
    auto r = ed.apply(*ev, kb.insert_toggle);
    if (ev->ch == 0 && ev->scan == kScanIns) kb.insert_toggle = !kb.insert_toggle;
    if (r == LineEdit::Result::Beep) beep();
    shown = std::max(shown, before);
    showLine(col, row, ed.text, ed.pos, shown, was);
    shown = ed.text.size();
    if (r == LineEdit::Result::Done) break;
  }
  s.cursor_visible = false;
  int end = (row - 1) * kCols + (col - 1) + static_cast<int>(ed.text.size());
  s.moveCursor(end % kCols + 1, std::min(end / kCols + 1, kRows));
  if (end >= kCols * kRows) s.moveCursor(kCols, kRows);
  s.lineEnd();
  return ed.text;
}

// One input item as text: from the waiting remainder, or from a new line.
std::string nextItem(bool prompt) {
  if (kb.rest) {
    std::string line = *kb.rest;
    return takeItem(line, kb.rest);
  }
  if (prompt) say(dos("? "));
  std::string line = editLine();
  return takeItem(line, kb.rest);
}

double nextNumber(bool prompt) {
  for (;;) {
    std::string item = nextItem(prompt);
    bool found = false;
    double v = parseNumber(item, found);
    if (found) return v;
    // No number: beep and read a new line; the rest of the bad one is dropped.
    kb.rest.reset();
    beep();
  }
}

}  // namespace

LineEdit::Result LineEdit::apply(const InputEvent& ev, bool overwrite, bool escape_clears) {
  if (ev.kind != InputEvent::Kind::Key) return Result::Ignored;
  int len = static_cast<int>(text.size());
  if (ev.ch == 0) {
    switch (ev.scan) {
      case kScanLeft: pos = std::max(0, pos - 1); return Result::Editing;
      case kScanRight: pos = std::min(len, pos + 1); return Result::Editing;
      case kScanHome:
      case kScanUp: pos = 0; return Result::Editing;
      case kScanEnd:
      case kScanDown: pos = len; return Result::Editing;
      case kScanDel:
        if (pos < len) text.erase(static_cast<std::size_t>(pos), 1);
        return Result::Editing;
      case kScanIns: return Result::Editing;
      default: return Result::Ignored;
    }
  }
  if (ev.ch == kKeyReturn) return Result::Done;
  if (ev.ch == kKeyBackspace) {
    if (pos > 0) text.erase(static_cast<std::size_t>(--pos), 1);
    return Result::Editing;
  }
  if (ev.ch == kKeyEsc) {
    if (escape_clears) text.clear(), pos = 0;
    return Result::Editing;
  }
  if (ev.ch < 32 && !(section_sign && ev.ch == kSectionSign)) return Result::Ignored;
  if (overwrite && pos < len) {
    text[static_cast<std::size_t>(pos++)] = static_cast<char>(ev.ch);
    return Result::Editing;
  }
  if (len >= kMaxLine) return Result::Beep;
  text.insert(text.begin() + pos++, static_cast<char>(ev.ch));
  return Result::Editing;
}

std::string pollKey() {
  auto ev = request(KeyWait::Poll);
  if (!ev || ev->kind != InputEvent::Kind::Key) return "";
  if (ev->ch == 0 && ev->scan == kScanIns) kb.insert_toggle = !kb.insert_toggle;
  if (ev->ch == 0) return std::string(1, '\0') + static_cast<char>(ev->scan);
  return std::string(1, static_cast<char>(ev->ch));
}

InputEvent waitEvent() {
  for (;;) {
    if (auto ev = request(KeyWait::Block)) return *ev;
  }
}

std::int32_t inputInteger(bool prompt) { return toInt32(nextNumber(prompt)); }
double inputNumber(bool prompt) { return nextNumber(prompt); }
std::string inputText(bool prompt) { return nextItem(prompt); }

std::string inputLine() {
  kb.rest.reset();
  return editLine();
}

std::string inputLineWithSectionSign() {
  kb.rest.reset();
  return editLine(true);
}

bool insertToggle() { return kb.insert_toggle; }
void setInsertToggle(bool on) { kb.insert_toggle = on; }

void beep() {
  if (platform().sound) platform().sound->beep();
}

void resetKeyboardState() { kb.rest.reset(); }

bool pauseUnlessKey(int ticks) {
  if (ticks <= 0) return false;
  present();
  auto* keys = platform().keys;
  const int ms = static_cast<int>(std::lround(ticks * 1000.0 / 18.2));
  if (keys)
    if (auto key = keys->keyWithin(ms)) return *key;
  pauseTicks(ticks);
  return false;
}

void toneUnlessKey(int hertz, int ticks) {
  if (hertz < 20) return;
  if (platform().sound) platform().sound->tone(hertz, ticks + 1);
  pauseUnlessKey(ticks + 1);
}

bool keyWaiting() {
  auto* keys = platform().keys;
  if (!keys) return false;
  return keys->keyWithin(0).value_or(false);
}

}  // namespace orv

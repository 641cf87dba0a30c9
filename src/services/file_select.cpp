// The file selector: a list of the folder's entries and a name field.
#include <algorithm>

#include "services/console.h"
#include "services/control.h"
#include "services/devices.h"
#include "services/dialogs.h"
#include "services/drives.h"
#include "services/keyboard.h"
#include "services/platform.h"
#include "services/text_rules.h"

namespace orv {
namespace {

// Runs a dialog in which the user picks a file from a list or types a name; it gives the full
// path, or an empty string after Esc. fileSelect() splits the starting path, fills the list and
// then loops: draw the Selector, wait for an event, change the Selector. The event code moves just
// the highlight, and the next draw() scrolls the list to it. take() acts on a chosen entry: a file
// ends the dialog, while a folder or drive changes the folder and has readEntries() build a new
// list.
constexpr int kCol = 11, kRow = 3, kWidth = 60, kHeight = 20;
// With these numbers the list fills rows 8 to 19 of a panel on rows 3 to 22; a changed height
// moves the help line and the list's end together.
constexpr int kListRow = kRow + 5, kListRows = kHeight - 8;
constexpr int kNameCol = kCol + 9, kNameWidth = 40;
constexpr std::uint8_t kFg = 0, kBg = 7;

struct Entry {
  enum class Kind { File, Folder, Parent, Drive } kind;
  std::string name;
  int drive = 0;
  std::string label() const {
    switch (kind) {
      case Kind::File: return name;
      case Kind::Folder: return "[" + name + "]";
      case Kind::Parent: return "[..]";
      // Drives count from 1, so drive 3 is shown as "[-C-]".
      case Kind::Drive: return std::string("[-") + static_cast<char>('A' + drive - 1) + "-]";
    }
    return name;
  }
};

struct Selector {
  std::string folder;  // "C:\FK" (no trailing backslash; "C:" for the root)
  std::string mask;
  std::vector<Entry> entries;
  int highlight = 0, top = 0;
  bool in_list = false;
  LineEdit name;
  int last_click = -1;
};

// The part after the last backslash is taken as the mask: "C:\FK\*.DAT" gives "C:\FK" and "*.DAT",
// while a bare "B:*.DAT" gives "B:". A folder must therefore end in a backslash to be read as one.
void splitPath(const std::string& path_with_mask, std::string& folder, std::string& mask) {
  std::string p = upperCase(path_with_mask);
  auto slash = p.find_last_of('\\');
  if (slash == std::string::npos) {
    folder = p.size() >= 2 && p[1] == ':' ? p.substr(0, 2) : "C:";
    mask = p.size() >= 2 && p[1] == ':' ? p.substr(2) : p;
  } else {
    folder = p.substr(0, slash);
    mask = p.substr(slash + 1);
  }
  if (mask.empty()) mask = "*.*";
}

void readEntries(Selector& s) {
  s.entries.clear();
  if (s.folder.size() > 2) s.entries.push_back({Entry::Kind::Parent, ".."});
  try {
    for (auto& d : subfolders(s.folder + "\\")) s.entries.push_back({Entry::Kind::Folder, d});
    for (auto& f : matchingFiles(s.folder + "\\" + s.mask)) s.entries.push_back({Entry::Kind::File, f});
  } catch (const Failure&) {
    // A drive that is not ready lists nothing.
  }
  // Added outside the try, so the list holds at least three entries even when reading the folder
  // fails, and the highlight has an entry to stand on.
  for (int d = 1; d <= 3; ++d) s.entries.push_back({Entry::Kind::Drive, "", d});
  s.highlight = 0;
  s.top = 0;
  s.last_click = -1;
}

void text(int col, int row, const std::string& t, std::uint8_t fg = kFg, std::uint8_t bg = kBg) {
  for (std::size_t k = 0; k < t.size() && col + static_cast<int>(k) <= kCols; ++k)
    screen().setCell(col + static_cast<int>(k), row, static_cast<std::uint8_t>(t[k]), fg, bg);
}

void draw(Selector& s) {
  auto& sc = screen();
  drawDialogPanel(kCol, kRow, kWidth, kHeight);
  text(kCol + 2, kRow + 1, "Verzeichnis: " + padRight(s.folder + "\\" + s.mask, kWidth - 17));
  text(kCol + 2, kRow + 3, "Name:");
  std::string shown = s.name.text;
  // Shifts a long name so that the cursor stays in the field: at position 45, first is 6 and the
  // cursor lands in the last of the 40 columns.
  int first = std::max(0, s.name.pos - kNameWidth + 1);
  shown = midText(shown, first + 1, kNameWidth);
  text(kNameCol, kRow + 3, padRight(shown, kNameWidth), 15, s.in_list ? 8 : 1);
  if (s.highlight < s.top) s.top = s.highlight;
  // Highlight 12 with top 0 is one row below the window, so top becomes 1.
  if (s.highlight >= s.top + kListRows) s.top = s.highlight - kListRows + 1;
  for (int k = 0; k < kListRows; ++k) {
    int i = s.top + k;
    std::string label = i < static_cast<int>(s.entries.size()) ? s.entries[static_cast<std::size_t>(i)].label() : "";
    bool hi = i == s.highlight && s.in_list;
    text(kCol + 4, kListRow + k, padRight(label, 20), hi ? 15 : kFg, hi ? 1 : kBg);
  }
  text(kCol + 2, kRow + kHeight - 2, "RETURN=OK  ESC=Abbruch  TAB=Liste/Name");
  sc.cursor_visible = !s.in_list;
  if (!s.in_list) sc.moveCursor(kNameCol + std::min(s.name.pos, kNameWidth - 1), kRow + 3);
  ++sc.revision;
}

// Blanks and one final dot are dropped, so "my file." becomes "MYFILE". An empty name still gives
// the folder and its backslash, which keeps it apart from the empty string for Esc.
std::string result(const Selector& s) {
  std::string name;
  for (char c : upperCase(s.name.text))
    if (c != ' ') name += c;
  if (!name.empty() && name.back() == '.') name.pop_back();
  return s.folder + "\\" + name;
}

// Opens a folder or drive entry; gives true when a file was chosen.
bool take(Selector& s, int index) {
  // This reference points into the list that readEntries() clears, so it must not be used after
  // that call.
  const Entry& e = s.entries[static_cast<std::size_t>(index)];
  switch (e.kind) {
    case Entry::Kind::File:
      s.name.text = e.name;
      s.name.pos = static_cast<int>(e.name.size());
      return true;
    case Entry::Kind::Folder: s.folder += "\\" + e.name; break;
    // "C:\FK" becomes "C:", the form for the root, where readEntries() offers no parent entry.
    case Entry::Kind::Parent: s.folder = s.folder.substr(0, s.folder.find_last_of('\\')); break;
    case Entry::Kind::Drive: s.folder = std::string(1, static_cast<char>('A' + e.drive - 1)) + ":"; break;
  }
  readEntries(s);
  return false;
}

}  // namespace

std::string fileSelect(const std::string& path_with_mask, const std::string& default_name) {
  Selector s;
  splitPath(path_with_mask, s.folder, s.mask);
  s.name.text = default_name;
  s.name.pos = static_cast<int>(default_name.size());
  readEntries(s);
  auto& sc = screen();
  int saved_col = sc.cursor_col, saved_row = sc.cursor_row;
  bool saved_vis = sc.cursor_visible;
  int x = (kCol - 1) * kCellW, y = (kRow - 1) * kCellH;
  AreaImage under = sc.saveArea(x, y, x + kWidth * kCellW - 1, y + kHeight * kCellH - 1);
  // Each return goes through here, to put back the covered screen area and the caller's cursor.
  auto finish = [&](std::string r) {
    sc.restoreArea(x, y, under);
    sc.cursor_col = saved_col, sc.cursor_row = saved_row, sc.cursor_visible = saved_vis;
    return r;
  };
  int n = 0;
  for (;;) {
    // Counted anew on each round, because take() may have replaced the list.
    n = static_cast<int>(s.entries.size());
    draw(s);
    InputEvent ev = waitEvent();
    if (ev.kind == InputEvent::Kind::Click) {
      int i = s.top + ev.row - kListRow;
      if (ev.col >= kCol + 4 && ev.col < kCol + 24 && ev.row >= kListRow && ev.row < kListRow + kListRows && i < n) {
        s.in_list = true;
        // A second click on the same entry takes it, however long after the first; a new list
        // resets last_click, so its first click just highlights.
        if (s.last_click == i) {
          if (take(s, i)) return finish(result(s));
        } else {
          s.highlight = i;
          s.last_click = i;
        }
      } else if (ev.row == kRow + 3) {
        s.in_list = false;
      }
      continue;
    }
    if (ev.ch == kKeyEsc) return finish("");
    if (ev.ch == kKeyTab) {
      s.in_list = !s.in_list;
      continue;
    }
    if (!s.in_list) {
      if (s.name.apply(ev, insertToggle(), false) == LineEdit::Result::Done) return finish(result(s));
      if (ev.ch == 0 && ev.scan == kScanIns) setInsertToggle(!insertToggle());
      continue;
    }
    if (ev.ch == kKeyReturn) {
      if (take(s, s.highlight)) return finish(result(s));
    } else if (ev.ch == 0) {
      if (ev.scan == kScanUp) s.highlight = std::max(0, s.highlight - 1);
      if (ev.scan == kScanDown) s.highlight = std::min(n - 1, s.highlight + 1);
      if (ev.scan == kScanPgUp) s.highlight = std::max(0, s.highlight - kListRows);
      if (ev.scan == kScanPgDn) s.highlight = std::min(n - 1, s.highlight + kListRows);
      if (ev.scan == kScanHome) s.highlight = 0;
      if (ev.scan == kScanEnd) s.highlight = n - 1;
    }
  }
}

}  // namespace orv

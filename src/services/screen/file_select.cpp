// The file selector: a list of the folder's entries and a name field.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "services/core/control.h"
#include "services/devices.h"
#include "services/dos/drives.h"
#include "services/platform.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

// The panel covers columns 11 to 70 and rows 3 to 22. The list gets rows 8 to 19, which leaves row
// 21 for the key help above the bottom border.
constexpr int kCol = 11, kRow = 3, kWidth = 60, kHeight = 20;
constexpr int kListRow = kRow + 5, kListRows = kHeight - 8;
constexpr int kNameCol = kCol + 9, kNameWidth = 40;
constexpr std::uint8_t kFg = 0, kBg = 7;

struct Entry {
  enum class Kind { File, Folder, Parent, Drive } kind;
  // The name as drawn, in CP437. That set cannot hold every UTF-8 name, so a host path is built
  // from `host` instead.
  std::string name;
  int drive = 0;
  std::string host = {};  // on a host folder: the entry's own name (UTF-8)
  std::string label() const {
    switch (kind) {
      case Kind::File: return name;
      case Kind::Folder: return "[" + name + "]";
      case Kind::Parent: return "[..]";
      case Kind::Drive: return std::string("[-") + static_cast<char>('A' + drive - 1) + "-]";
    }
    return name;
  }
};

struct Selector {
  std::string folder;  // "C:\FK" (no trailing backslash; "C:" for the root)
  std::string mask;
  std::vector<Entry> entries;
  // Both are indexes into `entries`: the chosen entry and the first one visible. draw() moves
  // `top` so that the highlight stays in view.
  int highlight = 0, top = 0;
  bool in_list = false;
  LineEdit name;
  // Index of the entry clicked last, -1 for none. A second click on the same entry takes it, with
  // no time limit between the two.
  int last_click = -1;
  // On a host folder (hostFileSelect): the folder it may not leave, and the
  // endings of the files it lists; `folder` is then a host path.
  std::string host_root;
  std::vector<std::string> endings;
  bool onHost() const { return !host_root.empty(); }
  int listWidth() const { return onHost() ? kWidth - 8 : 20; }
};

bool endsWithCaseBlind(const std::string& name, const std::string& ending) {
  // Without this test the index below would wrap round for a name shorter than the ending.
  if (name.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[name.size() - ending.size() + i])) !=
        std::tolower(static_cast<unsigned char>(ending[i])))
      return false;
  return true;
}

// The host folder's subfolders and matching plain files; a link is neither,
// so that the list never leads out of the root.
void readHostEntries(Selector& s) {
  // The way up is offered only below the root. This compares spellings, so both paths must be
  // written alike; hostFileSelect() sees to that.
  if (s.folder != s.host_root) s.entries.push_back({Entry::Kind::Parent, ".."});
  std::vector<Entry> folders, files;
  // A folder that cannot be opened gives a null pointer, and the loop then ends at once with
  // nothing listed.
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(s.folder.c_str()), ::closedir);
  while (dirent* e = d ? ::readdir(d.get()) : nullptr) {
    const std::string name = e->d_name;
    struct stat st {};
    // The leading point also drops "." and "..". The stat looks at a link itself and not at its
    // target, so a link passes neither test below.
    if (name.empty() || name[0] == '.' || ::fstatat(::dirfd(d.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
      continue;
    if (S_ISDIR(st.st_mode)) folders.push_back({Entry::Kind::Folder, utf8AsCp437(name), 0, name});
    if (!S_ISREG(st.st_mode)) continue;
    for (const auto& ending : s.endings)
      if (endsWithCaseBlind(name, ending)) {
        files.push_back({Entry::Kind::File, utf8AsCp437(name), 0, name});
        // A name that fits two endings is listed once.
        break;
      }
  }
  // readdir() promises no order. This one goes by bytes, so "B" comes before "a".
  auto byName = [](const Entry& a, const Entry& b) { return a.host < b.host; };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  s.entries.insert(s.entries.end(), folders.begin(), folders.end());
  s.entries.insert(s.entries.end(), files.begin(), files.end());
}

// "C:\FK\*.RDX" gives "C:\FK" and "*.RDX", "C:*.RDX" gives "C:" and "*.RDX", and a bare "*.RDX" is
// taken to be on C:. A path ending in a backslash lists everything.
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
  if (s.onHost()) {
    readHostEntries(s);
    s.highlight = 0;
    s.top = 0;
    s.last_click = -1;
    return;
  }
  // "C:" alone is the root of a drive and has no parent.
  if (s.folder.size() > 2) s.entries.push_back({Entry::Kind::Parent, ".."});
  try {
    for (auto& d : subfolders(s.folder + "\\")) s.entries.push_back({Entry::Kind::Folder, d});
    for (auto& f : matchingFiles(s.folder + "\\" + s.mask)) s.entries.push_back({Entry::Kind::File, f});
  } catch (const Failure&) {
    // A drive that is not ready lists nothing.
  }
  // The drives are added even after a failure above, so the user can still move to another one.
  for (int d = 1; d <= 3; ++d) s.entries.push_back({Entry::Kind::Drive, "", d});
  s.highlight = 0;
  s.top = 0;
  s.last_click = -1;
}

void text(int col, int row, const std::string& t, std::uint8_t fg = kFg, std::uint8_t bg = kBg) {
  // Text that would run past the last screen column is cut off.
  for (std::size_t k = 0; k < t.size() && col + static_cast<int>(k) <= kCols; ++k)
    screen().setCell(col + static_cast<int>(k), row, static_cast<std::uint8_t>(t[k]), fg, bg);
}

void draw(Selector& s) {
  auto& sc = screen();
  drawDialogPanel(kCol, kRow, kWidth, kHeight);
  const std::string where = s.onHost() ? utf8AsCp437(s.folder) : s.folder + "\\" + s.mask;
  // A long path keeps its end, the part that tells folders apart: of 60 characters the last 43 are
  // shown.
  text(kCol + 2, kRow + 1,
       "Verzeichnis: " +
           padRight(rightText(where, std::min<int>(static_cast<int>(where.size()), kWidth - 17)), kWidth - 17));
  text(kCol + 2, kRow + 3, "Name:");
  std::string shown = s.name.text;
  // The field shows a window that follows the cursor. At pos 45 it starts at index 6, which puts
  // the cursor on the last of the 40 cells.
  int first = std::max(0, s.name.pos - kNameWidth + 1);
  shown = midText(shown, first + 1, kNameWidth);
  text(kNameCol, kRow + 3, padRight(shown, kNameWidth), 15, s.in_list ? 8 : 1);
  // The list scrolls no further than needed: with top 0, moving the highlight to entry 12 makes
  // top 1.
  if (s.highlight < s.top) s.top = s.highlight;
  if (s.highlight >= s.top + kListRows) s.top = s.highlight - kListRows + 1;
  for (int k = 0; k < kListRows; ++k) {
    int i = s.top + k;
    std::string label = i < static_cast<int>(s.entries.size()) ? s.entries[static_cast<std::size_t>(i)].label() : "";
    bool hi = i == s.highlight && s.in_list;
    text(kCol + 4, kListRow + k, padRight(label, s.listWidth()), hi ? 15 : kFg, hi ? 1 : kBg);
  }
  text(kCol + 2, kRow + kHeight - 2, "RETURN=OK  ESC=Abbruch  TAB=Liste/Name");
  sc.cursor_visible = !s.in_list;
  if (!s.in_list) sc.moveCursor(kNameCol + std::min(s.name.pos, kNameWidth - 1), kRow + 3);
  ++sc.revision;
}

// On a host folder: the listed file of that name, else the typed name as a
// plain name in the folder; "" for one that would leave it.
std::string hostResult(const Selector& s) {
  // A listed file gives its real name on disk; going back from the CP437 text could miss it.
  for (const auto& e : s.entries)
    if (e.kind == Entry::Kind::File && e.name == s.name.text) return s.folder + "/" + e.host;
  std::string typed;
  for (unsigned char c : s.name.text) appendUtf8(typed, cp437ToUnicode(c));
  if (typed.empty() || typed == "." || typed == ".." || typed.find('/') != std::string::npos) return "";
  return s.folder + "/" + typed;
}

// The DOS form is never empty, even for an empty name, so "" remains free to mean cancelled.
// "brief 1." in C:\FK gives "C:\FK\BRIEF1".
std::string result(const Selector& s) {
  if (s.onHost()) return hostResult(s);
  std::string name;
  for (char c : upperCase(s.name.text))
    if (c != ' ') name += c;
  if (!name.empty() && name.back() == '.') name.pop_back();
  return s.folder + "\\" + name;
}

// Opens a folder or drive entry; gives true when a file was chosen.
bool take(Selector& s, int index) {
  // This refers into `entries`, which readEntries() clears, so it must not be used after that
  // call.
  const Entry& e = s.entries[static_cast<std::size_t>(index)];
  switch (e.kind) {
    case Entry::Kind::File:
      // result() builds the path from the name field, so the choice has to be put there first.
      s.name.text = e.name;
      s.name.pos = static_cast<int>(e.name.size());
      return true;
    case Entry::Kind::Folder: s.folder += s.onHost() ? "/" + e.host : "\\" + e.name; break;
    case Entry::Kind::Parent:
      // Cuts the last part: "C:\FK\ALT" becomes "C:\FK", and then "C:".
      s.folder = s.folder.substr(0, s.folder.find_last_of(s.onHost() ? '/' : '\\'));
      if (s.folder.empty()) s.folder = "/";
      break;
    case Entry::Kind::Drive: s.folder = std::string(1, static_cast<char>('A' + e.drive - 1)) + ":"; break;
  }
  readEntries(s);
  return false;
}

// Each turn draws everything anew and handles one event, so a branch only changes the Selector and
// goes on. Leaving goes through finish(), which puts back the picture and the cursor.
std::string runSelector(Selector& s) {
  readEntries(s);
  auto& sc = screen();
  int saved_col = sc.cursor_col, saved_row = sc.cursor_row;
  bool saved_vis = sc.cursor_visible;
  int x = (kCol - 1) * kCellW, y = (kRow - 1) * kCellH;
  AreaImage under = sc.saveArea(x, y, x + kWidth * kCellW - 1, y + kHeight * kCellH - 1);
  auto finish = [&](std::string r) {
    sc.restoreArea(x, y, under);
    sc.cursor_col = saved_col, sc.cursor_row = saved_row, sc.cursor_visible = saved_vis;
    return r;
  };
  int n = 0;
  for (;;) {
    // Counted again each turn, because take() may have replaced the list.
    n = static_cast<int>(s.entries.size());
    draw(s);
    InputEvent ev = waitEvent();
    if (ev.kind == InputEvent::Kind::Click) {
      // Turns the screen row into an entry: row 10 with top 5 is entry 7. The test against n below
      // rejects the blank rows under a short list.
      int i = s.top + ev.row - kListRow;
      if (ev.col >= kCol + 4 && ev.col < kCol + 4 + s.listWidth() && ev.row >= kListRow &&
          ev.row < kListRow + kListRows && i < n) {
        s.in_list = true;
        if (s.last_click == i) {
          if (take(s, i) && !result(s).empty()) return finish(result(s));
        } else {
          s.highlight = i;
          s.last_click = i;
        }
      } else if (ev.row == kRow + 3) {
        s.in_list = false;
      }
      continue;
    }
    // Tested before the name field sees the key, so Escape cancels from either part.
    if (ev.ch == kKeyEsc) return finish("");
    if (ev.ch == kKeyTab) {
      s.in_list = !s.in_list;
      continue;
    }
    if (!s.in_list) {
      if (s.name.apply(ev, insertToggle(), false) == LineEdit::Result::Done) {
        // On a host folder a name that gives no path beeps and leaves the selector open. On a
        // drive Return is accepted even with an empty name.
        if (!s.onHost() || !result(s).empty()) return finish(result(s));
        beep();
      }
      // apply() accepts Ins but leaves the toggle alone, so it is switched here; the input line
      // editor uses the same one.
      if (ev.ch == 0 && ev.scan == kScanIns) setInsertToggle(!insertToggle());
      continue;
    }
    if (ev.ch == kKeyReturn) {
      if (take(s, s.highlight) && !result(s).empty()) return finish(result(s));
    } else if (ev.ch == 0) {
      if (ev.scan == kScanUp) s.highlight = std::max(0, s.highlight - 1);
      if (ev.scan == kScanDown) s.highlight = std::min(n - 1, s.highlight + 1);
      if (ev.scan == kScanPgUp) s.highlight = std::max(0, s.highlight - kListRows);
      // Stops at the last entry: from 5 in a list of 15 it goes to 14, not 17.
      if (ev.scan == kScanPgDn) s.highlight = std::min(n - 1, s.highlight + kListRows);
      if (ev.scan == kScanHome) s.highlight = 0;
      if (ev.scan == kScanEnd) s.highlight = n - 1;
    }
  }
}

}  // namespace

std::string fileSelect(const std::string& path_with_mask, const std::string& default_name) {
  Selector s;
  splitPath(path_with_mask, s.folder, s.mask);
  s.name.text = default_name;
  s.name.pos = static_cast<int>(default_name.size());
  return runSelector(s);
}

// `host_folder` must not be empty, since a filled host_root is what marks the host mode.
std::string hostFileSelect(const std::string& host_folder, const std::vector<std::string>& endings) {
  Selector s;
  s.host_root = s.folder = host_folder;
  while (s.host_root.size() > 1 && s.host_root.back() == '/') s.host_root.pop_back();
  // Starts from the trimmed spelling, so that coming back up to the root compares equal and the
  // ".." entry disappears there.
  s.folder = s.host_root;
  s.endings = endings;
  return runSelector(s);
}

}  // namespace orv

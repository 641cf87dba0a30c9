/*
 * Plays a key script as if a user sat at the keyboard. Checking and playing both go through
 * nextScriptItem, so a script that passed the check is read the same way when it runs.
 * HeadlessFrontend keeps the text and a byte position and parses one item whenever request needs
 * one; snapshots, pauses, clock and printer items are carried out there on the way to the next
 * event. Its time is a start value plus counted ticks, and a used-up script takes a last snapshot
 * and ends the program.
 */
#include "services/frontends/headless.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "services/core/control.h"
#include "services/dos/unique_fd.h"
#include "services/platform.h"
#include "services/print/printer.h"
#include "services/text/cp437.h"

namespace orv {
namespace {

// A key event has either a character or a scan code, the other being 0; the last two fields are
// the column and row of a click.
InputEvent keyChar(std::uint8_t ch) { return InputEvent{InputEvent::Kind::Key, ch, 0, 0, 0}; }
InputEvent keyScan(std::uint8_t scan) { return InputEvent{InputEvent::Kind::Key, 0, scan, 0, 0}; }

// Built at the first call and kept, so the reference stays valid for the rest of the run.
const std::unordered_map<std::string, InputEvent>& namedKeys() {
  static const std::unordered_map<std::string, InputEvent> m = [] {
    std::unordered_map<std::string, InputEvent> k{
        {"RET", keyChar(kKeyReturn)}, {"ESC", keyChar(kKeyEsc)},    {"BS", keyChar(kKeyBackspace)},
        {"TAB", keyChar(kKeyTab)},    {"SPACE", keyChar(' ')},      {"DEL", keyScan(kScanDel)},
        {"INS", keyScan(kScanIns)},   {"LEFT", keyScan(kScanLeft)}, {"RIGHT", keyScan(kScanRight)},
        {"UP", keyScan(kScanUp)},     {"DOWN", keyScan(kScanDown)}, {"HOME", keyScan(kScanHome)},
        {"END", keyScan(kScanEnd)},   {"PGUP", keyScan(kScanPgUp)}, {"PGDN", keyScan(kScanPgDn)},
    };
    // Relies on the scan codes of F1 to F10 being consecutive: F10 is kScanF1 + 9.
    for (int f = 1; f <= 10; ++f) k["F" + std::to_string(f)] = keyScan(static_cast<std::uint8_t>(kScanF1 + f - 1));
    return k;
  }();
  return m;
}

// A key name as most script items are ("{RET}"), found without building
// strings: the names with their events, compared without regard to case.
const InputEvent* namedKey(const char* body, std::size_t len) {
  // A name of up to seven characters packed into one number, upper-cased in
  // the C locale (the script's), where only a to z have upper cases.
  auto packed = [](const char* name, std::size_t n) {
    // "up" becomes 0x5550, then shifted by 3 with length 2 added 0x2AA82. Seven bytes and three
    // bits of length need 59 bits, so a longer name would not fit.
    std::uint64_t v = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const char c = name[k] >= 'a' && name[k] <= 'z' ? static_cast<char>(name[k] - 'a' + 'A') : name[k];
      v = v << 8 | static_cast<unsigned char>(c);
    }
    return v << 3 | n;  // with its length, so that no byte of it goes unseen
  };
  using Named = std::pair<std::uint64_t, InputEvent>;
  static const std::vector<Named> table = [&] {
    std::vector<Named> t;
    for (const auto& [name, event] : namedKeys())
      if (name.size() <= 7) t.emplace_back(packed(name.data(), name.size()), event);
    // The binary search below needs this order.
    std::sort(t.begin(), t.end(), [](const Named& x, const Named& y) { return x.first < y.first; });
    return t;
  }();
  // A null result is not yet an error: {SNAP}, {WAIT 5} and the like also end here and go on to
  // parseToken.
  if (len == 0 || len > 7) return nullptr;
  const std::uint64_t want = packed(body, len);
  auto it =
      std::lower_bound(table.begin(), table.end(), want, [](const Named& n, std::uint64_t v) { return n.first < v; });
  return it != table.end() && it->first == want ? &it->second : nullptr;
}

bool parseNumbers(const std::string& s, char sep, int& a, int& b, int& c) {
  int n = 0;
  char s1 = 0, s2 = 0;
  // %n stores how many characters were read and is not counted in the result, hence 5. Comparing
  // it with the size refuses trailing text: "24.12.1991x" stops at 10 of 11.
  if (std::sscanf(s.c_str(), "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &n) != 5) return false;
  return s1 == sep && s2 == sep && n == static_cast<int>(s.size());
}

// Splits the text between the braces at the first space and fills only the fields of item that its
// kind uses, so the caller passes a fresh item.
bool parseToken(const std::string& body, ScriptItem& item, std::string& error) {
  std::string name, arg;
  auto sp = body.find(' ');
  name = body.substr(0, sp);
  if (sp != std::string::npos) arg = body.substr(sp + 1);
  for (auto& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  auto& keys = namedKeys();
  // A key takes no argument: {RET 2} is not found here and ends as an unknown token.
  if (auto it = arg.empty() ? keys.find(name) : keys.end(); it != keys.end()) {
    item.kind = ScriptItem::Kind::Key;
    item.event = it->second;
    return true;
  }
  if (name == "SNAP" && arg.empty()) {
    item.kind = ScriptItem::Kind::Snap;
    return true;
  }
  if (name == "WAIT") {
    item.kind = ScriptItem::Kind::Wait;
    char* end = nullptr;
    long n = std::strtol(arg.c_str(), &end, 10);
    // The comma sets the message and then returns false. *end refuses text after the number, and
    // the upper limit keeps the value within int, also where strtol overflowed. {WAIT 0} is
    // allowed and passes no tick.
    if (arg.empty() || *end || n < 0 || n > 100000000) return error = "ungültig: {WAIT N}", false;
    item.count = static_cast<int>(n);
    return true;
  }
  if (name == "DATE") {
    item.kind = ScriptItem::Kind::Date;
    // The script gives day, month, year, while validDate takes them the other way round.
    if (!parseNumbers(arg, '.', item.when.day, item.when.month, item.when.year) ||
        !validDate(item.when.year, item.when.month, item.when.day))
      return error = "ungültig: {DATE TT.MM.JJJJ}", false;
    return true;
  }
  if (name == "TIME") {
    item.kind = ScriptItem::Kind::Time;
    if (!parseNumbers(arg, ':', item.when.hour, item.when.minute, item.when.second) || item.when.hour > 23 ||
        item.when.minute > 59 || item.when.second > 59 || item.when.hour < 0 || item.when.minute < 0 ||
        item.when.second < 0)
      return error = "ungültig: {TIME HH:MM:SS}", false;
    return true;
  }
  if (name == "PRINTER") {
    item.kind = ScriptItem::Kind::Printer;
    std::string a = arg;
    for (auto& ch : a) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (a == "READY")
      item.printer = PrinterState::Ready;
    else if (a == "OFFLINE")
      item.printer = PrinterState::Offline;
    else if (a == "NOPAPER")
      item.printer = PrinterState::NoPaper;
    else
      return error = "ungültig: {PRINTER ...}", false;
    return true;
  }
  if (name == "CLICK") {
    item.kind = ScriptItem::Kind::Click;
    int c = 0, r = 0, n = 0;
    // Columns and rows count from 1. n is set only after both numbers were read, and has to reach
    // the end of the argument.
    if (std::sscanf(arg.c_str(), "%d %d%n", &c, &r, &n) != 2 || n != static_cast<int>(arg.size()) || c < 1 ||
        c > kCols || r < 1 || r > kRows)
      return error = "ungültig: {CLICK C R}", false;
    item.event = InputEvent{InputEvent::Kind::Click, 0, 0, c, r};
    return true;
  }
  error = "unbekanntes Zeichen im Tastenskript: {" + body + "}";
  return false;
}

}  // namespace

bool readKeyScript(const std::string& path, std::string& out, std::string& why_not) {
  out.clear();
  // Standard input stays open: it is not this function's.
  const UniqueFd opened(path == "-" ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  const int fd = path == "-" ? 0 : opened.get();
  if (fd < 0) return why_not = "Tastenskript nicht lesbar: " + path, false;
  struct stat st {};
  // A plain file is read in one go into a buffer of its size; a pipe in blocks.
  // One byte more than the file holds tells at once that it has ended.
  const bool plain = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (plain) out.reserve(std::min(static_cast<std::size_t>(st.st_size), kMaxKeyScriptBytes) + 1);
  bool ok = true;
  for (;;) {
    // Leaves room for at least one byte, so that a read of 0 can only mean the end. The cap is one
    // byte above the limit, which is enough to notice a script that is too long.
    if (out.capacity() == out.size() || (!plain && out.capacity() - out.size() < 4096))
      out.reserve(std::min(out.capacity() * 2 + (plain ? 4096 : 65536), kMaxKeyScriptBytes + 1));
    const std::size_t have = out.size();
    // The string is stretched to its whole capacity so that read writes straight into it, then cut
    // back to what arrived; a failed read counts as 0 bytes.
    out.resize(out.capacity());
    const ssize_t r = ::read(fd, out.data() + have, out.size() - have);
    out.resize(have + static_cast<std::size_t>(std::max<ssize_t>(r, 0)));
    // A typed script never holds a NUL byte: a device or a binary file is no script.
    if (r > 0 && std::memchr(out.data() + have, '\0', static_cast<std::size_t>(r))) {
      why_not = "Tastenskript ist kein Text (Nullbyte): " + path;
      ok = false;
      break;
    }
    if (out.size() > kMaxKeyScriptBytes) {
      why_not = "Tastenskript zu groß (mehr als 16 MiB): " + path;
      ok = false;
      break;
    }
    // A signal interrupted the read before any byte came, so it is tried again.
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;  // a file that cannot be read further gives what it gave so far
  }
  // The caller never gets part of a refused script.
  if (!ok) out.clear();
  return ok;
}

// Line breaks between items are skipped, so a script can be wrapped freely and the return key has
// to be written {RET}. At a bad token i stays at its opening brace.
ScriptStep nextScriptItem(const std::string& utf8, std::size_t& i, ScriptItem& item, std::string& error) {
  while (i < utf8.size() && (utf8[i] == '\n' || utf8[i] == '\r')) ++i;
  if (i >= utf8.size()) return ScriptStep::End;
  if (utf8[i] == '{') {
    // "{{" types one brace. A closing brace outside a token needs no doubling and types itself.
    if (i + 1 < utf8.size() && utf8[i + 1] == '{') {
      item = ScriptItem{ScriptItem::Kind::Key, keyChar('{')};
      i += 2;
      return ScriptStep::Item;
    }
    auto close = utf8.find('}', i);
    if (close == std::string::npos) return error = "nicht geschlossenes { im Tastenskript", ScriptStep::Bad;
    if (const InputEvent* key = namedKey(utf8.data() + i + 1, close - i - 1)) {
      // The caller reuses one item for the whole script; without this reset a count or time from
      // an earlier item would remain in it.
      item = ScriptItem{};
      item.event = *key;
      i = close + 1;
      return ScriptStep::Item;
    }
    item = ScriptItem{};
    if (!parseToken(utf8.substr(i + 1, close - i - 1), item, error)) return ScriptStep::Bad;
    i = close + 1;
    return ScriptStep::Item;
  }
  if (const auto c = static_cast<unsigned char>(utf8[i]); c >= 0x20 && c < 0x7F) {
    item = ScriptItem{ScriptItem::Kind::Key, keyChar(c)};  // the same byte in code page 437
    ++i;
    return ScriptStep::Item;
  }
  // Kept for the message, since decodeUtf8 moves i.
  std::size_t at = i;
  char32_t cp = decodeUtf8(utf8, i);
  auto b = unicodeToCp437(cp);
  // The replacement character U+FFFD is refused as well, so damaged UTF-8 does not turn into a
  // key.
  if (!b || cp == 0xFFFD) {
    error = "das Zeichen bei Byte " + std::to_string(at) + " des Tastenskripts fehlt in Codepage 437";
    return ScriptStep::Bad;
  }
  item = ScriptItem{ScriptItem::Kind::Key, keyChar(*b)};
  return ScriptStep::Item;
}

// Walks the script like parseKeyScript but stores nothing, so a long script costs no list of
// items.
bool checkKeyScript(const std::string& utf8, std::string& error) {
  std::size_t i = 0;
  ScriptItem item;
  for (;;) {
    switch (nextScriptItem(utf8, i, item, error)) {
      case ScriptStep::Item: break;
      case ScriptStep::End: return true;
      case ScriptStep::Bad: return false;
    }
  }
}

// After a bad item, out still holds the items before it.
bool parseKeyScript(const std::string& utf8, std::vector<ScriptItem>& out, std::string& error) {
  out.clear();
  std::size_t i = 0;
  ScriptItem item;
  for (;;) {
    switch (nextScriptItem(utf8, i, item, error)) {
      case ScriptStep::Item: out.push_back(item); break;
      case ScriptStep::End: return true;
      case ScriptStep::Bad: return false;
    }
  }
}

// After the heading come kRows lines of text, then kRows lines of colours with two hex digits per
// cell, foreground first: 15 on 1 gives "f1".
std::string snapshotText(const ScreenModel& s, int number) {
  std::string out = "--- snapshot " + std::to_string(number) + " cursor " + std::to_string(s.cursor_col) + "," +
                    std::to_string(s.cursor_row) + "\n";
  out.reserve(out.size() + kRows * (kCols * 3 + 1) + kRows * (kCols * 2 + 1));
  for (int r = 1; r <= kRows; ++r) {
    out += s.rowText(r);
    out += '\n';
  }
  static const char* hex = "0123456789abcdef";
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      // The mask keeps the index within the 16 digits.
      out += hex[s.at(c, r).fg & 15];
      out += hex[s.at(c, r).bg & 15];
    }
    out += "\n";
  }
  return out;
}

HeadlessFrontend::HeadlessFrontend(std::string script, std::string screen_file)
    : script_(std::move(script)), screen_file_(std::move(screen_file)) {
  using namespace std::chrono;
  // The wall clock is read just this once; from here on only ticks_ moves the time.
  base_ms_ = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t HeadlessFrontend::nowMs() {
  // A second has 18.2 ticks, so 18 ticks give 989 ms. Computing from the total each time keeps
  // rounding errors from adding up.
  return base_ms_ + static_cast<std::int64_t>(static_cast<double>(ticks_) * 1000.0 / 18.2);
}

void HeadlessFrontend::snap() {
  // Counted even when no file is written, so the numbers do not depend on the file.
  ++snapshots_;
  if (screen_file_.empty()) return;
  // Appending keeps the earlier snapshots, including those a previous run left in the file.
  std::FILE* f = std::fopen(screen_file_.c_str(), "ab");
  if (!f) return;
  std::string text = snapshotText(platform().screen, snapshots_);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Returns a key or click, or nothing for a tick of a pause. The kind of wait makes no difference
// here.
std::optional<InputEvent> HeadlessFrontend::request(KeyWait) {
  for (;;) {
    // After {WAIT 3}, three calls return nothing and pass one tick each; the fourth goes on with
    // the script.
    if (waiting_ > 0) {
      --waiting_;
      passTicks(1);
      return std::nullopt;
    }
    std::string error;
    // A bad item would end the run like the end of the script; error is not reported here, because
    // the constructor expects a checked script.
    if (nextScriptItem(script_, next_, item_, error) != ScriptStep::Item) {
      snap();
      endWith(kExitScriptUsedUp);
    }
    const ScriptItem& it = item_;
    switch (it.kind) {
      case ScriptItem::Kind::Key:
      case ScriptItem::Kind::Click: return it.event;
      case ScriptItem::Kind::Snap: snap(); break;
      case ScriptItem::Kind::Wait: waiting_ = it.count; break;
      case ScriptItem::Kind::Date: {
        // Reads the clock first so that a date leaves the time of day as it is; {TIME} below keeps
        // the date in the same way.
        CivilTime t = clockNow();
        t.day = it.when.day, t.month = it.when.month, t.year = it.when.year;
        setClockTo(t);
        break;
      }
      case ScriptItem::Kind::Time: {
        CivilTime t = clockNow();
        t.hour = it.when.hour, t.minute = it.when.minute, t.second = it.when.second;
        setClockTo(t);
        break;
      }
      case ScriptItem::Kind::Printer: setSimulatedPrinterState(it.printer); break;
    }
  }
}

}  // namespace orv

#include "services/frontends/terminal_keys.h"

#include <cstdlib>

#include "services/text/cp437.h"

namespace orv {
namespace {

constexpr char kEsc = '\x1b';
// A sequence longer than this is garbage (or a paste gone wrong): dropped.
constexpr std::size_t kMaxSequence = 32;

bool isParam(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool isIntermediate(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool isFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// The numbers of a parameter string such as "1;5"; empty fields count as 0.
std::vector<int> numbers(std::string_view params) {
  std::vector<int> out{0};
  for (char c : params) {
    if (c == ';')
      out.push_back(0);
    else if (c >= '0' && c <= '9' && out.back() < 100000)
      out.back() = out.back() * 10 + (c - '0');
  }
  return out;
}

// Cursor and function keys shared by CSI and SS3 (modifiers are ignored).
std::uint8_t letterScan(char final) {
  switch (final) {
    case 'A': return kScanUp;
    case 'B': return kScanDown;
    case 'C': return kScanRight;
    case 'D': return kScanLeft;
    case 'H': return kScanHome;
    case 'F': return kScanEnd;
    case 'P': return kScanF1;
    case 'Q': return kScanF1 + 1;
    case 'R': return kScanF1 + 2;
    case 'S': return kScanF1 + 3;
    case 'Z': return kScanBackTab;
    default: return 0;
  }
}

// The keys of ESC [ n ~ (VT220 style, as xterm, tmux and the console send them).
std::uint8_t tildeScan(int n) {
  switch (n) {
    case 1:
    case 7: return kScanHome;
    case 2: return kScanIns;
    case 3: return kScanDel;
    case 4:
    case 8: return kScanEnd;
    case 5: return kScanPgUp;
    case 6: return kScanPgDn;
    case 23: return kScanF11;
    case 24: return kScanF12;
    default: break;
  }
  if (n >= 11 && n <= 15) return static_cast<std::uint8_t>(kScanF1 + (n - 11));
  if (n >= 17 && n <= 21) return static_cast<std::uint8_t>(kScanF1 + 5 + (n - 17));
  return 0;
}

std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;  // a continuation byte or a byte UTF-8 never uses
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes) {
  buffer_.append(bytes);
  decode(false);
}

void KeyDecoder::flush() { decode(true); }

std::optional<DecodedKey> KeyDecoder::next() {
  if (out_.empty()) return std::nullopt;
  DecodedKey k = out_.front();
  out_.pop_front();
  return k;
}

void KeyDecoder::clear() {
  buffer_.clear();
  out_.clear();
}

void KeyDecoder::key(std::uint8_t ch, std::uint8_t scan) {
  DecodedKey k;
  k.event.ch = ch;
  k.event.scan = ch ? 0 : scan;
  out_.push_back(k);
}

void KeyDecoder::refuse() {
  DecodedKey k;
  k.kind = DecodedKey::Kind::Refused;
  out_.push_back(k);
}

void KeyDecoder::decode(bool final) {
  std::size_t pos = 0;
  while (pos < buffer_.size()) {
    std::size_t used = decodeOne(std::string_view(buffer_).substr(pos), final);
    if (used == 0) break;
    pos += used;
  }
  buffer_.erase(0, pos);
}

std::size_t KeyDecoder::decodeOne(std::string_view b, bool final) {
  auto c = static_cast<unsigned char>(b[0]);
  switch (c) {
    case 0x1B: return decodeEscape(b, final);
    case 0x0D:
    case 0x0A: key(kKeyReturn); return 1;
    case 0x7F:
    case 0x08: key(kKeyBackspace); return 1;
    case 0x09: key(kKeyTab); return 1;
    case 0x00: return 1;  // Ctrl-Space: no key of the program
    default: break;
  }
  if (c < 0x80) {
    key(c);  // printable ASCII and the other control keys (Ctrl-C is 3)
    return 1;
  }
  return decodeUtf8Char(b, final);
}

std::size_t KeyDecoder::decodeEscape(std::string_view b, bool final) {
  if (b.size() < 2) {
    if (!final) return 0;
    key(kKeyEsc);
    return 1;
  }
  if (b[1] == '[') return decodeCsi(b, final);
  if (b[1] == 'O') return decodeSs3(b, final);
  // Escape followed by another key (also Alt+key): Escape, then that key.
  key(kKeyEsc);
  return 1;
}

std::size_t KeyDecoder::decodeCsi(std::string_view b, bool final) {
  auto need = [&](std::size_t n) { return b.size() < n; };
  // Unfinished: wait for more, or at a flush take it as Escape plus typed text.
  auto incomplete = [&]() -> std::size_t {
    if (!final) return 0;
    key(kKeyEsc);
    return 1;
  };
  if (need(3)) return incomplete();
  if (b[2] == '[') {  // Linux console F1..F5: ESC [ [ A .. E
    if (need(4)) return incomplete();
    if (b[3] >= 'A' && b[3] <= 'E') key(0, static_cast<std::uint8_t>(kScanF1 + (b[3] - 'A')));
    return 4;
  }
  std::size_t i = 2;
  while (i < b.size() && isParam(static_cast<unsigned char>(b[i]))) ++i;
  std::size_t params_end = i;
  while (i < b.size() && isIntermediate(static_cast<unsigned char>(b[i]))) ++i;
  if (i >= b.size()) {
    if (i > kMaxSequence) return i;
    return incomplete();
  }
  auto f = static_cast<unsigned char>(b[i]);
  if (!isFinal(f)) {  // not a sequence after all: Escape, then the bytes as keys
    key(kKeyEsc);
    return 1;
  }
  std::string_view params = b.substr(2, params_end - 2);
  bool plain = params_end == i;  // no intermediate bytes
  std::size_t used = i + 1;

  if (!params.empty() && params[0] == '<') {  // SGR mouse report ESC [ < b ; x ; y M/m
    if (!plain || (f != 'M' && f != 'm')) return used;
    auto v = numbers(params.substr(1));
    if (v.size() == 3 && f == 'M' && (v[0] & ~(4 | 8 | 16)) == 0 && v[1] >= 1 && v[1] <= kCols && v[2] >= 1 &&
        v[2] <= kRows) {
      DecodedKey k;
      k.event.kind = InputEvent::Kind::Click;
      k.event.col = v[1];
      k.event.row = v[2];
      out_.push_back(k);
    }
    return used;
  }
  if (f == 'M' && params.empty() && plain) {  // X10 mouse report ESC [ M b x y
    if (need(used + 3)) return final ? b.size() : 0;
    int button = static_cast<unsigned char>(b[used]) - 32;
    int x = static_cast<unsigned char>(b[used + 1]) - 32;
    int y = static_cast<unsigned char>(b[used + 2]) - 32;
    if ((button & ~(4 | 8 | 16)) == 0 && x >= 1 && x <= kCols && y >= 1 && y <= kRows) {
      DecodedKey k;
      k.event.kind = InputEvent::Kind::Click;
      k.event.col = x;
      k.event.row = y;
      out_.push_back(k);
    }
    return used + 3;
  }
  if (!plain || (!params.empty() && !(params[0] >= '0' && params[0] <= ';'))) return used;
  std::uint8_t scan = f == '~' ? tildeScan(numbers(params)[0]) : letterScan(static_cast<char>(f));
  if (scan) key(0, scan);
  return used;  // other sequences (focus, paste markers, keypad 5) are no keys
}

std::size_t KeyDecoder::decodeSs3(std::string_view b, bool final) {
  std::size_t i = 2;
  // Some terminals put modifiers between: ESC O 1 ; 2 P.
  while (i < b.size() && (isParam(static_cast<unsigned char>(b[i])))) ++i;
  if (i >= b.size()) {
    if (!final) return 0;
    key(kKeyEsc);
    return 1;
  }
  auto f = static_cast<unsigned char>(b[i]);
  if (!isFinal(f)) {
    key(kKeyEsc);
    return 1;
  }
  if (std::uint8_t scan = letterScan(static_cast<char>(f)); scan && f != 'Z') {
    key(0, scan);
  } else if (f == 'M') {
    key(kKeyReturn);  // keypad Enter in application mode
  } else if (f >= 'j' && f <= 'y') {
    key(static_cast<std::uint8_t>("*+,-./0123456789"[f - 'j']));
  } else if (f == 'X') {
    key('=');
  }
  return i + 1;
}

std::size_t KeyDecoder::decodeUtf8Char(std::string_view b, bool final) {
  std::size_t len = utf8Length(static_cast<unsigned char>(b[0]));
  if (len == 0) {
    refuse();
    return 1;
  }
  for (std::size_t k = 1; k < len; ++k) {
    if (k >= b.size()) {
      if (!final) return 0;
      refuse();
      return b.size();
    }
    if ((static_cast<unsigned char>(b[k]) & 0xC0) != 0x80) {  // cut short: refuse what came
      refuse();
      return k;
    }
  }
  std::size_t i = 0;
  char32_t cp = decodeUtf8(std::string(b.substr(0, len)), i);
  auto byte = cp == 0xFFFD ? std::nullopt : unicodeToCp437(cp);
  if (byte)
    key(*byte);
  else
    refuse();
  return len;
}

std::vector<DecodedKey> decodeKeys(std::string_view bytes) {
  KeyDecoder d;
  d.feed(bytes);
  d.flush();
  std::vector<DecodedKey> out;
  while (auto k = d.next()) out.push_back(*k);
  return out;
}

}  // namespace orv

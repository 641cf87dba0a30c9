#include "services/text/cp437.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orv {
namespace {

using cp437_detail::kGlyphs;

// Code point to byte, sorted by code point: a table without allocations,
// built at the first text that is not plain ASCII (every start has one).
using ReverseEntry = std::pair<char32_t, std::uint8_t>;
const std::vector<ReverseEntry>& reverseTable() {
  static const auto table = [] {
    std::vector<ReverseEntry> m;
    m.reserve(262);
    // Later entries win: where two bytes show one glyph, the lower byte.
    for (int b = 255; b >= 1; --b) m.emplace_back(kGlyphs[b], static_cast<std::uint8_t>(b));
    m.emplace_back(0x0020, 0x20);
    m.emplace_back(0x00A0, 0xFF);
    // The look-alikes, in the order of cp437_detail::kLookAlikes.
    m.emplace_back(0x03B2, 0xE1);  // Greek beta looks like sharp s
    m.emplace_back(0x2205, 0xED);  // empty set looks like phi
    m.emplace_back(0x2211, 0xE4);
    m.emplace_back(0x25B6, 0x10);
    m.emplace_back(0x25C0, 0x11);
    // The last of equal code points is kept after a stable sort.
    std::stable_sort(m.begin(), m.end(),
                     [](const ReverseEntry& a, const ReverseEntry& b) { return a.first < b.first; });
    std::vector<ReverseEntry> unique;
    unique.reserve(m.size());
    for (const auto& e : m) {
      if (!unique.empty() && unique.back().first == e.first)
        unique.back() = e;
      else
        unique.push_back(e);
    }
    return unique;
  }();
  return table;
}

// Worked out once: every snapshot and every screen row written as text goes through it.
const std::array<Cp437Utf8, 256>& utf8Table() {
  static const auto table = [] {
    std::array<Cp437Utf8, 256> t{};
    for (int b = 0; b < 256; ++b) {
      std::string u;
      appendUtf8(u, kGlyphs[b]);
      if (u.size() > 3) u = "?";  // never: every glyph of the code page is in the basic plane
      for (std::size_t k = 0; k < u.size(); ++k) t[b].bytes[k] = u[k];
      t[b].len = static_cast<std::uint8_t>(u.size());
    }
    return t;
  }();
  return table;
}

}  // namespace

char32_t cp437ToUnicode(std::uint8_t byte) { return kGlyphs[byte]; }

const Cp437Utf8* cp437Utf8Table() { return utf8Table().data(); }

std::optional<std::uint8_t> unicodeToCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<std::uint8_t>(c);
  const auto& t = reverseTable();
  auto it = std::lower_bound(t.begin(), t.end(), c, [](const ReverseEntry& e, char32_t v) { return e.first < v; });
  if (it == t.end() || it->first != c) return std::nullopt;
  return it->second;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t decodeUtf8(const std::string& s, std::size_t& i) {
  auto b = static_cast<unsigned char>(s[i++]);
  if (b < 0x80) return b;
  int extra = (b >= 0xF0) ? 3 : (b >= 0xE0) ? 2 : (b >= 0xC0) ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  char32_t c = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

std::string cp437ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  const Cp437Utf8* t = cp437Utf8Table();
  for (unsigned char b : text) out.append(t[b].bytes, t[b].len);
  return out;
}

std::optional<std::string> utf8ToCp437(const std::string& utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = decodeUtf8(utf8, i);
    auto b = unicodeToCp437(c);
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
  }
  return out;
}

DosText dos(Utf8Literal literal) {
  const char* utf8 = literal.text() ? literal.text() : "";
  // Most texts are printable ASCII, the same bytes in both codes.
  const char* p = utf8;
  while (*p >= 0x20 && *p < 0x7F) ++p;
  if (*p == '\0') return std::string(utf8, static_cast<std::size_t>(p - utf8));
  // A literal lives as long as the program: its text is converted once and
  // kept by its address (menus and prompts are drawn again and again).
  static std::unordered_map<const char*, std::string> converted;
  auto [it, fresh] = converted.try_emplace(utf8);
  if (fresh) {
    auto r = utf8ToCp437(utf8);
    it->second = r ? *r : std::string(utf8);
  }
  return it->second;
}

std::string utf8AsCp437(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = unicodeToCp437(decodeUtf8(utf8, i));
    out += byte ? static_cast<char>(*byte) : '?';
  }
  return out;
}

}  // namespace orv

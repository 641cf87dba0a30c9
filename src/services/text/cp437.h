#pragma once
// Code page 437, the program's character set, and its Unicode glyphs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace orv {

// The Unicode code point of the glyph for a code page 437 byte (0x00 shows blank).
char32_t cp437ToUnicode(std::uint8_t byte);
// The byte whose glyph is the code point, if code page 437 has it.
std::optional<std::uint8_t> unicodeToCp437(char32_t cp);

// UTF-8 <-> code page 437 text. toCp437 gives nullopt when a character is missing.
std::string cp437ToUtf8(const std::string& text);
// The UTF-8 form of each code page 437 byte (at most three bytes, padded).
struct Cp437Utf8 {
  char bytes[4];
  std::uint8_t len;
};
const Cp437Utf8* cp437Utf8Table();
std::optional<std::string> utf8ToCp437(const std::string& utf8);
// UTF-8 text from outside (a file, a rule's message) as code page 437 shows
// it: a character it lacks becomes "?".
std::string utf8AsCp437(const std::string& utf8);
// Appends the UTF-8 encoding of a code point.
void appendUtf8(std::string& out, char32_t cp);
// Decodes one UTF-8 sequence at s[i]; advances i. Gives U+FFFD on a bad sequence.
char32_t decodeUtf8(const std::string& s, std::size_t& i);

// Whether code page 437 has a glyph for the code point (also the look-alikes
// the keyboard maps, such as Greek beta for sharp s).
constexpr bool inCp437(char32_t c);

// A UTF-8 source literal; every character must be one code page 437 has, or
// the program does not compile.
class Utf8Literal {
 public:
  Utf8Literal() = default;  // none
  template <std::size_t N>
  consteval Utf8Literal(const char (&text)[N]) : text_(text) {  // NOLINT: literals convert
    if (!allInCp437(text)) throw "a character that code page 437 lacks";
  }
  const char* text() const { return text_; }

 private:
  static consteval bool allInCp437(const char* s);
  const char* text_ = nullptr;
};

// Text in code page 437, the bytes the screen, the printer and the files
// hold. The program's own strings are code page 437 and convert silently; a
// source literal is UTF-8 and comes in only through dos().
class DosText {
 public:
  DosText() = default;
  DosText(std::string cp437) : bytes_(std::move(cp437)) {}  // NOLINT: the program's strings
  DosText(const char*) = delete;                            // a literal is UTF-8: dos("...")
  operator const std::string&() const { return bytes_; }    // NOLINT
  const std::string& bytes() const { return bytes_; }
  friend DosText operator+(const DosText& a, const DosText& b) { return DosText(a.bytes_ + b.bytes_); }
  friend bool operator==(const DosText& a, const DosText& b) = default;

 private:
  std::string bytes_;
};

// The one way from a source literal to program text.
DosText dos(Utf8Literal utf8);

// ---- the compile-time check -------------------------------------------------

namespace cp437_detail {
inline constexpr char32_t kGlyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A,
    0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190,
    0x221F, 0x2194, 0x25B2, 0x25BC, 0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029,
    0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045,
    0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, 0x0060, 0x0061,
    0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D,
    0x007E, 0x2302, 0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C,
    0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564,
    0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
    0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A,
    0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// Code points that are no glyph of the table but read as one.
inline constexpr char32_t kLookAlikes[] = {0x03B2, 0x2205, 0x2211, 0x25B6, 0x25C0};
}  // namespace cp437_detail

constexpr bool inCp437(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return true;
  for (int b = 1; b < 256; ++b)
    if (cp437_detail::kGlyphs[b] == c) return true;
  for (char32_t a : cp437_detail::kLookAlikes)
    if (a == c) return true;
  return false;
}

consteval bool Utf8Literal::allInCp437(const char* s) {
  while (*s) {
    const auto b = static_cast<unsigned char>(*s++);
    if (b < 0x80) continue;  // ASCII and control bytes pass as they are
    const int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0) return false;
    char32_t c = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
      const auto n = static_cast<unsigned char>(*s);
      if ((n & 0xC0) != 0x80) return false;
      c = (c << 6) | (n & 0x3F);
      ++s;
    }
    if (!inCp437(c)) return false;
  }
  return true;
}

}  // namespace orv

#include "services/text/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace orv::test {
namespace {

// A literal reaches program text only through dos(); the program's own strings
// (record fields, typed input) are code page 437 already and pass as they are.
static_assert(!std::is_convertible_v<const char (&)[7], DosText>);
static_assert(!std::is_constructible_v<DosText, const char*>);
static_assert(std::is_convertible_v<std::string, DosText>);

// What dos() accepts as it compiles: what code page 437 has, and its look-alikes.
static_assert(inCp437(U'Ü') && inCp437(U'ß') && inCp437(U'β') && inCp437(U'═'));
static_assert(!inCp437(U'€') && !inCp437(U'Ő') && !inCp437(U'\u00AD'));

TEST(DosText, LiteralsAreConvertedOnce) {
  struct Case {
    DosText text;
    std::string bytes;
  };
  const Case cases[] = {
      {dos("ZURÜCK"),
       "ZUR\x9A"
       "CK"},
      {dos("Größe"),
       "Gr\x94\xE1"
       "e"},
      {dos(" O K "), " O K "},
      {dos(""), ""},
      {dos("Übertrag ") + std::string("\x81"),
       "\x9A"
       "bertrag \x81"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text.bytes(), c.bytes);
}

}  // namespace
// Every glyph of the code page goes back to its byte (the lowest where two
// bytes show one), the look-alikes to the byte they stand for, and the UTF-8
// table says what appendUtf8 says.
TEST(Cp437, EveryGlyphGoesBackToItsByte) {
  for (int b = 1; b < 256; ++b) {
    const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(b));
    int lowest = b;
    for (int k = 1; k < b; ++k)
      if (cp437ToUnicode(static_cast<std::uint8_t>(k)) == glyph) lowest = k;
    const auto back = unicodeToCp437(glyph);
    ASSERT_TRUE(back.has_value()) << b;
    EXPECT_EQ(*back, glyph == U' ' ? 0x20 : glyph == U'\u00A0' ? 0xFF : lowest) << b;
    std::string utf8;
    appendUtf8(utf8, glyph);
    const Cp437Utf8& g = cp437Utf8Table()[b];
    EXPECT_EQ(std::string(g.bytes, g.len), utf8) << b;
  }
  EXPECT_EQ(unicodeToCp437(U'β'), 0xE1);
  EXPECT_EQ(unicodeToCp437(U'∅'), 0xED);
  EXPECT_EQ(unicodeToCp437(U'∑'), 0xE4);
  EXPECT_EQ(unicodeToCp437(U'▶'), 0x10);
  EXPECT_EQ(unicodeToCp437(U'◀'), 0x11);
  EXPECT_FALSE(unicodeToCp437(U'€').has_value());
}

}  // namespace orv::test

#include "services/cp437.h"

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
}  // namespace orv::test

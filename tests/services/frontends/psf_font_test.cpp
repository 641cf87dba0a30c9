// Console fonts read into the 256 code page 437 glyphs of the window.
#include "services/frontends/psf_font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include "services/text/cp437.h"

#ifdef ORV_HAVE_ZLIB
#include <zlib.h>
#endif

namespace orv {
namespace {

constexpr const char* kDebianFont = "/usr/share/consolefonts/Uni2-VGA14.psf.gz";

// Glyph g of a made-up font: its number in the first two rows.
std::string glyphBytes(int g, int height) {
  // The number is spread over two rows, so the height must be at least 2. Glyph 300 is 0x12C: row
  // 0 gets 0x2C and row 1 gets 0x81.
  std::string rows(static_cast<std::size_t>(height), '\0');
  rows[0] = static_cast<char>(g & 0xFF);
  rows[1] = static_cast<char>(g >> 8 | 0x80);  // never blank
  return rows;
}
// The same pattern as glyphBytes in the form the parser returns, so a comparison tells which glyph
// a byte was mapped to.
GlyphRows glyphRows(int g) {
  GlyphRows r{};
  r[0] = static_cast<std::uint8_t>(g & 0xFF);
  r[1] = static_cast<std::uint8_t>(g >> 8 | 0x80);
  return r;
}

using Table = std::map<int, std::vector<char32_t>>;  // glyph -> code points (0xFFFE starts a sequence)

// Glyph b holds code page 437 byte b, except the look-alikes and our own six;
// ▶ and ◀ sit on glyphs 300 and 301.
Table codePageTable() {
  // Glyph 0 and the glyphs of the skipped bytes get no code point. The font must then fill those
  // bytes from the look-alikes or from its own drawings.
  Table t;
  for (int b = 1; b < 256; ++b) {
    char32_t cp = cp437ToUnicode(static_cast<std::uint8_t>(b));
    if (cp == 0x25BA || cp == 0x25C4 || ownGlyph(static_cast<std::uint8_t>(b))) continue;
    t[b].push_back(cp);
  }
  t[300] = {0x25B6};
  t[301] = {0x25C0};
  // A sequence (A with an accent) before the plain A must not take its place.
  t[5].insert(t[5].end(), {0xFFFE, U'A', 0x0301});
  return t;
}

// Builds a PSF1 file: two magic bytes, a mode byte, the height, the glyphs and the optional table.
// Bit 0 of the mode stands for 512 glyphs and bit 1 for a table, so a count other than 256 or 512
// cannot be expressed.
std::string psf1(int height, int count, const Table* table) {
  std::string out = "\x36\x04";
  out += static_cast<char>((count == 512 ? 1 : 0) | (table ? 2 : 0));
  out += static_cast<char>(height);
  for (int g = 0; g < count; ++g) out += glyphBytes(g, height);
  if (!table) return out;
  auto u16 = [&](unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
  };
  for (int g = 0; g < count; ++g) {
    if (auto it = table->find(g); it != table->end())
      for (char32_t cp : it->second) u16(static_cast<unsigned>(cp));
    // Each glyph's list ends with 0xFFFF, even an empty one, because the position in the table is
    // what ties a list to its glyph.
    u16(0xFFFF);
  }
  return out;
}

// Lowest byte first, whatever the byte order of the machine.
void le32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}

// Builds a PSF2 file: the magic and seven 32-bit words give the header of 32 bytes that the second
// word states. The bytes per glyph equal the height, since a row of 8 pixels takes one byte.
std::string psf2(int width, int height, int count, const Table* table) {
  std::string out = "\x72\xb5\x4a\x86";
  for (std::uint32_t v :
       {0u, 32u, table ? 1u : 0u, static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(height),
        static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(width)})
    le32(out, v);
  for (int g = 0; g < count; ++g) out += glyphBytes(g, height);
  if (!table) return out;
  for (int g = 0; g < count; ++g) {
    if (auto it = table->find(g); it != table->end())
      for (char32_t cp : it->second) {
        // The table is UTF-8, and the bytes 0xFE and 0xFF never occur in it, so they can mark a
        // sequence and the end of a list.
        if (cp == 0xFFFE)
          out += '\xFE';
        else
          appendUtf8(out, cp);
      }
    out += '\xFF';
  }
  return out;
}

void expectCodePage(const CellFont& f) {
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<std::uint8_t>(b);
    GlyphRows want = glyphRows(b == 0 ? 0x20 : b);  // byte 0 shows blank, like the space
    if (b == 0x10) want = glyphRows(300);
    if (b == 0x11) want = glyphRows(301);
    // Checked last because our own drawing takes precedence over what the font's table gives for
    // that byte.
    if (auto own = ownGlyph(byte)) want = *own;
    EXPECT_EQ(f.glyphs[b], want) << "byte " << b;
  }
}

TEST(PsfFont, Psf1MapsEveryCodePageByteThroughItsUnicodeTable) {
  Table t = codePageTable();
  std::string error;
  auto psf = parsePsf(psf1(14, 512, &t), error);
  ASSERT_TRUE(psf) << error;
  EXPECT_EQ(psf->glyph_rows.size(), 512u);
  auto f = codePageFont(*psf, error);
  ASSERT_TRUE(f) << error;
  expectCodePage(*f);
}

TEST(PsfFont, Psf2MapsEveryCodePageByteThroughItsUtf8Table) {
  Table t = codePageTable();
  std::string error;
  auto psf = parsePsf(psf2(8, 14, 512, &t), error);
  ASSERT_TRUE(psf) << error;
  auto f = codePageFont(*psf, error);
  ASSERT_TRUE(f) << error;
  expectCodePage(*f);
}

TEST(PsfFont, RefusesFontsThatCannotShowTheScreen) {
  Table full = codePageTable();
  // B and C are bytes 0x42 and 0x43, which the message lists in hexadecimal. That case uses 512
  // glyphs so that the arrows on 300 and 301 are present and only these two are missing.
  Table gaps = full;
  gaps.erase('B');
  gaps.erase('C');
  struct Case {
    const char* what;
    std::string bytes;
    const char* error_part;
  } cases[] = {
      {"8 by 16", psf1(16, 256, &full), "8 x 16"},
      {"9 wide", psf2(9, 14, 256, &full), "PSF2"},
      {"no table", psf1(14, 256, nullptr), "Unicode"},
      {"glyphs missing", psf1(14, 512, &gaps), "Zeichen 42 43"},
      {"truncated", psf1(14, 256, &full).substr(0, 1000), "abgeschnitten"},
      {"no font", std::string("hello world"), "keine PSF"},
  };
  for (const auto& c : cases) {
    std::string error;
    std::optional<CellFont> f;
    // A font may be refused while it is parsed or while it is mapped to the code page; both steps
    // report through the same error text.
    if (auto psf = parsePsf(c.bytes, error)) f = codePageFont(*psf, error);
    EXPECT_FALSE(f) << c.what;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.what << ": " << error;
  }
}

TEST(PsfFont, OwnGlyphsAreTheSixTheConsoleFontLacks) {
  std::string have;
  for (int b = 0; b < 256; ++b)
    if (auto g = ownGlyph(static_cast<std::uint8_t>(b))) {
      // Collected in ascending byte order, which fixes the order of the characters in the
      // comparison below.
      have += static_cast<char>(b);
      int set = 0;
      for (auto row : *g) set += row != 0;
      // At least two rows with pixels, so that an empty or nearly empty drawing does not pass.
      EXPECT_GE(set, 2) << "byte " << b;
    }
  EXPECT_EQ(cp437ToUtf8(have), "₧⌐∞∩≡ⁿ");
}

TEST(PsfFont, LoadsPlainAndCompressedFiles) {
  Table t = codePageTable();
  std::string bytes = psf1(14, 512, &t);
  // mkdtemp writes the final name into this array, so it cannot be a string literal.
  char dir_tmpl[] = "/tmp/orv-psf-XXXXXX";
  std::string dir = ::mkdtemp(dir_tmpl);
  std::string plain = dir + "/font.psf", packed = dir + "/font.psf.gz";
  // The temporary stream is closed at the end of the statement, so the whole file is on disk
  // before it is loaded.
  std::ofstream(plain, std::ios::binary) << bytes;
  std::string error;
  auto f = loadCellFont(plain, error);
  ASSERT_TRUE(f) << error;
  expectCodePage(*f);
#ifdef ORV_HAVE_ZLIB
  gzFile out = gzopen(packed.c_str(), "wb");
  gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
  gzclose(out);
  auto g = loadCellFont(packed, error);
  ASSERT_TRUE(g) << error;
  EXPECT_EQ(g->glyphs, f->glyphs);
#endif
  EXPECT_FALSE(loadCellFont(dir + "/missing.psf.gz", error));
  EXPECT_NE(error.find("missing.psf.gz"), std::string::npos) << error;
  std::remove(plain.c_str());
  // Without zlib this file was never made; the result of the removal is ignored.
  std::remove(packed.c_str());
  ::rmdir(dir.c_str());
}

TEST(PsfFont, TheChosenFontOverridesTheDebianOne) {
  ::setenv("ORV_WINDOW_FONT", "/somewhere/own.psf", 1);
  // The variable is taken from the environment at each call, so it is removed again before the
  // defaults are asked for.
  auto chosen = cellFontCandidates();
  ::unsetenv("ORV_WINDOW_FONT");
  EXPECT_EQ(chosen, std::vector<std::string>{"/somewhere/own.psf"});
  auto defaults = cellFontCandidates();
  ASSERT_FALSE(defaults.empty());
  EXPECT_EQ(defaults[0], kDebianFont);
}

TEST(PsfFont, BoxDrawingComesFromAFontThatDrawsDoubleLines) {
  Table t = codePageTable();
  Table shared = t;  // ═ and ║ on the glyphs of ─ and │, as Uni2-VGA14 has them
  // Glyphs 0xCD and 0xBA lose their code points, and the double lines move to the glyphs of the
  // single ones. Byte 0xCD therefore shows glyph 0xC4 until it is mended.
  shared.erase(0xCD);
  shared.erase(0xBA);
  shared[0xC4].push_back(0x2550);
  shared[0xB3].push_back(0x2551);
  std::string error;
  auto primary = codePageFont(*parsePsf(psf1(14, 512, &shared), error), error);
  ASSERT_TRUE(primary) << error;
  EXPECT_EQ(primary->glyphs[0xCD], glyphRows(0xC4));
  auto boxes = parsePsf(psf1(14, 512, &t), error);
  ASSERT_TRUE(boxes) << error;

  CellFont mended = *primary;
  EXPECT_TRUE(mendBoxDrawing(mended, *boxes));
  for (int b : {0xB3, 0xBA, 0xC4, 0xCD, 0xC9, 0xDA, 0xD8}) EXPECT_EQ(mended.glyphs[b], glyphRows(b)) << b;
  EXPECT_EQ(mended.glyphs['A'], primary->glyphs['A']);
  EXPECT_FALSE(mendBoxDrawing(mended, *boxes));  // nothing left to mend
  CellFont again = *primary;
  // A second font that shares its glyphs in the same way has nothing better to offer, so the font
  // must come back unchanged.
  EXPECT_FALSE(mendBoxDrawing(again, *parsePsf(psf1(14, 512, &shared), error)));
  EXPECT_EQ(again.glyphs, primary->glyphs);
}

TEST(PsfFont, DebianVga14FontGivesAllOfCodePage437) {
#ifndef ORV_HAVE_ZLIB
  GTEST_SKIP() << "built without zlib";
#endif
  // The test needs a font installed on the machine, so it is skipped where that file cannot be
  // read.
  if (::access(kDebianFont, R_OK) != 0) GTEST_SKIP() << "console-setup-linux is not installed";
  std::string error, path;
  auto f = loadWindowFont(path, error);
  ASSERT_TRUE(f) << error;
  EXPECT_EQ(path, kDebianFont);
  EXPECT_EQ(f->glyphs[' '], GlyphRows{});
  EXPECT_EQ(f->glyphs[0], GlyphRows{});
  GlyphRows full;
  full.fill(0xFF);
  EXPECT_EQ(f->glyphs[0xDB], full);  // █
  // ─ and ═ run through the whole cell width; ║ through its height.
  auto rowsOf = [&](std::uint8_t b, std::uint8_t v) {
    int n = 0;
    for (auto row : f->glyphs[b]) n += row == v;
    return n;
  };
  EXPECT_EQ(rowsOf(0xC4, 0xFF), 1);
  EXPECT_EQ(rowsOf(0xCD, 0xFF), 2);
  // 0x6C is 01101100, two strokes of two pixels with a gap between them, repeated in each row of
  // the cell.
  EXPECT_EQ(rowsOf(0xBA, 0x6C), kCellH);
  // The arrows, the six drawings of our own, and A, ä and ß must all show something.
  for (int b : {0x10, 0x11, 0x9E, 0xA9, 0xEC, 0xEF, 0xF0, 0xFC, 0x41, 0x84, 0xE1})
    EXPECT_NE(f->glyphs[b], GlyphRows{}) << "byte " << b;
  EXPECT_NE(f->glyphs[0x10], f->glyphs[0x11]);  // ► and ◄ point their own ways
  EXPECT_EQ(f->glyphs[0xF0], *ownGlyph(0xF0));
}

}  // namespace
}  // namespace orv

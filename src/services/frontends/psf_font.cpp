/*
 * Turns a PSF console font into a CellFont with a glyph for each of the 256 bytes of code page
 * 437. loadWindowFont goes through the candidate paths; loadCellFont reads and unpacks a file,
 * parsePsf picks the reader by the first bytes, and codePageFont finds the glyphs through the
 * font's Unicode table. Afterwards mendBoxDrawing may take the line characters from a second font.
 * Failures come back as an empty optional or false with a German reason in error.
 */
#include "services/frontends/psf_font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "services/text/cp437.h"

#ifdef ORV_HAVE_ZLIB
#include <zlib.h>
#endif

namespace orv {
namespace {

// A console font is a few kilobytes; anything far larger is no font.
constexpr std::size_t kMaxFontBytes = 4 << 20;

// Going through unsigned char keeps bytes from 0x80 up from being sign-extended into the higher
// ones. The caller makes sure that four bytes exist at this position.
std::uint32_t le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// T appears only in the result, so each call has to name it.
template <class T>
std::optional<T> refuse(std::string& error, const char* why) {
  error = why;
  return std::nullopt;
}

// Checks no bounds: both parsers first make sure that count * size bytes follow. A row is one
// byte, as no accepted font is wider than 8.
void readGlyphs(std::string_view b, std::size_t at, std::size_t count, std::size_t size, PsfFont& f) {
  f.glyph_rows.resize(count);
  for (std::size_t g = 0; g < count; ++g) {
    auto p = reinterpret_cast<const std::uint8_t*>(b.data() + at + g * size);
    f.glyph_rows[g].assign(p, p + size);
  }
}

// PSF1: 16-bit code points per glyph, 0xFFFF ends a glyph's list, 0xFFFE starts
// its combining sequences (which a cell of ours never shows).
void readPsf1Table(std::string_view t, PsfFont& f) {
  std::size_t g = 0;
  bool in_sequence = false;
  // An odd last byte is ignored, and a table that ends early leaves the remaining glyphs without
  // code points. The words 0041 FFFE 0041 0301 FFFF give their glyph only U+0041.
  for (std::size_t i = 0; i + 1 < t.size() && g < f.code_points.size(); i += 2) {
    std::uint16_t v = le16(t, i);
    if (v == 0xFFFF) {
      ++g;
      in_sequence = false;
    } else if (v == 0xFFFE) {
      in_sequence = true;
    } else if (!in_sequence) {
      f.code_points[g].push_back(v);
    }
  }
}

// PSF2: UTF-8 per glyph, 0xFF ends a glyph's list, 0xFE starts its sequences.
void readPsf2Table(std::string_view t, PsfFont& f) {
  std::size_t g = 0, i = 0;
  bool in_sequence = false;
  std::string text(t);
  while (i < text.size() && g < f.code_points.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    // 0xFF and 0xFE cannot occur in UTF-8, so testing for them before decoding never splits a
    // character.
    if (c == 0xFF) {
      ++g, ++i;
      in_sequence = false;
    } else if (c == 0xFE) {
      in_sequence = true;
      ++i;
    } else {
      // Decoded inside a sequence too, since this is what moves i past the character.
      char32_t cp = decodeUtf8(text, i);
      if (!in_sequence && cp != 0xFFFD) f.code_points[g].push_back(cp);
    }
  }
}

std::optional<PsfFont> parsePsf1(std::string_view b, std::string& error) {
  if (b.size() < 4) return refuse<PsfFont>(error, "PSF1-Kopf zu kurz");
  PsfFont f;
  unsigned mode = static_cast<unsigned char>(b[2]);
  f.width = 8;
  f.height = static_cast<unsigned char>(b[3]);
  // Bit 0 of the mode doubles the number of glyphs.
  std::size_t count = (mode & 1) ? 512 : 256;
  std::size_t size = static_cast<std::size_t>(f.height);
  // With 256 glyphs of 14 rows the file needs at least 4 + 3584 = 3588 bytes. The size equals the
  // height because a row is one byte.
  if (f.height == 0 || b.size() < 4 + count * size) return refuse<PsfFont>(error, "PSF1-Schrift abgeschnitten");
  readGlyphs(b, 4, count, size, f);
  if (mode & 2) {  // a Unicode table follows the glyphs
    f.code_points.resize(count);
    readPsf1Table(b.substr(4 + count * size), f);
  }
  return f;
}

std::optional<PsfFont> parsePsf2(std::string_view b, std::string& error) {
  if (b.size() < 32) return refuse<PsfFont>(error, "PSF2-Kopf zu kurz");
  std::uint32_t header = le32(b, 8), flags = le32(b, 12), count = le32(b, 16);
  std::uint32_t size = le32(b, 20), height = le32(b, 24), width = le32(b, 28);
  // The order matters: size equals a height that is not 0 before anything is divided by it, and
  // header is within the file before it is subtracted. Dividing instead of multiplying count by
  // size avoids an overflow.
  if (width == 0 || width > 8 || height == 0 || height > 64 || size != height || count == 0 || count > 65536 ||
      header < 32 || header > b.size() || (b.size() - header) / size < count)
    return refuse<PsfFont>(error, "PSF2-Kopf ungültig oder Schrift abgeschnitten");
  PsfFont f;
  f.width = static_cast<int>(width);
  f.height = static_cast<int>(height);
  readGlyphs(b, header, count, size, f);
  if (flags & 1) {
    f.code_points.resize(count);
    readPsf2Table(b.substr(header + std::size_t{count} * size), f);
  }
  return f;
}

// Look-alikes the fonts have where code page 437's own code point is missing.
char32_t lookAlike(char32_t cp) {
  // 0 means that there is no look-alike.
  switch (cp) {
    case 0x25BA: return 0x25B6;  // ► as ▶
    case 0x25C4: return 0x25C0;  // ◄ as ◀
    default: return 0;
  }
}

// The byte is a code page 437 code, not a Unicode code point.
struct OwnGlyph {
  std::uint8_t byte;
  GlyphRows rows;
};

// Drawn here to sit with the console font's glyphs (⌐ mirrors its ¬, ⁿ sits like its ²).
constexpr OwnGlyph kOwnGlyphs[] = {
    {0x9E, {0x00, 0xF8, 0xCC, 0xCC, 0xF8, 0xC4, 0xCC, 0xDE, 0xCC, 0xCC, 0xC6, 0x00, 0x00, 0x00}},  // ₧
    {0xA9, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFE, 0xC0, 0xC0, 0xC0, 0x00, 0x00, 0x00}},  // ⌐
    {0xEC, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x7E, 0xDB, 0xDB, 0x7E, 0x00, 0x00, 0x00, 0x00}},  // ∞
    {0xEF, {0x00, 0x00, 0x00, 0x00, 0x00, 0x7C, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0xC6, 0x00, 0x00}},  // ∩
    {0xF0, {0x00, 0x00, 0x00, 0x00, 0xFE, 0x00, 0x00, 0xFE, 0x00, 0x00, 0xFE, 0x00, 0x00, 0x00}},  // ≡
    {0xFC, {0x00, 0x00, 0xD8, 0x6C, 0x6C, 0x6C, 0x6C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},  // ⁿ
};

// The glyph of each code point (the first glyph that names it).
std::unordered_map<char32_t, std::size_t> glyphIndex(const PsfFont& font) {
  std::unordered_map<char32_t, std::size_t> index;
  for (std::size_t g = 0; g < font.code_points.size(); ++g)
    for (char32_t cp : font.code_points[g]) index.emplace(cp, g);
  return index;
}

bool failed(std::string& error, const char* why) {
  error = why;
  return false;
}

bool readFile(const std::string& path, std::string& out, std::string& error) {
#ifdef ORV_HAVE_ZLIB
  // gzread passes a file that is not compressed through unchanged.
  gzFile in = gzopen(path.c_str(), "rb");
  if (!in) return failed(error, "nicht lesbar");
  char buf[16384];
  int n;
  while ((n = gzread(in, buf, sizeof buf)) > 0) {
    out.append(buf, static_cast<std::size_t>(n));
    // Checked while unpacking, because a small compressed file can grow to any size.
    if (out.size() > kMaxFontBytes) break;
  }
  // n is 0 only at a proper end; it is negative after an error and still positive when the loop
  // stopped at the limit.
  bool ok = n == 0 && out.size() <= kMaxFontBytes;
  gzclose(in);
  if (!ok) return failed(error, "fehlerhaft oder zu groß");
  return true;
#else
  std::ifstream in(path, std::ios::binary);
  if (!in) return failed(error, "nicht lesbar");
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  // Without this check a compressed font would be reported as no PSF font, which hides the real
  // reason.
  if (out.size() >= 2 && out[0] == '\x1f' && out[1] == '\x8b')
    return failed(error, "gzip-komprimiert, aber ohne zlib gebaut");
  return true;
#endif
}

}  // namespace

std::optional<PsfFont> parsePsf(std::string_view bytes, std::string& error) {
  if (bytes.size() >= 2 && bytes[0] == '\x36' && bytes[1] == '\x04') return parsePsf1(bytes, error);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "\x72\xb5\x4a\x86", 4) == 0) return parsePsf2(bytes, error);
  error = "keine PSF-Schrift";
  return std::nullopt;
}

std::optional<GlyphRows> ownGlyph(std::uint8_t cp437_byte) {
  for (const auto& g : kOwnGlyphs)
    if (g.byte == cp437_byte) return g.rows;
  return std::nullopt;
}

// Tries three sources for each byte in turn: the glyph of its own code point, a look-alike, then a
// glyph drawn here. One byte without a glyph refuses the whole font.
std::optional<CellFont> codePageFont(const PsfFont& font, std::string& error) {
  // Glyphs are copied row by row without scaling, so the size has to match exactly.
  if (font.width != kCellW || font.height != kCellH) {
    error = "Schrift ist " + std::to_string(font.width) + " x " + std::to_string(font.height) + " statt 8 x 14";
    return std::nullopt;
  }
  if (font.code_points.empty()) {
    error = "Schrift ohne Unicode-Tabelle";
    return std::nullopt;
  }
  auto index = glyphIndex(font);
  CellFont out;
  std::string missing;
  for (int b = 0; b < 256; ++b) {
    char32_t cp = cp437ToUnicode(static_cast<std::uint8_t>(b));
    auto it = index.find(cp);
    if (it == index.end() && lookAlike(cp)) it = index.find(lookAlike(cp));
    if (it != index.end()) {
      const auto& rows = font.glyph_rows[it->second];
      std::copy(rows.begin(), rows.end(), out.glyphs[b].begin());
    } else if (auto own = ownGlyph(static_cast<std::uint8_t>(b))) {
      out.glyphs[b] = *own;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, " %02X", b);
      // Collected rather than returned at the first gap, so the message names all missing bytes:
      // 0xE0 adds " E0".
      missing += hex;
    }
  }
  if (!missing.empty()) {
    error = "Schrift ohne die Zeichen" + missing;
    return std::nullopt;
  }
  return out;
}

// False means that font is unchanged, either because it needs no mending or because box_font
// cannot do it.
bool mendBoxDrawing(CellFont& font, const PsfFont& box_font) {
  constexpr std::uint8_t kSingle = 0xC4, kDouble = 0xCD;  // ─ and ═
  // Only a font that draws single and double lines alike is mended.
  if (font.glyphs[kSingle] != font.glyphs[kDouble]) return false;
  if (box_font.width != kCellW || box_font.height != kCellH) return false;
  auto index = glyphIndex(box_font);
  // Works on a copy, so giving up halfway leaves no mixture of two fonts.
  CellFont mended = font;
  for (int b = 0; b < 256; ++b) {
    char32_t cp = cp437ToUnicode(static_cast<std::uint8_t>(b));
    // Only the box drawing block is replaced; shades and solid blocks lie above U+257F and stay as
    // they are.
    if (cp < 0x2500 || cp > 0x257F) continue;
    auto it = index.find(cp);
    if (it == index.end()) return false;  // all of them or none, so that lines join
    const auto& rows = box_font.glyph_rows[it->second];
    std::copy(rows.begin(), rows.end(), mended.glyphs[b].begin());
  }
  // The second font may draw both lines alike too, and then nothing is gained.
  if (mended.glyphs[kSingle] == mended.glyphs[kDouble]) return false;
  font = mended;
  return true;
}

// The result decides, not error: when a later candidate loads, error can still hold the reason an
// earlier one failed.
std::optional<CellFont> loadWindowFont(std::string& used_path, std::string& error) {
  std::string tried;
  for (const auto& path : cellFontCandidates()) {
    auto font = loadCellFont(path, error);
    if (!font) {
      tried += (tried.empty() ? "" : "; ") + error;
      continue;
    }
    used_path = path;
    // A box font that is absent or unreadable is no failure; the font is then returned as it is.
    // The second path is tried only if the first did not mend it.
    for (const char* box_path :
         {"/usr/share/consolefonts/FullGreek-VGA14.psf.gz", "/usr/share/kbd/consolefonts/FullGreek-VGA14.psf.gz"}) {
      std::string bytes, ignored;
      if (!readFile(box_path, bytes, ignored)) continue;
      if (auto psf = parsePsf(bytes, ignored); psf && mendBoxDrawing(*font, *psf)) break;
    }
    return font;
  }
  error = tried;
  return std::nullopt;
}

std::optional<CellFont> loadCellFont(const std::string& path, std::string& error) {
  std::string bytes;
  std::optional<CellFont> font;
  if (readFile(path, bytes, error))
    if (auto psf = parsePsf(bytes, error)) font = codePageFont(*psf, error);
  // Puts the path in front, since loadWindowFont joins the reasons of several files into one
  // message.
  if (!font) error = path + ": " + error;
  return font;
}

// The first path that loads wins, so the order counts. An empty variable is treated like one that
// is not set.
std::vector<std::string> cellFontCandidates() {
  // A font the user chose is the only one tried: a mistake in it is reported,
  // not covered up by another font.
  if (const char* own = std::getenv("ORV_WINDOW_FONT"); own && *own) return {own};
  // The one 8 by 14 console font that holds nearly all of code page 437.
  return {"/usr/share/consolefonts/Uni2-VGA14.psf.gz", "/usr/share/kbd/consolefonts/Uni2-VGA14.psf.gz"};
}

}  // namespace orv

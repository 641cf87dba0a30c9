#pragma once
// The 8 by 14 glyphs of code page 437, taken from a Linux console font (PSF1 or
// PSF2, usually gzip-compressed) through the font's Unicode table. Pure apart
// from reading the file: no display needed.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/screen_model.h"

namespace orv {

// One byte per glyph row, the leftmost pixel in the top bit.
using GlyphRows = std::array<std::uint8_t, kCellH>;

struct CellFont {
  std::array<GlyphRows, 256> glyphs{};  // indexed by the code page 437 byte
};

// The code points each glyph of a PSF font stands for, in glyph order.
struct PsfFont {
  int width = 0, height = 0;
  std::vector<std::vector<std::uint8_t>> glyph_rows;  // height bytes each (width <= 8)
  std::vector<std::vector<char32_t>> code_points;     // empty without a Unicode table
};

// Parses an uncompressed PSF1 or PSF2 font; nullopt with a reason on error.
std::optional<PsfFont> parsePsf(std::string_view bytes, std::string& error);

// The 256 code page 437 glyphs of an 8 by 14 font with a Unicode table. A glyph
// the font lacks comes from a look-alike code point (▶ for ►) or from our own
// small table (₧ ⌐ ∞ ∩ ≡ ⁿ); nullopt, naming the missing bytes, when that is
// still not all of them.
std::optional<CellFont> codePageFont(const PsfFont& font, std::string& error);

// Reads a font file (gzip-compressed or plain) and maps it as above.
std::optional<CellFont> loadCellFont(const std::string& path, std::string& error);

// Uni2-VGA14 draws the double and mixed lines of the box-drawing characters
// with its single-line glyphs (═ as ─). When `font` does so, every box-drawing
// glyph (U+2500 to U+257F) is taken from `box_font`, an 8 by 14 font that has
// them all; gives whether it was.
bool mendBoxDrawing(CellFont& font, const PsfFont& box_font);

// The window's font: the first candidate that loads, its box drawing mended
// from FullGreek-VGA14 of the same package where that is installed.
std::optional<CellFont> loadWindowFont(std::string& used_path, std::string& error);

// The font files tried for the window, in order: only $ORV_WINDOW_FONT if set,
// else the console font of Debian's console-setup-linux that holds code page 437.
std::vector<std::string> cellFontCandidates();

// Our own drawing of a code page 437 glyph that the console fonts lack, if any.
std::optional<GlyphRows> ownGlyph(std::uint8_t cp437_byte);

}  // namespace orv

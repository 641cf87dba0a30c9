#pragma once
// What a character terminal shows for the screen model: one Unicode glyph and
// a colour pair per cell. Lines and boxes of the pixel layer become
// box-drawing characters. Pure: no terminal needed.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/screen_model.h"

namespace orv {

struct GlyphCell {
  char32_t glyph = U' ';
  std::uint8_t fg = 7, bg = 0;  // palette colours 0..15
  bool operator==(const GlyphCell&) const = default;
};

using GlyphScreen = std::array<GlyphCell, kCols * kRows>;

// Every cell of the screen as the terminal shows it. Text that is not blank
// wins over lines; a blank cell crossed by lines shows them in the line colour
// on the cell's background.
GlyphScreen renderScreen(const ScreenModel& screen);

// The same, kept from one frame to the next: an update looks again only at
// the cells whose text or background changed and at the pixel rows and columns
// of cells whose pixels changed (ScreenModel::pixels_changed).
class ScreenRenderer {
 public:
  ScreenRenderer();
  ~ScreenRenderer();
  ScreenRenderer(const ScreenRenderer&) = delete;
  ScreenRenderer& operator=(const ScreenRenderer&) = delete;
  // The glyphs of `screen`, equal to renderScreen(screen); `changed` gets the
  // cells (index from 0) that differ from the last update, every cell after a
  // start afresh (the first update, another model, invalidate()).
  const GlyphScreen& update(const ScreenModel& screen, std::vector<int>* changed = nullptr);
  void invalidate();

 private:
  struct State;
  std::unique_ptr<State> st_;
};
inline const GlyphCell& glyphAt(const GlyphScreen& g, int col, int row) { return g[(row - 1) * kCols + (col - 1)]; }
// The glyphs of one row (from 1) as UTF-8.
std::string glyphRowText(const GlyphScreen& g, int row);

// Arms of a box-drawing character.
enum BoxArm : unsigned { kArmLeft = 1, kArmRight = 2, kArmUp = 4, kArmDown = 8 };
// The box-drawing character with these arms; double_h / double_v make the
// horizontal or vertical arms double. No arms gives a blank.
char32_t boxGlyph(unsigned arms, bool double_h, bool double_v);

// The 16-colour palette.
struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
Rgb paletteRgb(std::uint8_t colour);
// The ANSI colour number (0..15) of a palette colour: the palette counts blue
// as 1 and red as 4, ANSI the other way round.
int ansiColour(std::uint8_t colour);
// The nearest colour of the xterm 256-colour cube and grey ramp (16..255),
// which unlike 0..15 do not follow the user's colour theme.
int xterm256Colour(std::uint8_t colour);

}  // namespace orv

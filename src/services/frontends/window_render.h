#pragma once
// What the window shows for the screen model: 640 by 350 pixels of the classic
// 16-colour palette. Pure: no display needed.
#include <cstdint>
#include <string>
#include <vector>

#include "services/frontends/psf_font.h"
#include "services/screen_model.h"

namespace orv {

// Rows of 640 pixels, each three bytes R, G, B, from the top.
struct RgbImage {
  int width = kPixW, height = kPixH;
  std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(kPixW * kPixH * 3, 0);
  bool operator==(const RgbImage&) const = default;

  const std::uint8_t* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// Every cell as its glyph in the text colour on the background colour, the
// pixel layer drawn over it, and (while the screen shows it) the text cursor as
// a bar under its cell.
void renderWindow(const ScreenModel& screen, const CellFont& font, RgbImage& out);
RgbImage renderWindow(const ScreenModel& screen, const CellFont& font);
// Only the cell at col, row (from 1), as renderWindow draws it.
void renderWindowCell(const ScreenModel& screen, const CellFont& font, int col, int row, RgbImage& out);

// The image as a 24-bit BMP file (used by the screenshot hook and tests).
std::string bmpFile(const RgbImage& image);
// Reads a 24-bit uncompressed BMP as written above; false if it is none.
bool readBmp(const std::string& bytes, RgbImage& out);

// The hand pointer (shape 3): 16 rows of 16 characters, '#' outline, '.' filled,
// ' ' clear; the tip of the finger is at column kHandHotX of row 0.
extern const char* const kHandPointer[16];
constexpr int kHandHotX = 5, kHandHotY = 0;

}  // namespace orv

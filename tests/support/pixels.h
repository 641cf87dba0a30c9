#pragma once
// Pixels of the window's picture, and the colours the window must show.
#include <cstdint>
#include <ostream>

#include "services/frontends/window_render.h"

namespace orv::test {

struct Px {
  int r = 0, g = 0, b = 0;
  bool operator==(const Px&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Px& p) {
  return os << "rgb(" << p.r << "," << p.g << "," << p.b << ")";
}
inline Px px(const RgbImage& img, int x, int y) {
  const std::uint8_t* p = img.at(x, y);
  return {p[0], p[1], p[2]};
}

// The classic palette of 16-colour graphics, as the window must show it.
inline constexpr Px kPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

}  // namespace orv::test

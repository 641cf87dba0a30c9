/*
 * Decodes the bytes into code points one sequence at a time and counts them, giving up with -1 at
 * the first one it does not accept.
 */
#include "services/text/utf8_text.h"

namespace orv {

long utf8Characters(const std::string& s) {
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  long count = 0;
  for (std::size_t i = 0; i < s.size(); ++count) {
    auto b = static_cast<unsigned char>(s[i]);
    int extra = b < 0x80                 ? 0
                : b >= 0xC2 && b <= 0xDF ? 1
                : b >= 0xE0 && b <= 0xEF ? 2
                : b >= 0xF0 && b <= 0xF4 ? 3
                                         : -1;
    if (extra < 0 || s.size() - i <= static_cast<std::size_t>(extra)) return -1;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    char32_t c = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
      auto cont = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cont & 0xC0) != 0x80) return -1;
      c = (c << 6) | (cont & 0x3F);
    }
    if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) return -1;
    // Tab, CR and LF fail here as well.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return -1;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return count;
}

}  // namespace orv

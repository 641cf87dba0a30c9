// Number text and amount text of arbitrary doubles: no blanks, no commas, and
// the number text reads back to the value within 15 digits.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "services/text/number_text.h"
#include "services/text/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double)) return 0;
  double v;
  std::memcpy(&v, data, sizeof v);
  std::string t = orv::numberText(v);
  if (t.empty() || t.find_first_of(" ,") != std::string::npos) __builtin_trap();
  if (std::isfinite(v)) {
    double back = orv::parseNumber(t);
    if (std::fabs(back - v) > std::fabs(v) * 1e-14 + 1e-300) __builtin_trap();
  }
  std::string a = orv::formatAmount(v, 2);
  auto dot = a.find('.');
  if (dot == std::string::npos || a.size() - dot - 1 != 2) __builtin_trap();
  if (orv::amountColumn(a).size() < 9) __builtin_trap();
  (void)orv::roundTo(v, static_cast<std::int32_t>(size % 7) - 3);
  (void)orv::fourDigitPrefix(v);
  return 0;
}

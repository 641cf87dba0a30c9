// Input items and the number reading rule on arbitrary lines.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "services/text/input_items.h"
#include "services/text/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::optional<std::string> rest = line;
  // At most 64 items are taken, so a long line of short items stays quick. The loop ends earlier
  // when takeItem leaves no rest.
  for (int k = 0; rest && k < 64; ++k) {
    // A copy, because takeItem writes the remainder into rest while cur is still needed for the
    // size checks.
    std::string cur = *rest;
    std::string item = orv::takeItem(cur, rest);
    if (item.size() > cur.size()) __builtin_trap();
    if (rest && rest->size() >= cur.size()) __builtin_trap();  // always progresses
    bool found = false;
    double v = orv::parseNumber(item, found);
    if (!std::isfinite(v)) __builtin_trap();
    if (!found && v != 0) __builtin_trap();
    (void)orv::toInt32(v);
  }
  return 0;
}

// The system-date rule: any text gives a valid date or none.
#include <cstdint>
#include <string>

#include "services/dos/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  int d = 0, m = 0, y = 0;
  if (orv::parseSystemDate(text, d, m, y) && !orv::validDate(y, m, d)) __builtin_trap();
  return 0;
}

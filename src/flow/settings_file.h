#pragma once
// The five settings and their file C:\FK\mwst.
#include <cstdint>

namespace orv {

struct Settings {
  std::int32_t storageDrive = 0;
  std::int32_t dunningDelayDays = 0;
  std::int32_t vatPercent = 0;
  std::int32_t carryOverLines = 0;
  std::int32_t dunningFee = 0;
};

Settings& settings();

inline constexpr const char* kSettingsPath = "C:\\FK\\mwst";

// A VAT rate the program works with: 0 to 100 percent.
inline bool validVatPercent(std::int32_t percent) { return percent >= 0 && percent <= 100; }

// Reads the five integer items from an open input channel, in file order; a
// VAT rate that is not valid fails as a damaged file.
void loadSettings(int channel);
// Rewrites C:\FK\mwst (line 1 always 3) on channel 1.
void saveSettings();

}  // namespace orv

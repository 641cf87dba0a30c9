#include "flow/settings_file.h"

#include "services/core/control.h"
#include "services/dos/files.h"

namespace orv {
namespace {
Settings current_settings;
}

Settings& settings() { return current_settings; }

void loadSettings(int channel) {
  auto& s = current_settings;
  // Each value is taken as soon as it is read: a failure keeps those before it.
  s.storageDrive = readInteger(channel);
  s.dunningDelayDays = readInteger(channel);
  // A rate below 0 or above 100 % is none the editor takes: the file is damaged.
  const std::int32_t vat_percent = readInteger(channel);
  if (!validVatPercent(vat_percent)) fail("VAT rate in settings damaged");
  s.vatPercent = vat_percent;
  s.carryOverLines = readInteger(channel);
  s.dunningFee = readInteger(channel);
}

void saveSettings() {
  auto& s = current_settings;
  openFile(FileMode::Output, 1, kSettingsPath);
  writeInteger(1, 3);
  writeInteger(1, s.dunningDelayDays);
  writeInteger(1, s.vatPercent);
  writeInteger(1, s.carryOverLines);
  writeInteger(1, s.dunningFee);
  closeFile(1);
}

}  // namespace orv

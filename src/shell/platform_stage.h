#pragma once
// The settings editor's last stage: the currency and e-invoicing kept in the
// platform settings file; and the one offer to convert stored DM amounts when
// EUR becomes the currency (on that stage, or at the first menu of a run whose
// platform settings say EUR).
#include <string>

namespace orv {

// What the start gives the shell: the platform settings file, and the call
// that reads it again and applies its currency and e-invoicing to this run.
struct PlatformAccess {
  std::string conf_path;
  void (*apply)() = nullptr;
};
void setPlatformAccess(const PlatformAccess& access);

void platformStage();

// Asks once at the first main menu of this run, when `due` was set at start
// (EUR chosen by the platform settings) and the data folder has DM amounts
// that no one decided about; marks a folder begun in EUR.
void setEuroOfferDue(bool due);
void offerEuroConversionAtStart();

}  // namespace orv

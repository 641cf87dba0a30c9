#pragma once
// The devices the program runs on, chosen once at start-up.
#include <memory>

#include "services/devices.h"
#include "services/screen_model.h"

namespace orv {

struct Platform {
  ScreenModel screen;
  KeyDevice* keys = nullptr;
  DisplayDevice* display = nullptr;
  SoundDevice* sound = nullptr;
  TimeDevice* time = nullptr;
  PrinterDevice* printer = nullptr;
};

// Inline: the screen is reached through it for every key and every text.
inline Platform& platform() {
  static Platform p;
  return p;
}
inline ScreenModel& screen() { return platform().screen; }

// Shows the current screen model on the display, if it changed.
void present();

}  // namespace orv

#pragma once
// The one factory of the front ends (app/ chooses with it): the devices a
// user sits at, behind the interfaces of services/devices.h.
#include <memory>
#include <string>

#include "services/devices.h"

namespace orv {

// A front end built by makeFrontEnd; it owns its devices. Without devices
// (keys nullptr) when none could be built.
class FrontEnd {
 public:
  FrontEnd();
  ~FrontEnd();
  FrontEnd(FrontEnd&&) noexcept;
  FrontEnd& operator=(FrontEnd&&) noexcept;

  KeyDevice* keys = nullptr;
  DisplayDevice* display = nullptr;
  SoundDevice* sound = nullptr;
  TimeDevice* time = nullptr;

  // Gives the terminal or the window back now, as it was before the program
  // (before a last message on standard error).
  void giveBack();

 private:
  friend FrontEnd makeFrontEnd(const std::string&, std::string, const std::string&, void (*)(const std::string&));
  struct Devices;
  std::unique_ptr<Devices> devices_;
};

// Builds "headless" (playing `script`, the screen written to `screen_file`;
// an interrupt or hang-up ends the program), "window" or "terminal". Where
// no window can be opened (no display, no font) the terminal takes over, and
// `say` is told why in one line. Gives a front end without devices when the
// terminal cannot show the screen.
FrontEnd makeFrontEnd(const std::string& ui, std::string script, const std::string& screen_file,
                      void (*say)(const std::string&));

}  // namespace orv

/*
 * Passes the shared screen to the display, or does nothing without one.
 */
#include "services/platform.h"

namespace orv {

void present() {
  auto& p = platform();
  if (p.display) p.display->show(p.screen);
}

}  // namespace orv

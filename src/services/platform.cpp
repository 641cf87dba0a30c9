#include "services/platform.h"

namespace orv {

Platform& platform() {
  static Platform p;
  return p;
}

void present() {
  auto& p = platform();
  if (p.display) p.display->show(p.screen);
}

}  // namespace orv

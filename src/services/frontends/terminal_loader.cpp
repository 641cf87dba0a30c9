// The terminal front end lives in its module; this is the program's side of it.
#include <cstdio>

#include "services/core/module_loader.h"
#include "services/frontends/terminal_frontend.h"

namespace orv {

std::unique_ptr<TerminalDevices> loadTerminalFrontend() {
  std::string error;
  auto open = reinterpret_cast<OpenTerminalFn>(moduleSymbol(kTerminalModuleName, kTerminalModuleEntry, error));
  if (!open) {
    std::fprintf(stderr, "orvantikus: das Terminal ist nicht ladbar: %s\n", error.c_str());
    return nullptr;
  }
  return std::unique_ptr<TerminalDevices>(open());
}

}  // namespace orv

// The window front end lives in its module; this is the program's side of it.
#include "services/core/module_loader.h"
#include "services/frontends/window_frontend.h"

namespace orv {

std::unique_ptr<WindowFrontend> makeWindowFrontend(std::string& why_not) {
  std::string error;
  auto open = reinterpret_cast<OpenWindowFn>(moduleSymbol(kWindowModuleName, kWindowModuleEntry, error));
  if (!open) {
    why_not = "das Fenster ist nicht ladbar: " + error;
    return nullptr;
  }
  return std::unique_ptr<WindowFrontend>(open(&why_not));
}

void showWindowRefusal(const std::string& message) {
  std::string error;
  auto show = reinterpret_cast<ShowRefusalFn>(moduleSymbol(kWindowModuleName, kWindowRefusalEntry, error));
  if (show) show(message.c_str());
}

}  // namespace orv

// Whole key scripts against a fresh installation: the program must never
// crash or hang, whatever is typed.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/subsystems.h"
#include "flow/main_menu.h"
#include "services/clock.h"
#include "services/control.h"
#include "services/drives.h"
#include "services/files.h"
#include "services/frontends/headless.h"
#include "services/keyboard.h"
#include "services/platform.h"
#include "services/printer.h"
#include "services/printers/printers.h"
#include "services/system.h"
#include "shell/install.h"

namespace {

orv::InputEvent key(std::uint8_t ch, std::uint8_t scan = 0) {
  return orv::InputEvent{orv::InputEvent::Kind::Key, ch, scan, 0, 0};
}

// Bytes to keys: printable ones as typed, a few control bytes as the keys
// without a character, the rest folded onto the keys the menus use.
std::vector<orv::ScriptItem> keysFrom(const std::uint8_t* data, std::size_t size) {
  std::vector<orv::ScriptItem> items;
  for (std::size_t i = 0; i < size && items.size() < 400; ++i) {
    std::uint8_t b = data[i];
    orv::ScriptItem it;
    switch (b) {
      case 0: it.event = key(13); break;
      case 1: it.event = key(27); break;
      case 2: it.event = key(0, orv::kScanLeft); break;
      case 3: it.event = key(0, orv::kScanRight); break;
      case 4: it.event = key(8); break;
      case 5: it.event = key(9); break;
      case 6: it.event = key(0, orv::kScanDown); break;
      case 7: it.event = key(0, orv::kScanUp); break;
      case 8: it.kind = orv::ScriptItem::Kind::Wait, it.count = 3; break;
      case 9: it.kind = orv::ScriptItem::Kind::Printer, it.printer = orv::PrinterState::Offline; break;
      case 10: it.kind = orv::ScriptItem::Kind::Printer, it.printer = orv::PrinterState::Ready; break;
      case 11: it.event = key(0, orv::kScanDel); break;
      case 12: it.event = key(0, orv::kScanIns); break;
      default: it.event = key(b >= 32 ? b : static_cast<std::uint8_t>('0' + b % 10)); break;
    }
    items.push_back(it);
  }
  return items;
}

std::string makeRoot() {
  static std::string root = [] {
    char tmpl[] = "/dev/shm/orv-fuzz-XXXXXX";
    return std::string(::mkdtemp(tmpl));
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  std::string root = makeRoot();
  std::error_code ec;
  fs::remove_all(root + "/C", ec);
  fs::create_directories(root + "/C/FK");
  orv::installData(root + "/C/FK");

  orv::HeadlessFrontend front(keysFrom(data, size), "");
  std::string error;
  auto printer = orv::makePrinter("file:" + root + "/printer.prn", error);
  auto& p = orv::platform();
  p.screen = orv::ScreenModel{};
  p.keys = &front;
  p.display = &front;
  p.sound = &front;
  p.time = &front;
  p.printer = printer.get();
  orv::setDriveFolder(3, root + "/C");
  orv::setCurrentDrive(3);
  orv::CivilTime start{1995, 7, 14, 9, 0, 0};
  orv::initClock("", &start);
  orv::closeAllChannels(true);
  orv::resetKeyboardState();
  orv::setSimulatedPrinterState(orv::PrinterState::Ready);
  orv::resetAllSubsystems();
  orv::setRestartHooks(orv::resetAllSubsystems, orv::programStart);
  orv::runTopLevel(orv::programStart, orv::globalErrorAlert, orv::enterMainMenu);
  fs::remove(root + "/printer.prn", ec);
  p.keys = nullptr;
  p.display = nullptr;
  p.sound = nullptr;
  p.time = nullptr;
  p.printer = nullptr;
  return 0;
}

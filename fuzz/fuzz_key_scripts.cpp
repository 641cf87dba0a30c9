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
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/dos/drives.h"
#include "services/dos/files.h"
#include "services/frontends/headless.h"
#include "services/platform.h"
#include "services/print/printer.h"
#include "services/printers/printers.h"
#include "services/screen/keyboard.h"
#include "services/session/system.h"
#include "services/text/cp437.h"
#include "shell/install.h"

namespace {

// Bytes to a key script: printable ones as typed, a few control bytes as the
// keys without a character, the rest folded onto the keys the menus use.
std::string keysFrom(const std::uint8_t* data, std::size_t size) {
  // The index is the input byte itself, so the 13 entries must match the test for b < 13 below.
  static const char* const kTokens[] = {"{RET}",           "{ESC}",  "{LEFT}", "{RIGHT}",  "{BS}",
                                        "{TAB}",           "{DOWN}", "{UP}",   "{WAIT 3}", "{PRINTER OFFLINE}",
                                        "{PRINTER READY}", "{DEL}",  "{INS}"};
  std::string script;
  for (std::size_t i = 0; i < size && i < 400; ++i) {
    // Byte 0 gives {RET} and 12 gives {INS}; 13 gives the digit 3, as 13 % 10 is 3; an A stays an
    // A. A brace is doubled because a single one opens a key name.
    const std::uint8_t b = data[i];
    if (b < 13)
      script += kTokens[b];
    else if (b == '{')
      script += "{{";
    else
      script += orv::cp437ToUtf8(std::string(1, static_cast<char>(b >= 32 ? b : '0' + b % 10)));
  }
  return script;
}

std::string makeRoot() {
  // One folder for the whole process; each input rebuilds only the drive inside it.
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
  // Files left by the previous input would change what the same keys do, so the drive is emptied
  // and installed again.
  fs::remove_all(root + "/C", ec);
  fs::create_directories(root + "/C/FK");
  orv::installData(root + "/C/FK");

  // Lives on this function's stack while the platform holds plain pointers to it, hence the
  // resetting at the end.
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
  // A fixed start time, so that an input which fails does so again when it is repeated.
  orv::CivilTime start{1995, 7, 14, 9, 0, 0};
  orv::initClock("", &start);
  // Channels, keyboard and subsystems are process-wide and outlive a call, so they are reset
  // before the program starts.
  orv::closeAllChannels(true);
  orv::resetKeyboardState();
  orv::setSimulatedPrinterState(orv::PrinterState::Ready);
  orv::resetAllSubsystems();
  orv::setRestartHooks(orv::resetAllSubsystems, orv::programStart);
  orv::runTopLevel(orv::programStart, orv::globalErrorAlert, orv::enterMainMenu);
  fs::remove(root + "/printer.prn", ec);
  // The front end and the printer are destroyed on return, so the platform must not keep their
  // addresses.
  p.keys = nullptr;
  p.display = nullptr;
  p.sound = nullptr;
  p.time = nullptr;
  p.printer = nullptr;
  return 0;
}

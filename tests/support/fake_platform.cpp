/*
 * Lets tests run the program's own code in their process, with one object standing in for
 * keyboard, sound, clock and printer. The constructor puts that object into the global platform()
 * and resets drives, clock, channels and keyboard state, so each test starts alike. Flows then
 * take their input from the key queue, and an empty queue throws KeysExhausted, which is how
 * deepestStack and runFlow get control back.
 */
#include "support/fake_platform.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/subsystems.h"
#include "flow/main_menu.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/dos/drives.h"
#include "services/dos/files.h"
#include "services/frontends/headless.h"
#include "services/platform.h"
#include "services/screen/keyboard.h"
#include "services/session/system.h"

namespace fs = std::filesystem;

namespace orv::test {

FakePlatform::FakePlatform() {
  char tmpl[] = "/tmp/orv-unit-XXXXXX";
  root_ = ::mkdtemp(tmpl);
  fs::create_directories(root_ + "/C/FK");
  auto& p = platform();
  p.screen = ScreenModel{};
  p.keys = this;
  p.sound = this;
  p.time = this;
  p.printer = this;
  p.display = nullptr;
  setDriveFolder(3, root_ + "/C");
  setDriveFolder(1, "");
  setDriveFolder(2, "");
  setCurrentDrive(3);
  CivilTime start{1995, 7, 14, 9, 5, 30};
  initClock("", &start);
  closeAllChannels(true);
  resetKeyboardState();
  setInsertToggle(false);
}

// Clears the global device pointers without checking who set them, so two of these objects must
// not overlap. Channels are closed before their folder is deleted.
FakePlatform::~FakePlatform() {
  closeAllChannels(true);
  auto& p = platform();
  p.keys = nullptr;
  p.sound = nullptr;
  p.time = nullptr;
  p.printer = nullptr;
  std::error_code ec;
  fs::remove_all(root_, ec);
}

// A script that does not parse throws before anything is queued. Items other than keys and clicks
// are dropped, and repeated calls append.
void FakePlatform::type(const std::string& script) {
  std::vector<ScriptItem> items;
  std::string error;
  if (!parseKeyScript(script, items, error)) throw std::runtime_error(error);
  for (auto& it : items)
    if (it.kind == ScriptItem::Kind::Key || it.kind == ScriptItem::Kind::Click) keys.push_back(it.event);
}

void FakePlatform::click(int col, int row) { keys.push_back(InputEvent{InputEvent::Kind::Click, 0, 0, col, row}); }

std::optional<InputEvent> FakePlatform::request(KeyWait) {
  if (keys.empty()) throw KeysExhausted{};
  InputEvent e = keys.front();
  keys.pop_front();
  return e;
}

void FakePlatform::writeHost(const std::string& name, const std::string& bytes) const {
  std::ofstream out(fk() + "/" + name, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string FakePlatform::readHost(const std::string& name) const {
  std::ifstream in(fk() + "/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::size_t deepestStack(FakePlatform& fp, const std::string& keys) {
  fp.keys.clear();
  fp.type(keys);
  // These hooks stay set after the return, so a later runFlow in the same process can meet a
  // restart as a transfer to programStart instead of ProgramEnd.
  setRestartHooks(resetAllSubsystems, programStart);
  resetStackDepth();
  try {
    runTopLevel(programStart, globalErrorAlert, enterMainMenu);
  } catch (const KeysExhausted&) {
  }
  return maxStackDepth();
}

// Each Transfer unwinds the entry that threw it, and the loop calls the next one from here. If
// first transfers to A and A to mainMenu, passed holds A and mainMenu, and mainMenu itself is not
// run. The limit of 50 stops flows that circle without asking for a key.
FlowRun runFlow(Entry first) {
  FlowRun run;
  Entry next = first;
  for (int k = 0; k < 50; ++k) {
    try {
      next();
      return run;
    } catch (const Transfer& t) {
      run.passed.push_back(t.next);
      if (t.next == mainMenu || t.next == programStart) {
        run.end = t.next == mainMenu ? FlowEnd::MainMenu : FlowEnd::Restart;  // restart hooks set here
        return run;
      }
      next = t.next;
    } catch (const ProgramEnd&) {
      run.end = FlowEnd::Restart;  // no restart hooks in this process: the restart ends
      return run;
    } catch (const KeysExhausted&) {
      run.end = FlowEnd::KeysRanOut;
      return run;
    } catch (const Failure&) {
      run.end = FlowEnd::Failure;
      return run;
    }
  }
  return run;
}

std::string repeatText(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace orv::test

/*
 * Turns the command line into a running program and gives its exit status. runProgram settles the
 * data folder first, then the printer, then the user interface, then the clock, and only then
 * enters the top-level loop, because the screens reach all of these through the shared platform()
 * object. That object holds plain pointers, while runProgram's local variables own the printer and
 * the front ends. Status 2 stands for bad options, settings, printers or scripts, and 1 for data
 * that cannot be created or an internal error.
 */
#include "shell/startup.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "services/atomic_file.h"
#include "services/clock.h"
#include "services/control.h"
#include "services/drives.h"
#include "services/headless.h"
#include "services/platform.h"
#include "services/printer.h"
#include "services/system.h"
#include "services/real_time.h"
#include "services/terminal_frontend.h"
#include "services/window_frontend.h"
#include "shell/first_start.h"
#include "shell/install.h"
#include "shell/main_menu.h"
#include "shell/options.h"

namespace orv {
namespace {

// Makes each folder on the way down: "/a/b" gives "/a/" and then "/a/b/". The result of mkdir is
// not looked at, since an existing folder is the usual case; a real failure shows when a file is
// written there.
void makeFolders(const std::string& path) {
  std::string cur;
  std::stringstream ss(path);
  std::string part;
  if (!path.empty() && path[0] == '/') cur = "/";
  while (std::getline(ss, part, '/')) {
    if (part.empty()) continue;
    cur += part + "/";
    ::mkdir(cur.c_str(), 0755);
  }
}

// Works on the text alone: "/data/C/" gives "/data", "/C" gives "/", and "C" gives ".". Trailing
// slashes go first, or the folder would come out as its own parent.
std::string parentOf(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  auto pos = d.rfind('/');
  if (pos == std::string::npos) return ".";
  return pos == 0 ? "/" : d.substr(0, pos);
}

// "-" reads standard input to its end, so the whole script is there before the program starts.
bool readScript(const std::string& path, std::string& out) {
  if (path == "-") {
    std::stringstream ss;
    ss << std::cin.rdbuf();
    out = ss.str();
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// _exit may be called from a signal handler, whereas exit would run destructors and flush streams
// there.
extern "C" void endOnSignal(int) { _exit(0); }

constexpr const char* kPlatformConfName = "platform.conf";

// Reads `key = value` from the platform settings file ("" when the file or the
// key is missing). Lines starting with "#" are comments. Gives false for a
// line that is neither.
bool readPlatformSetting(const std::string& path, const std::string& key, std::string& value,
                         std::string& error) {
  // A file that cannot be opened yields no lines, so the result is true and value keeps what the
  // caller put in it.
  std::ifstream in(path);
  std::string line;
  // Comments and blank lines count too, so n in the message is the line as an editor shows it.
  for (int n = 1; std::getline(in, line); ++n) {
    auto trim = [](std::string s) {
      auto b = s.find_first_not_of(" \t\r");
      auto e = s.find_last_not_of(" \t\r");
      return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    std::string t = trim(line);
    if (t.empty() || t[0] == '#') continue;
    auto eq = t.find('=');
    if (eq == std::string::npos) {
      error = path + ":" + std::to_string(n) + ": erwartet wird: name = wert";
      return false;
    }
    // Only the first "=" splits, so a value may contain more of them. The last line with the key
    // wins.
    if (trim(t.substr(0, eq)) == key) value = trim(t.substr(eq + 1));
  }
  return true;
}

}  // namespace

int runProgram(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parseOptions(argc, argv, o, error)) {
    std::cerr << "orvantikus: " << error << "\n" << usageText();
    return 2;
  }
  if (o.help) {
    std::cout << helpText();
    return 0;
  }
  if (o.version) {
    std::cout << "ORVANTIKUS PC 3.0\n";
    return 0;
  }
  std::string home = dataHome();
  if (o.drive_c.empty()) o.drive_c = home + "/C";
  if (o.install) {
    // installData writes into this folder and does not create it.
    makeFolders(o.drive_c + "/FK");
    try {
      // The lines are printed only after every file has been made; a Failure midway prints none of
      // them, though the files already made stay.
      for (auto& line : installData(o.drive_c + "/FK")) std::cout << line << "\n";
    } catch (const Failure& f) {
      std::cerr << "orvantikus: Installation fehlgeschlagen: " << f.what() << "\n";
      return 1;
    }
    return 0;
  }

  if (!installOnFirstStart(o.drive_c, error)) {
    std::cerr << "orvantikus: Die Daten lassen sich nicht anlegen: " << error << "\n";
    return 1;
  }
  // Only a warning: the program starts all the same.
  if (auto hint = faultyInstallationHint(o.drive_c + "/FK", faultyInstallationFiles(o.drive_c + "/FK"));
      !hint.empty())
    std::cerr << hint << "\n";

  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
  // Drives count from A = 1, so C is 3, the number runEnterMainMenu selects.
  setDriveFolder(3, o.drive_c);
  setDriveFolder(1, o.drive_a);
  setDriveFolder(2, o.drive_b);
  removeStaleTemporaries(o.drive_c + "/FK");

  std::string ui = o.ui;
  // Both input and output must be a terminal; a pipe on either side selects the headless mode.
  if (ui.empty()) ui = ::isatty(0) && ::isatty(1) ? "terminal" : "headless";
#ifndef ORV_HAVE_WINDOW
  if (ui == "window") {
    std::cerr << "orvantikus: --ui window ist in diesem Build nicht vorhanden; Terminal wird benutzt.\n";
    ui = "terminal";
  }
#endif

  // The printer: the command line, else the platform settings beside the
  // drive folders, else the PDF job folder.
  std::string conf = parentOf(o.drive_c) + "/" + kPlatformConfName;
  std::string printer_spec = o.printer;
  // The settings file is read for the printer only when the command line names none, so a bad line
  // there does not stop a start with a printer given.
  if (printer_spec.empty() && !readPlatformSetting(conf, "printer", printer_spec, error)) {
    std::cerr << "orvantikus: " << error << "\n";
    return 2;
  }
  for (const auto& line : unknownPlatformKeys(conf)) std::cerr << "orvantikus: " << line << "\n";
  // pdf: and dir: without a folder mean the print-job folder.
  if (printer_spec.empty()) printer_spec = "pdf:";
  // With the home folder /data, "pdf:" becomes "pdf:/data/print". A specification that names its
  // own folder stays as it is.
  if (printer_spec == "pdf:" || printer_spec == "dir:") {
    printer_spec += home + "/print";
    makeFolders(home + "/print");
  }
  auto printer = makePrinter(printer_spec, error);
  if (!printer) {
    std::cerr << "orvantikus: " << error << "\n";
    return 2;
  }

  // At most one of the three is filled. They live until runProgram returns, longer than the loop
  // that uses them through platform().
  std::unique_ptr<HeadlessFrontend> headless;
  std::unique_ptr<TerminalFrontend> terminal;
  std::unique_ptr<WindowFrontend> window;
  auto& p = platform();
  if (ui == "headless") {
    std::string text;
    std::vector<ScriptItem> script;
    // Without a script name the keys come from standard input.
    if (!readScript(o.keys.empty() ? "-" : o.keys, text)) {
      std::cerr << "orvantikus: Tastenskript nicht lesbar: " << o.keys << "\n";
      return 2;
    }
    if (!parseKeyScript(text, script, error)) {
      std::cerr << "orvantikus: " << error << "\n";
      return 2;
    }
    headless = std::make_unique<HeadlessFrontend>(std::move(script), o.screen);
    p.keys = headless.get();
    p.display = headless.get();
    p.sound = headless.get();
    p.time = headless.get();
    ::signal(SIGINT, endOnSignal);
    ::signal(SIGTERM, endOnSignal);
    ::signal(SIGHUP, endOnSignal);
  } else if (ui == "window") {
#ifdef ORV_HAVE_WINDOW
    // Without a display or a font the terminal takes over, as where no window is built.
    std::string why_not;
    window = makeWindowFrontend(why_not);
    if (!window) std::cerr << "orvantikus: " << why_not << "; Terminal wird benutzt.\n";
#endif
  }
  // Tests the object, not ui: when no window could be made, ui is still "window" and the next
  // branch takes the terminal.
  if (window) {
    p.keys = window.get();
    p.display = window.get();
    p.sound = window.get();
    p.time = &realTime();
  } else if (ui != "headless") {
    terminal = makeTerminalFrontend();
    // A terminal of a kind that cannot show the screen is a usage error.
    if (!terminal) return ::isatty(0) && ::isatty(1) ? 2 : 1;
    p.keys = terminal.get();
    p.display = terminal.get();
    p.sound = terminal.get();
    p.time = &realTime();
  }
  p.printer = printer.get();
  takeJobAuthorFromLetterhead(o.drive_c + "/FK");

  CivilTime start;
  bool have_start = o.date || o.time;
  if (have_start) {
    // A missing half comes from the host clock.
    initClock("", nullptr);
    // With only a date given, the time of day stays that of the host: 14.07.1995 at 10:30 on the
    // host starts at 14.07.1995, 10:30.
    start = clockNow();
    if (o.date) start.day = o.date->day, start.month = o.date->month, start.year = o.date->year;
    if (o.time) start.hour = o.time->hour, start.minute = o.time->minute, start.second = o.time->second;
  }
  // The offset file lies beside the drive C folder, as platform.conf does. Without a given start
  // the pointer is null.
  initClock(parentOf(o.drive_c) + "/date-offset", have_start ? &start : nullptr);

  setRestartHooks(resetAllSubsystems, programStart);
  int status = 1;
  try {
    status = runTopLevel(programStart, globalErrorAlert, enterMainMenu);
  } catch (const std::exception& e) {
    // The front ends are destroyed before the message is written, so that it does not land on a
    // screen they still hold.
    terminal.reset();
    window.reset();
    std::cerr << "orvantikus: interner Fehler: " << e.what() << "\n";
    return 1;
  }
  // Must come before the pointers are cleared, while the last print job still has its printer.
  printerEndJob();
  p.keys = nullptr;
  p.display = nullptr;
  p.sound = nullptr;
  p.time = nullptr;
  p.printer = nullptr;
  return status;
}

}  // namespace orv

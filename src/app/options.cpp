#include "app/options.h"

#include <cstdio>
#include <cstdlib>

#include "services/currency.h"

namespace orv {

std::string dataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg) return std::string(xdg) + "/orvantikus";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/orvantikus";
}

std::string usageText() {
  return "Aufruf: orvantikus [--drive-c DIR] [--drive-a DIR] [--drive-b DIR]\n"
         "                  [--ui terminal|window|headless] [--printer SPEC]\n"
         "                  [--currency DM|EUR] [--einvoice DIR|off]\n"
         "                  [--keys FILE] [--screen FILE] [--date TT.MM.JJJJ] [--time HH:MM:SS]\n"
         "                  [--install] [--help] [--version] [--verify-journal DIR]\n"
         "  --printer pdf:DIR | lp | lp:QUEUE | dir:DIR | file:PATH\n";
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return error = a + " braucht einen Wert", false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--drive-c") {
      if (!value(o.drive_c)) return false;
    } else if (a == "--drive-a") {
      if (!value(o.drive_a)) return false;
    } else if (a == "--drive-b") {
      if (!value(o.drive_b)) return false;
    } else if (a == "--ui") {
      if (!value(o.ui)) return false;
      if (o.ui != "terminal" && o.ui != "headless" && o.ui != "window")
        return error = "--ui: terminal, window oder headless", false;
    } else if (a == "--printer") {
      if (!value(o.printer)) return false;
    } else if (a == "--currency") {
      if (!value(o.currency)) return false;
      Currency c;
      if (!parseCurrency(o.currency, c)) return error = "--currency: DM oder EUR erwartet", false;
    } else if (a == "--einvoice") {
      if (!value(o.einvoice)) return false;
      if (o.einvoice.empty()) return error = "--einvoice braucht einen Ordner oder off", false;
    } else if (a == "--keys") {
      if (!value(o.keys)) return false;
    } else if (a == "--screen") {
      if (!value(o.screen)) return false;
    } else if (a == "--date") {
      if (!value(v)) return false;
      CivilTime t;
      int n = 0;
      if (std::sscanf(v.c_str(), "%2d.%2d.%4d%n", &t.day, &t.month, &t.year, &n) != 3 ||
          n != static_cast<int>(v.size()) || !validDate(t.year, t.month, t.day))
        return error = "--date: TT.MM.JJJJ erwartet", false;
      o.date = t;
    } else if (a == "--time") {
      if (!value(v)) return false;
      CivilTime t;
      int n = 0;
      if (std::sscanf(v.c_str(), "%2d:%2d:%2d%n", &t.hour, &t.minute, &t.second, &n) != 3 ||
          n != static_cast<int>(v.size()) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
          t.minute > 59 || t.second < 0 || t.second > 59)
        return error = "--time: HH:MM:SS erwartet", false;
      o.time = t;
    } else if (a == "--install") {
      o.install = true;
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--verify-journal") {
      if (!value(o.verify_journal)) return false;
      if (o.verify_journal.empty()) return error = "--verify-journal braucht einen Ordner", false;
    } else {
      return error = "unbekannte Option: " + a, false;
    }
  }
  return true;
}

}  // namespace orv

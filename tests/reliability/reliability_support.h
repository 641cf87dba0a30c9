#pragma once
// Shared pieces of the reliability tests: a well-filled installation, key
// scripts that walk into every menu function, a runner that can put a command
// (strace, a private mount namespace) in front of the program, the files of
// the data folder as a value, and the checks that every file is whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dunning/dunning_test_data.h"
#include "support/e2e.h"

namespace orv::test::rel {

namespace fs = std::filesystem;

// ---- Files of the data folder ----

// Name on disk -> bytes, every plain file of a folder (temporaries included).
using Files = std::map<std::string, std::string>;

inline std::string slurpFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void spitFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline Files filesIn(const std::string& dir) {
  Files out;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().filename() != ".fill") out[e.path().filename()] = slurpFile(e.path());
  return out;
}

// The temporary under which a file is written before it takes its name.
inline std::string temporaryPath(const std::string& path) {
  const fs::path p(path);
  return (p.parent_path() / ("." + p.filename().string() + ".orv-tmp")).string();
}

inline std::string fkDir(const E2E& e) { return e.root() + "/C/FK"; }

inline bool isTemporary(const std::string& name) {
  const std::string suffix = ".orv-tmp";
  return name.size() > suffix.size() && name[0] == '.' &&
         name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Record length of a random file of the data folder; 0 for the text files
// that are always rewritten whole.
inline int recordLength(const std::string& name) {
  if (name == "KARTEI.RDM") return 146;
  if (name == "INTER.RDM") return 69;
  if (name == "BRTEX.RDM") return 60;
  if (name == "MAHN.RDM") return 31;
  if (name == "BRIEF.RDM") return 110;
  if (name.size() > 4 && name.substr(name.size() - 4) == ".RDX") return 69;
  return 0;
}

inline std::string describe(const std::optional<std::string>& bytes) {
  if (!bytes) return "(missing)";
  std::string out = std::to_string(bytes->size()) + " bytes: ";
  for (std::size_t i = 0; i < std::min<std::size_t>(bytes->size(), 80); ++i) {
    unsigned char c = static_cast<unsigned char>((*bytes)[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02x", c);
      out += b;
    }
  }
  return out;
}

inline std::vector<std::string> temporariesIn(const Files& files) {
  std::vector<std::string> out;
  for (auto& [n, _] : files)
    if (isTemporary(n)) out.push_back(n);
  return out;
}

inline std::optional<std::string> lookup(const Files& f, const std::string& name) {
  auto it = f.find(name);
  if (it == f.end()) return std::nullopt;
  return it->second;
}

// ---- A well-filled installation ----

inline std::string lineBytes(const std::string& pos, const std::string& desc, const std::string& amount) {
  return padTo(pos, 10) + padTo(desc, 50) + padTo(amount, 9, true);
}

// Two customers, two open invoices, a document in the working file, a saved
// invoice and an earlier letter.
inline Files richInstallation() {
  Files f;
  f["MWST"] = "3\r\n14\r\n19\r\n27\r\n5\r\n";
  f["BRIEF.RDM"] = std::string(110, ' ') + padTo("Ihre Firma", 20) + padTo("Inhaber", 20) + padTo("Weg 1", 20, true) +
                   padTo("12345 Ort", 30, true) + padTo("Tel. 1234", 20, true);
  f["NUM"] = "41\r\n7\r\n";
  f["ADN"] = "2\r\n";
  f["KARTEI.RDM"] = customerFile({customerBytes("Herrn", "Karl Meier", "Hauptstr. 1", "12345 Berlin"),
                                  customerBytes("Frau", "Erika Maus", "Ring 2", "54321 Bonn")});
  f["INTER.RDM"] = std::string(69, ' ') + lineBytes("1", "Fliesen", "23.80") + lineBytes("2", "Kleber", "10.00") +
                   lineBytes("----------", "", "0.00");
  f["R_ZZ.RDX"] = std::string(69, ' ') + lineBytes("1", "Olt Zoh", "50.00") + lineBytes("----------", "", "0.00");
  f["BRTEX.RDM"] = std::string(60, ' ') + padTo("Alter Brief", 60) + padTo("-", 60);
  // Both slots taken: a new invoice is appended and raises the slot counter.
  f["MAHN.RDM"] =
      dunningFile({slotBytes("01.03.1995", 40, "119.00", 1, 0), slotBytes("02.04.1995", 41, "59.50", 2, 1)});
  f["MDN"] = "2\r\n";
  return f;
}

inline void writeFiles(const E2E& e, const Files& files) {
  std::error_code ec;
  for (auto& entry : fs::directory_iterator(fkDir(e), ec)) fs::remove(entry.path());
  for (auto& [name, bytes] : files) spitFile(fkDir(e) + "/" + name, bytes);
}

// ---- The menu functions, walked by key scripts ----
//
// Typed texts use only letters that are no menu key (C G H J N O P S T U V W
// X Y Z): after a failure the rest of a script meets the error alert and then
// the menu, where it must not start another function.

struct ProgramRun;

struct Flow {
  const char* name;
  std::string keys;
  std::vector<std::string> reads;                           // data files it reads, crossed with their damages
  std::vector<std::string> writes;                          // files it may write, create or remove
  bool (*done)(const Files& after, const ProgramRun& run);  // it reached its end
};

struct ProgramRun {
  int status = -1;
  std::string screen;   // the screen file, UTF-8
  std::string printer;  // printer bytes (file: printer)
  std::string err;
};

inline bool contains(const std::string& hay, const std::string& needle) {
  return hay.find(needle) != std::string::npos;
}

const std::string kLine = "1{RET}Hotz{RET}2{RET}1{RET}10{RET} ";
const std::string kTotalsLine = "Gesamtbetrag";

inline const std::vector<Flow>& flows() {
  static const std::vector<Flow> all = {
      {"invoice",
       // customer 1, PLUS 1, one line, print with the letterhead, no partial
       // payments, no Skonto note, saved as R_X1
       "r1{RET}{RET}" + kLine + "-{RET}2{RIGHT}{RET}{RET}{RIGHT}{RET}{RIGHT}{RET}{RIGHT}{RET}X1{RET}",
       {"MWST", "ADN", "KARTEI.RDM", "NUM", "INTER.RDM", "BRIEF.RDM", "MDN", "MAHN.RDM"},
       {"NUM", "INTER.RDM", "KARTEI.RDM", "MAHN.RDM", "MDN", "R_X1.RDX"},
       [](const Files& after, const ProgramRun& r) {
         return contains(r.printer, kTotalsLine) && after.count("R_X1.RDX") > 0;
       }},
      {"invoice_over",
       // the same, saved over R_ZZ: Überschreiben, Überschr.
       "r1{RET}{RET}" + kLine + "-{RET}2{RIGHT}{RET}{RET}{RIGHT}{RET}{RIGHT}{RET}{RIGHT}{RET}ZZ{RET}{RIGHT}{RET}{RET}",
       {},  // reads what the invoice reads
       {"NUM", "INTER.RDM", "KARTEI.RDM", "MAHN.RDM", "MDN", "R_ZZ.RDX"},
       [](const Files& after, const ProgramRun& r) {
         auto z = lookup(after, "R_ZZ.RDX");
         return contains(r.printer, kTotalsLine) && z && contains(*z, "Hotz");
       }},
      {"reprint",
       // load R_ZZ, print it as an invoice for customer 1, save the copy as R_X2
       "l{TAB}{DOWN}{RET}11{RIGHT}{RET}1{RET}{RET}{RIGHT}{RET}{RET}{RIGHT}{RET}{RIGHT}{RET}{RIGHT}{RET}X2{"
       "RET}",
       {"R_ZZ.RDX"},  // the rest as the invoice
       {"NUM", "KARTEI.RDM", "MAHN.RDM", "MDN", "R_X2.RDX"},
       [](const Files& after, const ProgramRun& r) {
         return contains(r.printer, kTotalsLine) && after.count("R_X2.RDX") > 0;
       }},
      {"offer",
       // customer 1, PLUS 1, one line, printed as an offer with the letterhead, not saved
       "a1{RET}{RET}" + kLine + "-{RET}2{RET}{RIGHT}{RET}{RIGHT}{RET}{RET}",
       {"MWST", "ADN", "KARTEI.RDM", "NUM", "INTER.RDM", "BRIEF.RDM"},
       {"NUM", "INTER.RDM", "KARTEI.RDM"},
       [](const Files&, const ProgramRun& r) { return contains(r.printer, kTotalsLine); }},
      {"letter",
       // customer 1, one line, "-", DRUCKEN, letterhead, RETURN
       "b1{RET}Hotz{RET} -{RET} {RET}{RIGHT}{RET}{RET}",
       {"MWST", "ADN", "KARTEI.RDM", "BRTEX.RDM", "BRIEF.RDM"},
       {"BRTEX.RDM"},
       [](const Files&, const ProgramRun& r) { return contains(r.printer, "Hotz"); }},
      {"addresses",
       // show the file from customer 1, then a new address, then Beenden
       "d31{RET} 02Hn{RET}Otto Zwo{RET}Tov 3{RET}12345 Sot{RET}10",
       {"MWST", "ADN", "KARTEI.RDM"},
       {"KARTEI.RDM", "ADN"},
       [](const Files& after, const ProgramRun&) {
         auto k = lookup(after, "KARTEI.RDM");
         return k && contains(*k, "Otto Zwo");
       }},
      {"dunning",
       // list all, remind slot 1 with the letterhead, list again, acquit slot 1, end
       "m{RIGHT}{RET}{RET}21{RET}{RIGHT}{RET}{RIGHT}{RET}{RET}51{RET}0",
       {"MWST", "MDN", "MAHN.RDM", "KARTEI.RDM", "BRIEF.RDM"},
       {"MAHN.RDM", "KARTEI.RDM"},
       [](const Files& after, const ProgramRun&) {
         auto m = lookup(after, "MAHN.RDM");
         return m && m->size() >= 62 && m->compare(31, 10, "--.--.----") == 0;
       }},
      {"settings",
       // new settings, then a new letterhead
       "e1{RET}7.5{RET}16{RET}30{RET}25{RET}{RET}1{RET}Cox{RET}Gut{RET}Ntz 2{RET}12345 Otz{RET}Tox 12{RET}",
       {"MWST", "BRIEF.RDM"},
       {"MWST", "BRIEF.RDM"},
       [](const Files& after, const ProgramRun&) {
         auto b = lookup(after, "BRIEF.RDM");
         return b && contains(*b, "Tox 12");
       }},
      {"load",
       // choose the saved invoice from the list, browse it, ENDE
       "l{TAB}{DOWN}{RET}11{RET}",
       {"MWST", "R_ZZ.RDX"},
       {},
       [](const Files&, const ProgramRun& r) { return contains(r.screen, "Olt Zoh"); }},
      {"delete",
       // delete the saved invoice, then X back to the menu
       "kr_zz{RET}x{RET}",
       {"MWST", "R_ZZ.RDX"},
       {"R_ZZ.RDX"},
       [](const Files& after, const ProgramRun&) { return after.count("R_ZZ.RDX") == 0; }},
  };
  return all;
}

inline const Flow& flowNamed(const std::string& name) {
  for (auto& f : flows())
    if (name == f.name) return f;
  std::abort();
}

// A snapshot in front of every key that can answer an alert, so that every
// alert the program shows is on record.
inline std::string withAlertSnapshots(const std::string& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == '{') {
      auto close = keys.find('}', i);
      std::string token = keys.substr(i, close - i + 1);
      if (token == "{RET}" || token == "{ESC}" || token == "{LEFT}" || token == "{RIGHT}") out += "{SNAP}";
      out += token;
      i = close;
    } else {
      out += keys[i];
    }
  }
  return out;
}

// ---- What the user saw ----

const char* const kGlobalAlert = "ORVANTIKUS PC Programmfehler:";
// The alerts that functions with a failure handler of their own show.
inline const std::vector<std::string>& ownAlerts() {
  static const std::vector<std::string> texts = {
      "F e h l e r",
      "Ende Ihrer Kundenkartei erreicht!",
      "Mahndatenzeile existiert nicht!",
      "Adresse nicht vorhanden!",
      "Dateiende erreicht!",
      "Ihr Drucker ist nicht betriebsbereit",
      "kein offener Posten gespeichert!",
  };
  return texts;
}

inline bool sawGlobalAlert(const ProgramRun& r) { return contains(r.screen, kGlobalAlert); }
inline bool sawAnyAlert(const ProgramRun& r) {
  if (sawGlobalAlert(r)) return true;
  for (auto& t : ownAlerts())
    if (contains(r.screen, t)) return true;
  return false;
}

// ---- Running the program ----

struct RunOptions {
  std::vector<std::string> prefix;  // a command put in front of the program
  std::string printer;              // printer spec; default file: in the root
  int timeout_s = 60;
};

inline std::vector<std::string> programArgs(const E2E& e, const std::string& printer_spec) {
  const std::string root = e.root();
  return {ORV_BINARY,
          "--ui",
          "headless",
          "--drive-c",
          root + "/C",
          "--keys",
          root + "/keys.txt",
          "--screen",
          root + "/screen.txt",
          "--printer",
          printer_spec.empty() ? "file:" + root + "/printer.prn" : printer_spec,
          "--date",
          "14.07.1995",
          "--time",
          "09:00:00"};
}

inline pid_t spawn(const std::vector<std::string>& args, const std::string& err_file) {
  const bool traced = std::find(args.begin(), args.end(), "strace") != args.end();
  pid_t pid = ::fork();
  if (pid == 0) {
    if (traced) {
      // LeakSanitizer cannot work under ptrace (sanitizer builds only).
      const char* old = std::getenv("ASAN_OPTIONS");
      const std::string opts = std::string(old ? old : "") + (old && *old ? ":" : "") + "detect_leaks=0";
      ::setenv("ASAN_OPTIONS", opts.c_str(), 1);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open("/dev/null", O_WRONLY);
    int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

inline int waitStatus(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

inline void prepareRun(const E2E& e, const std::string& keys) {
  spitFile(e.root() + "/keys.txt", keys);
  fs::remove(e.root() + "/screen.txt");
  fs::remove(e.root() + "/printer.prn");
}

inline ProgramRun collect(const E2E& e, int status) {
  ProgramRun r;
  r.status = status;
  r.screen = slurpFile(e.root() + "/screen.txt");
  r.printer = slurpFile(e.root() + "/printer.prn");
  r.err = slurpFile(e.root() + "/stderr.txt");
  return r;
}

// Runs the program headless with this key script; a program that hangs is
// ended by the time limit (status 124).
inline ProgramRun runProgram(const E2E& e, const std::string& keys, const RunOptions& o = {}) {
  prepareRun(e, keys);
  std::vector<std::string> args = {"timeout", "-k", "5", std::to_string(o.timeout_s)};
  args.insert(args.end(), o.prefix.begin(), o.prefix.end());
  auto prog = programArgs(e, o.printer);
  args.insert(args.end(), prog.begin(), prog.end());
  return collect(e, waitStatus(spawn(args, e.root() + "/stderr.txt")));
}

inline bool haveCommand(const std::string& cmd) {
  return std::system(("command -v " + cmd + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace orv::test::rel

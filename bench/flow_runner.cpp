// orv_flows: runs every benchmark case of flow_cases.h as a whole process of the
// headless binary and as its floor program, and prints a table of the figures.
//
//   orv_flows [--binary PATH] [--floor PATH] [--flows a,b,...] [--runs N]
//             [--min-seconds S] [--work DIR] [--prepare NAME-SIZE] [--smallest]
//             [--terminal [--baseline PATH] [--terminal-runs N]]
//             [--check [--ui headless|terminal] [--expect-failure]]
//   orv_flows --einvoice [--runs N] [--min-seconds S]
//   orv_flows --journal [--runs N] [--min-seconds S]
//
// With --einvoice it prints instead the invoice of the print case to the PDF
// printer in EUR, with e-invoicing off and on in turns, and gives the ratio.
// With --journal it prints that invoice with e-invoicing on into a folder
// whose journal is empty and into one whose journal is 16 MiB without a final
// LF, in turns, and gives the difference.
//
// Each measurement copies a prepared installation, runs the program on it and
// takes wall time, user + system time and peak RSS of the child (wait4). The
// figure is the median of the runs; the run is checked to have walked its flow.
// --terminal runs every flow a second time through the terminal front end in a
// pseudo-terminal of 80 x 25 (TERM=xterm-256color), one key at a time, and gives
// its CPU time beside the headless figure; --baseline runs another build's
// terminal the same way, in turns with this one. --check runs each case once and
// only checks it; with --expect-failure every case must fail (a binary that does
// nothing must not pass a flow).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flow_cases.h"

namespace fs = std::filesystem;

namespace orv::bench {
namespace {

struct Options {
  std::string binary = ORV_BINARY;
  std::string floor = ORV_FLOOR;
  std::vector<std::string> flows;
  int max_runs = 15;
  double min_seconds = 1.0;
  std::string work;
  std::string prepare;                 // "flow-size": only write that case's folder and print its command
  std::string installer = ORV_BINARY;  // makes the installations, whatever binary is timed
  bool smallest = false;               // only the smallest size of each flow
  bool terminal = false;               // also through the terminal front end
  std::string baseline;                // another build's binary, its terminal measured beside
  int terminal_runs = 3;
  bool check = false;  // run each case once and check it, no figures
  bool check_terminal = false;
  bool expect_failure = false;
  bool einvoice = false;
  bool journal = false;
};

struct Sample {
  double wall_ms = 0, cpu_ms = 0;
  long max_rss_kb = 0;
  int status = -1;
};

struct Figure {
  double wall_ms = 0, cpu_ms = 0;
  long max_rss_kb = 0;
  int runs = 0;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  for (std::string item; std::getline(ss, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

// Wall time since `start`, and CPU time, peak RSS and status as wait4 gave them.
void finishSample(Sample& s, std::chrono::steady_clock::time_point start, int status, const rusage& ru) {
  const auto end = std::chrono::steady_clock::now();
  s.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
  auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
  };
  s.cpu_ms = ms(ru.ru_utime) + ms(ru.ru_stime);
  s.max_rss_kb = ru.ru_maxrss;
  s.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

Sample runChild(const std::vector<std::string>& args, const std::string& out_file) {
  Sample s;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = ::fork();
  if (pid == 0) {
    int null_fd = ::open("/dev/null", O_RDONLY);
    int out_fd = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(null_fd, 0);
    ::dup2(out_fd, 1);
    ::dup2(out_fd, 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  rusage ru{};
  ::wait4(pid, &status, 0, &ru);
  finishSample(s, start, status, ru);
  return s;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A fresh copy of the prepared installation for one run.
void resetRun(const std::string& tmpl, const std::string& run) {
  fs::remove_all(run);
  fs::copy(tmpl, run, fs::copy_options::recursive);
}

std::vector<std::string> programArgs(const Options& o, const std::string& run) {
  return {o.binary,
          "--ui",
          "headless",
          "--drive-c",
          run + "/C",
          "--keys",
          run + "/keys.txt",
          "--screen",
          run + "/screen.txt",
          "--printer",
          "file:" + run + "/printer.prn",
          "--date",
          "14.07.1995",
          "--time",
          "09:00:00"};
}

std::vector<std::string> terminalArgs(const std::string& binary, const std::string& run) {
  return {binary,   "--ui",       "terminal", "--drive-c", run + "/C", "--printer", "file:" + run + "/printer.prn",
          "--date", "14.07.1995", "--time",   "09:00:00"};
}

// The bytes a terminal sends for each key of a headless script; snapshots have
// no key and are left out.
std::vector<std::string> terminalKeys(const std::string& script) {
  static const std::map<std::string, std::string> kTokens = {
      {"RET", "\r"},       {"ESC", "\x1b"},    {"BS", "\x7f"},      {"TAB", "\t"},       {"DEL", "\x1b[3~"},
      {"INS", "\x1b[2~"},  {"LEFT", "\x1b[D"}, {"RIGHT", "\x1b[C"}, {"UP", "\x1b[A"},    {"DOWN", "\x1b[B"},
      {"HOME", "\x1b[H"},  {"END", "\x1b[F"},  {"PGUP", "\x1b[5~"}, {"PGDN", "\x1b[6~"}, {"SPACE", " "},
      {"{", "{"},          {"F1", "\x1bOP"},   {"F2", "\x1bOQ"},    {"F3", "\x1bOR"},    {"F4", "\x1bOS"},
      {"F5", "\x1b[15~"},  {"F6", "\x1b[17~"}, {"F7", "\x1b[18~"},  {"F8", "\x1b[19~"},  {"F9", "\x1b[20~"},
      {"F10", "\x1b[21~"}, {"SNAP", ""}};
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      keys.emplace_back(1, script[i]);
      continue;
    }
    const std::size_t end = script.find('}', i + 1);
    const std::string token = script.substr(i + 1, end - i - 1);
    i = end;
    auto it = kTokens.find(token);
    if (it == kTokens.end()) {
      std::cerr << "no terminal key for {" << token << "}\n";
      std::exit(2);
    }
    if (!it->second.empty()) keys.push_back(it->second);
  }
  return keys;
}

// A field of /proc/PID/stat (from 1) and the voluntary context switches.
std::string procStatField(pid_t pid, int field) {
  const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
  std::size_t at = stat.rfind(')');
  if (at == std::string::npos) return "";
  std::stringstream ss(stat.substr(at + 2));
  std::string value;
  for (int k = 3; k <= field && ss >> value; ++k) {
  }
  return value;
}
long voluntarySwitches(pid_t pid) {
  const std::string status = slurp("/proc/" + std::to_string(pid) + "/status");
  const std::size_t at = status.find("voluntary_ctxt_switches:");
  return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 24);
}

// The program has taken every byte typed and sleeps in its wait for the next key.
bool waitingForKey(pid_t pid, int slave_fd) {
  int queued = 0;
  if (::ioctl(slave_fd, FIONREAD, &queued) != 0 || queued != 0) return false;
  if (procStatField(pid, 3) != "S") return false;
  // Where the kernel hides what a process sleeps in, a sleep with nothing left to read must do.
  const std::string wchan = slurp("/proc/" + std::to_string(pid) + "/wchan");
  return wchan.empty() || wchan == "0" || wchan.find("poll") != std::string::npos;
}

// One run through the terminal front end: the keys are typed one at a time,
// each once the program waits for it, as a user types; the screen output is
// read and thrown away. `problem` tells why the run missed its flow.
Sample runInTerminal(const std::string& binary, const std::string& run, const std::vector<std::string>& keys,
                     std::string& problem) {
  Sample s;
  struct winsize ws {};
  ws.ws_row = 25;
  ws.ws_col = 80;
  int master = -1;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
  if (pid == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    ::unsetenv("COLORTERM");
    const auto args = terminalArgs(binary, run);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  // The parent's own opening of the slave tells how much typed input is unread.
  int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  char buf[65536];
  bool exited = false;
  int status = 0;
  rusage ru{};
  std::string shown;  // what the program sent to the terminal
  auto drainAndReap = [&](int ms) {
    struct pollfd p {
      master, POLLIN, 0
    };
    if (::poll(&p, 1, ms) > 0)
      for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) shown.append(buf, static_cast<std::size_t>(n));
    if (!exited && ::wait4(pid, &status, WNOHANG, &ru) == pid) exited = true;
  };
  // A user types once the main menu is up; a key typed into the title would be
  // taken ahead of the menu's first frame by a front end that skips drawing
  // while input waits. A program that sits waiting for a key with nothing new
  // on the screen for a while will not show the menu anyway.
  {
    std::size_t shown_before = 0;
    auto quiet_since = std::chrono::steady_clock::now();
    for (auto until = quiet_since + std::chrono::seconds(20);
         !exited && shown.find("Einstellung") == std::string::npos && std::chrono::steady_clock::now() < until;) {
      drainAndReap(10);
      const auto now = std::chrono::steady_clock::now();
      if (shown.size() != shown_before || !waitingForKey(pid, slave)) quiet_since = now;
      shown_before = shown.size();
      // Longer than the title's pauses, which show nothing new either.
      if (now - quiet_since > std::chrono::seconds(3)) break;
    }
  }
  std::size_t typed = 0;
  long switches = -1;  // the program's sleeps counted just before the last key was typed
  for (; typed < keys.size() && !exited; ++typed) {
    // Wait for the program to settle at its key request, having woken since
    // the last key was typed (so that key reached it).
    for (;;) {
      drainAndReap(0);
      if (exited) break;
      if (waitingForKey(pid, slave) && (typed == 0 || voluntarySwitches(pid) != switches)) {
        // Still so a moment later, with nothing new shown and no wake-up
        // between: a short timed wait (a probe, a pause) passes by first.
        const std::size_t shown_now = shown.size();
        const long sleeps = voluntarySwitches(pid);
        drainAndReap(3);
        if (!exited && shown.size() == shown_now && voluntarySwitches(pid) == sleeps && waitingForKey(pid, slave))
          break;
      }
      drainAndReap(1);
    }
    if (exited) break;
    const std::string& k = keys[typed];
    switches = voluntarySwitches(pid);
    if (::write(master, k.data(), k.size()) != static_cast<ssize_t>(k.size())) break;
    // The typed bytes reach the program's side of the terminal a moment later.
    for (int spin = 0; spin < 1000; ++spin) {
      int queued = 0;
      if ((::ioctl(slave, FIONREAD, &queued) == 0 && queued > 0) || voluntarySwitches(pid) != switches) break;
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    // A lone Escape is taken as the key only after a pause for the rest of a sequence.
    if (k == "\x1b") std::this_thread::sleep_for(std::chrono::milliseconds(80));
  }
  // The last key ends the program by itself; give it some seconds (a count of
  // polls would run out early while the program still writes).
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       !exited && std::chrono::steady_clock::now() < until;)
    drainAndReap(1);
  if (!exited) {
    problem = "the program did not end after the last key";
    ::kill(pid, SIGKILL);
    ::wait4(pid, &status, 0, &ru);
  } else if (typed < keys.size()) {
    problem = "the program ended before key " + std::to_string(typed + 1) + " of " + std::to_string(keys.size());
  } else if (shown.find("Einstellung") == std::string::npos) {
    problem = "the terminal never showed the main menu";
  }
  ::close(slave);
  ::close(master);
  if (!problem.empty()) spit(run + "-terminal.out", shown);  // what the terminal got, to look into
  finishSample(s, start, status, ru);
  return s;
}

std::vector<std::string> floorArgs(const Options& o, const FlowCase& c, const std::string& run) {
  return {o.floor, c.flow, std::to_string(c.floor_size), run + "/C/FK", run + "/printer.prn"};
}

enum class Runner { Headless, Floor, Terminal, BaselineTerminal };

// Typing a key at a time costs the runner about a millisecond a key: the
// largest entry case is left out of the terminal columns.
constexpr int kMaxTerminalKeys = 20000;

// One run on a fresh copy, and what is wrong with it ("" when it walked its flow).
Sample runOnce(const Options& o, const FlowCase& c, const std::string& tmpl, const std::string& run, Runner how,
               std::string& problem) {
  resetRun(tmpl, run);
  problem.clear();
  Sample s;
  switch (how) {
    case Runner::Headless: s = runChild(programArgs(o, run), run + "/output.txt"); break;
    case Runner::Floor: s = runChild(floorArgs(o, c, run), run + "/output.txt"); break;
    case Runner::Terminal:
    case Runner::BaselineTerminal:
      s = runInTerminal(how == Runner::Terminal ? o.binary : o.baseline, run, terminalKeys(c.keys), problem);
      break;
  }
  if (!problem.empty()) return s;
  if (s.status != 0) {
    problem = "exit status " + std::to_string(s.status);
    return s;
  }
  if (how == Runner::Floor) return s;
  const bool has_screen = how == Runner::Headless;
  RunOutput out{run + "/C/FK", slurp(run + "/printer.prn"), has_screen ? slurp(run + "/screen.txt") : "", has_screen};
  if (has_screen && out.screens.empty())
    problem = "no screen shown";
  else if (has_screen)
    problem = out.atMainMenu();
  if (problem.empty()) problem = c.check(out);
  return s;
}

// A run that missed its flow ends the benchmark: its figure would time something else.
Sample measureOnce(const Options& o, const FlowCase& c, const std::string& tmpl, const std::string& run, Runner how) {
  std::string problem;
  const Sample s = runOnce(o, c, tmpl, run, how, problem);
  if (!problem.empty()) {
    const char* what[] = {"", "floor of ", "terminal: ", "baseline terminal: "};
    std::cerr << what[static_cast<int>(how)] << c.label << ": " << problem << " (kept in " << run << ")\n"
              << slurp(run + "/output.txt");
    std::exit(1);
  }
  return s;
}

// The program and its floor in turns, so that both meet the same load of the
// machine: at least three pairs, more until min_seconds have passed.
std::pair<Figure, Figure> measure(const Options& o, const FlowCase& c, const std::string& tmpl,
                                  const std::string& run) {
  std::vector<double> walls[2], cpus[2];
  long rss[2] = {0, 0};
  double total = 0;
  while (walls[0].size() < 3 || (total < o.min_seconds * 1000 && static_cast<int>(walls[0].size()) < o.max_runs)) {
    for (int k = 0; k < 2; ++k) {
      const Sample s = measureOnce(o, c, tmpl, run, k == 1 ? Runner::Floor : Runner::Headless);
      walls[k].push_back(s.wall_ms);
      cpus[k].push_back(s.cpu_ms);
      rss[k] = std::max(rss[k], s.max_rss_kb);
      total += s.wall_ms;
    }
  }
  auto figure = [&](int k) {
    return Figure{median(walls[k]), median(cpus[k]), rss[k], static_cast<int>(walls[k].size())};
  };
  return {figure(0), figure(1)};
}

// CPU time through the terminal, this build and the baseline in turns; the
// median of each (0 for the baseline when there is none).
std::pair<double, double> measureTerminal(const Options& o, const FlowCase& c, const std::string& tmpl,
                                          const std::string& run) {
  std::vector<double> cpus[2];
  for (int r = 0; r < o.terminal_runs; ++r) {
    cpus[0].push_back(measureOnce(o, c, tmpl, run, Runner::Terminal).cpu_ms);
    if (!o.baseline.empty()) cpus[1].push_back(measureOnce(o, c, tmpl, run, Runner::BaselineTerminal).cpu_ms);
  }
  return {median(cpus[0]), o.baseline.empty() ? 0.0 : median(cpus[1])};
}

std::string prepareTemplate(const Options& o, const FlowCase& c, const std::string& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const Sample s = runChild({o.installer, "--install", "--drive-c", dir + "/C"}, dir + "/install.txt");
  if (s.status != 0) {
    std::cerr << "--install failed: " << slurp(dir + "/install.txt");
    std::exit(1);
  }
  fs::remove(dir + "/install.txt");
  for (const auto& [name, bytes] : c.fk_files) spit(dir + "/C/FK/" + name, bytes);
  spit(dir + "/keys.txt", c.keys);
  return dir;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// ---- e-invoicing on the PDF printer -------------------------------------------

const char* const kSellerData =
    "Muster GmbH\r\nHauptstr. 1\r\n12345\r\nMusterstadt\r\nDE\r\nDE123456789\r\n\r\nErika Muster\r\n"
    "0123 4567\r\nrechnung@example.de\r\nDE89 3704 0044 0532 0130 00\r\nCOBADEFFXXX\r\nMuster GmbH\r\n\r\n";

std::size_t filesEndingIn(const std::string& dir, const std::string& ending) {
  std::size_t n = 0;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    n += name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
  }
  return n;
}

// One print to pdf: on a fresh copy; a run without its PDF (and, when on, its
// e-invoice inside and beside it) ends the benchmark.
Sample measurePdfOnce(const Options& o, const FlowCase& c, const std::string& tmpl, const std::string& run, bool on,
                      const std::string& journal = "") {
  resetRun(tmpl, run);
  if (!journal.empty()) {
    fs::create_directories(run + "/print");
    std::ofstream(run + "/print/journal.txt", std::ios::binary) << journal;
  }
  std::vector<std::string> args = programArgs(o, run);
  args.insert(args.end(),
              {"--printer", "pdf:" + run + "/print", "--currency", "EUR", "--einvoice", on ? run + "/print" : "off"});
  const Sample s = runChild(args, run + "/output.txt");
  const bool whole = s.status == 0 && filesEndingIn(run + "/print", ".pdf") == 1 &&
                     filesEndingIn(run + "/print", ".xml") == (on ? 1u : 0u) &&
                     (!on || slurp(run + "/print/journal.txt").find(".xml\t") != std::string::npos);
  if (!whole) {
    std::cerr << c.label << (on ? ", e-invoicing on" : ", off") << ": no whole print (kept in " << run << ")\n"
              << slurp(run + "/output.txt");
    std::exit(1);
  }
  return s;
}

int measureEInvoicing(const Options& o) {
  std::cout << "| positions | runs | off wall ms | on wall ms | off cpu ms | on cpu ms | on / off |\n"
            << "|---:|---:|---:|---:|---:|---:|---:|\n";
  for (auto c : flowCases({"print"})) {
    if (c.size > 1000) continue;
    c.fk_files["ERECH.RDM"] = kSellerData;
    const std::string tmpl = prepareTemplate(o, c, o.work + "/template");
    std::vector<double> walls[2], cpus[2];
    double total = 0;
    while (walls[0].size() < 3 || (total < o.min_seconds * 1000 && static_cast<int>(walls[0].size()) < o.max_runs)) {
      for (int k = 0; k < 2; ++k) {
        const Sample s = measurePdfOnce(o, c, tmpl, o.work + "/run", k == 1);
        walls[k].push_back(s.wall_ms);
        cpus[k].push_back(s.cpu_ms);
        total += s.wall_ms;
      }
    }
    std::cout << "| " << c.size << " | " << walls[0].size() << " | " << fixed(median(walls[0]), 2) << " | "
              << fixed(median(walls[1]), 2) << " | " << fixed(median(cpus[0]), 2) << " | " << fixed(median(cpus[1]), 2)
              << " | " << fixed(median(walls[1]) / median(walls[0]), 2) << " |" << std::endl;
  }
  return 0;
}

// Each case once, only checked; gives the exit status of --check.
int checkCases(const Options& o, const std::vector<FlowCase>& cases) {
  int passed = 0, failed = 0;
  for (const auto& c : cases) {
    const std::string tmpl = prepareTemplate(o, c, o.work + "/template");
    std::string problem;
    const Sample s =
        runOnce(o, c, tmpl, o.work + "/run", o.check_terminal ? Runner::Terminal : Runner::Headless, problem);
    std::cout << (problem.empty() ? "pass  " : "FAIL  ") << c.label << (problem.empty() ? "" : ": " + problem)
              << " (cpu " << fixed(s.cpu_ms, 1) << " ms)" << std::endl;
    ++(problem.empty() ? passed : failed);
  }
  std::cout << passed << " passed, " << failed << " failed\n";
  if (o.expect_failure) return passed == 0 ? 0 : 1;
  return failed == 0 ? 0 : 1;
}

bool parseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--binary")
      o.binary = value();
    else if (a == "--floor")
      o.floor = value();
    else if (a == "--flows")
      o.flows = splitList(value());
    else if (a == "--runs")
      o.max_runs = std::max(3, std::atoi(value().c_str()));
    else if (a == "--min-seconds")
      o.min_seconds = std::atof(value().c_str());
    else if (a == "--work")
      o.work = value();
    else if (a == "--prepare")
      o.prepare = value();
    else if (a == "--einvoice")
      o.einvoice = true;
    else if (a == "--journal")
      o.journal = true;
    else if (a == "--smallest")
      o.smallest = true;
    else if (a == "--terminal")
      o.terminal = true;
    else if (a == "--baseline")
      o.baseline = value();
    else if (a == "--terminal-runs")
      o.terminal_runs = std::max(1, std::atoi(value().c_str()));
    else if (a == "--check")
      o.check = true;
    else if (a == "--expect-failure")
      o.expect_failure = true;
    else if (a == "--ui") {
      const std::string ui = value();
      if (ui != "headless" && ui != "terminal") {
        std::cerr << "--ui headless|terminal\n";
        std::exit(2);
      }
      o.check_terminal = ui == "terminal";
    } else {
      std::cerr << "usage: orv_flows [--binary PATH] [--floor PATH] [--flows a,b] [--runs N] "
                   "[--min-seconds S] [--work DIR] [--prepare FLOW-SIZE] [--smallest] [--einvoice] [--journal]\n"
                   "                 [--terminal [--baseline PATH] [--terminal-runs N]]\n"
                   "                 [--check [--ui headless|terminal] [--expect-failure]]\nflows:";
      for (auto& n : flowNames()) std::cerr << " " << n;
      std::cerr << "\n";
      return false;
    }
  }
  return true;
}

// The journal's last line is found from the end: a long one without its LF
// costs one pass over it, not one per block.
int measureJournal(const Options& o) {
  auto cases = flowCases({"print"});
  FlowCase c = cases.front();
  c.fk_files["ERECH.RDM"] = kSellerData;
  const std::string tmpl = prepareTemplate(o, c, o.work + "/template");
  const std::string journals[2] = {"", std::string(16 << 20, 'x')};
  std::vector<double> walls[2], cpus[2];
  double total = 0;
  while (walls[0].size() < 3 || (total < o.min_seconds * 1000 && static_cast<int>(walls[0].size()) < o.max_runs)) {
    for (int k = 0; k < 2; ++k) {
      const Sample s = measurePdfOnce(o, c, tmpl, o.work + "/run", true, journals[k]);
      walls[k].push_back(s.wall_ms);
      cpus[k].push_back(s.cpu_ms);
      total += s.wall_ms;
    }
  }
  std::cout << "| journal before the job | runs | wall ms | cpu ms |\n|---|---:|---:|---:|\n";
  const char* names[2] = {"empty", "16 MiB without LF"};
  for (int k = 0; k < 2; ++k)
    std::cout << "| " << names[k] << " | " << walls[k].size() << " | " << fixed(median(walls[k]), 2) << " | "
              << fixed(median(cpus[k]), 2) << " |\n";
  std::cout << "difference: " << fixed(median(walls[1]) - median(walls[0]), 2) << " ms wall, "
            << fixed(median(cpus[1]) - median(cpus[0]), 2) << " ms cpu (" << c.label << ")" << std::endl;
  return 0;
}

}  // namespace
}  // namespace orv::bench

int main(int argc, char** argv) {
  using namespace orv::bench;
  Options o;
  if (!parseOptions(argc, argv, o)) return 2;
  o.binary = fs::absolute(o.binary).string();
  o.floor = fs::absolute(o.floor).string();
  if (!o.baseline.empty()) o.baseline = fs::absolute(o.baseline).string();
  bool own_work = o.work.empty();
  if (own_work) {
    char tmpl[] = "/tmp/orv-bench-XXXXXX";
    o.work = ::mkdtemp(tmpl);
  }
  if (o.einvoice || o.journal) {
    const int status = o.journal ? measureJournal(o) : measureEInvoicing(o);
    if (own_work) fs::remove_all(o.work);
    return status;
  }
  auto cases = flowCases(o.flows);
  if (o.smallest) {
    std::vector<FlowCase> kept;
    for (auto& c : cases)
      if (kept.empty() || kept.back().flow != c.flow) kept.push_back(std::move(c));
    cases = std::move(kept);
  }
  if (o.check) {
    const int status = checkCases(o, cases);
    if (own_work) fs::remove_all(o.work);
    return status;
  }

  if (!o.prepare.empty()) {
    for (const auto& c : cases) {
      if (c.flow + "-" + std::to_string(c.size) != o.prepare) continue;
      const std::string dir = prepareTemplate(o, c, o.work + "/" + o.prepare);
      std::cout << "cd " << dir << " &&";
      for (auto& a : programArgs(o, dir)) std::cout << " '" << a << "'";
      std::cout << "\nfloor:";
      for (auto& a : floorArgs(o, c, dir)) std::cout << " '" << a << "'";
      std::cout << "\n(the run changes the files: copy the folder first to repeat it)\n";
      return 0;
    }
    std::cerr << "no case " << o.prepare << "\n";
    return 2;
  }

  std::cout << "| flow | size | keys | runs | wall ms | cpu ms | peak RSS KB | floor wall ms | floor cpu ms | ratio |"
            << (o.terminal ? " terminal cpu ms |" : "")
            << (o.terminal && !o.baseline.empty() ? " baseline terminal cpu ms | terminal / baseline |" : "")
            << "\n|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|" << (o.terminal ? "---:|" : "")
            << (o.terminal && !o.baseline.empty() ? "---:|---:|" : "") << "\n";
  for (const auto& c : cases) {
    const std::string tmpl = prepareTemplate(o, c, o.work + "/template");
    const std::string run = o.work + "/run";
    const auto [flow, floor] = measure(o, c, tmpl, run);
    std::cout << "| " << c.label << " | " << c.size << " | " << keyCount(c.keys) << " | " << flow.runs << " | "
              << fixed(flow.wall_ms, 2) << " | " << fixed(flow.cpu_ms, 2) << " | " << flow.max_rss_kb << " | "
              << fixed(floor.wall_ms, 2) << " | " << fixed(floor.cpu_ms, 2) << " | "
              << fixed(flow.wall_ms / floor.wall_ms, 1) << " |";
    if (o.terminal && keyCount(c.keys) > kMaxTerminalKeys) {
      std::cout << " – |" << (o.baseline.empty() ? "" : " – | – |");
    } else if (o.terminal) {
      const auto [term, base] = measureTerminal(o, c, tmpl, run);
      std::cout << " " << fixed(term, 1) << " |";
      if (!o.baseline.empty()) std::cout << " " << fixed(base, 1) << " | " << fixed(term / base, 2) << " |";
    }
    std::cout << std::endl;
  }
  if (own_work) fs::remove_all(o.work);
  return 0;
}

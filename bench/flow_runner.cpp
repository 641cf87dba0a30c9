// orv_flows: runs every benchmark case of flow_cases.h as a whole process of the
// headless binary and as its floor program, and prints a table of the figures.
//
//   orv_flows [--binary PATH] [--floor PATH] [--flows a,b,...] [--runs N]
//             [--min-seconds S] [--work DIR] [--prepare NAME-SIZE]
//   orv_flows --einvoice [--runs N] [--min-seconds S]
//
// With --einvoice it prints instead the invoice of the print case to the PDF
// printer in EUR, with e-invoicing off and on in turns, and gives the ratio.
//
// Each measurement copies a prepared installation, runs the program on it and
// takes wall time, user + system time and peak RSS of the child (wait4). The
// figure is the median of the runs; the run is checked to have walked its flow.
#include <fcntl.h>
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
#include <sstream>
#include <string>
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
  std::string prepare;  // "flow-size": only write that case's folder and print its command
  bool einvoice = false;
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
  const auto end = std::chrono::steady_clock::now();
  s.wall_ms = std::chrono::duration<double, std::milli>(end - start).count();
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0; };
  s.cpu_ms = ms(ru.ru_utime) + ms(ru.ru_stime);
  s.max_rss_kb = ru.ru_maxrss;
  s.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
  return {o.binary, "--ui",   "headless",       "--drive-c", run + "/C",   "--keys",
          run + "/keys.txt", "--printer", "file:" + run + "/printer.prn", "--date", "14.07.1995",
          "--time",          "09:00:00"};
}

std::vector<std::string> floorArgs(const Options& o, const FlowCase& c, const std::string& run) {
  return {o.floor, c.flow, std::to_string(c.floor_size), run + "/C/FK", run + "/printer.prn"};
}

// One run of the program or of its floor on a fresh copy; a run of the program
// that missed its flow ends the benchmark.
Sample measureOnce(const Options& o, const FlowCase& c, const std::string& tmpl, const std::string& run, bool floor) {
  resetRun(tmpl, run);
  const Sample s = runChild(floor ? floorArgs(o, c, run) : programArgs(o, run), run + "/output.txt");
  if (s.status != 0) {
    std::cerr << (floor ? "floor of " : "") << c.label << ": exit status " << s.status << " (kept in " << run
              << ")\n"
              << slurp(run + "/output.txt");
    std::exit(1);
  }
  if (!floor) {
    const std::string problem = c.check(run + "/C/FK", slurp(run + "/printer.prn"));
    if (!problem.empty()) {
      std::cerr << c.label << ": " << problem << " (the key script left the flow; kept in " << run << ")\n";
      std::exit(1);
    }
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
      const Sample s = measureOnce(o, c, tmpl, run, k == 1);
      walls[k].push_back(s.wall_ms);
      cpus[k].push_back(s.cpu_ms);
      rss[k] = std::max(rss[k], s.max_rss_kb);
      total += s.wall_ms;
    }
  }
  auto figure = [&](int k) { return Figure{median(walls[k]), median(cpus[k]), rss[k], static_cast<int>(walls[k].size())}; };
  return {figure(0), figure(1)};
}

std::string prepareTemplate(const Options& o, const FlowCase& c, const std::string& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const Sample s = runChild({o.binary, "--install", "--drive-c", dir + "/C"}, dir + "/install.txt");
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
Sample measurePdfOnce(const Options& o, const FlowCase& c, const std::string& tmpl, const std::string& run, bool on) {
  resetRun(tmpl, run);
  std::vector<std::string> args = programArgs(o, run);
  args.insert(args.end(), {"--printer", "pdf:" + run + "/print", "--currency", "EUR", "--einvoice",
                           on ? run + "/print" : "off"});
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
              << fixed(median(walls[1]), 2) << " | " << fixed(median(cpus[0]), 2) << " | "
              << fixed(median(cpus[1]), 2) << " | " << fixed(median(walls[1]) / median(walls[0]), 2) << " |"
              << std::endl;
  }
  return 0;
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
    if (a == "--binary") o.binary = value();
    else if (a == "--floor") o.floor = value();
    else if (a == "--flows") o.flows = splitList(value());
    else if (a == "--runs") o.max_runs = std::max(3, std::atoi(value().c_str()));
    else if (a == "--min-seconds") o.min_seconds = std::atof(value().c_str());
    else if (a == "--work") o.work = value();
    else if (a == "--prepare") o.prepare = value();
    else if (a == "--einvoice") o.einvoice = true;
    else {
      std::cerr << "usage: orv_flows [--binary PATH] [--floor PATH] [--flows a,b] [--runs N] "
                   "[--min-seconds S] [--work DIR] [--prepare FLOW-SIZE] [--einvoice]\nflows:";
      for (auto& n : flowNames()) std::cerr << " " << n;
      std::cerr << "\n";
      return false;
    }
  }
  return true;
}

}  // namespace
}  // namespace orv::bench

int main(int argc, char** argv) {
  using namespace orv::bench;
  Options o;
  if (!parseOptions(argc, argv, o)) return 2;
  o.binary = fs::absolute(o.binary).string();
  o.floor = fs::absolute(o.floor).string();
  bool own_work = o.work.empty();
  if (own_work) {
    char tmpl[] = "/tmp/orv-bench-XXXXXX";
    o.work = ::mkdtemp(tmpl);
  }
  if (o.einvoice) {
    const int status = measureEInvoicing(o);
    if (own_work) fs::remove_all(o.work);
    return status;
  }
  const auto cases = flowCases(o.flows);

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

  std::cout << "| flow | size | keys | runs | wall ms | cpu ms | peak RSS KB | floor wall ms | floor cpu ms | ratio |\n"
            << "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
  for (const auto& c : cases) {
    const std::string tmpl = prepareTemplate(o, c, o.work + "/template");
    const std::string run = o.work + "/run";
    const auto [flow, floor] = measure(o, c, tmpl, run);
    std::cout << "| " << c.label << " | " << c.size << " | " << keyCount(c.keys) << " | " << flow.runs << " | "
              << fixed(flow.wall_ms, 2) << " | " << fixed(flow.cpu_ms, 2) << " | " << flow.max_rss_kb << " | "
              << fixed(floor.wall_ms, 2) << " | " << fixed(floor.cpu_ms, 2) << " | "
              << fixed(flow.wall_ms / floor.wall_ms, 1) << " |" << std::endl;
  }
  if (own_work) fs::remove_all(o.work);
  return 0;
}

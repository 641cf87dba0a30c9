/*
 * Starts the real program as a child process and turns the files it leaves behind into values a
 * test can compare. The constructor installs it into a new temporary folder; each run then writes
 * the key script there, waits for the child and loads snapshots, printer bytes and error text into
 * the public fields, replacing those of the run before. Data files under C/FK are not reset
 * between runs, so a test can prepare them, run, and read them back.
 */
#include "support/e2e.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "services/print/printer.h"
#include "services/text/cp437.h"

namespace fs = std::filesystem;

namespace orv::test {
namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void spit(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The result follows the shell's convention: 127 when the program cannot be executed, 128 plus the
// signal number when a signal ended it, so signal 11 gives 139. The error file is read after
// waitpid, when the child has finished writing it.
int runCommand(const std::vector<std::string>& args, std::string& err_out, const std::string& err_file) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::freopen("/dev/null", "r", stdin);
    std::freopen(err_file.c_str(), "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  err_out = slurp(err_file);
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

// Lines outside a snapshot are skipped; the 50 lines after a header are taken by position, glyphs
// before colours. If the text ends early, the snapshot holds fewer rows and at() in the accessors
// throws for the absent ones.
std::vector<Snapshot> parseSnapshots(const std::string& text) {
  std::vector<Snapshot> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("--- snapshot", 0) != 0) continue;
    Snapshot s;
    auto at = line.find("cursor ");
    // The 7 steps over "cursor " itself, so "cursor 12,5" gives column 12 and row 5.
    std::sscanf(line.c_str() + at + 7, "%d,%d", &s.cursor_col, &s.cursor_row);
    for (int r = 0; r < 25 && std::getline(in, line); ++r) s.rows.push_back(line);
    for (int r = 0; r < 25 && std::getline(in, line); ++r) s.colors.push_back(line);
    out.push_back(s);
  }
  return out;
}

}  // namespace

std::string Snapshot::colorAt(int col, int row) const {
  return colors.at(static_cast<std::size_t>(row - 1)).substr(static_cast<std::size_t>((col - 1) * 2), 2);
}

// A glyph can take several bytes in UTF-8, so a column is not a byte offset: decodeUtf8 moves i on
// glyph by glyph, first to the column, then over len glyphs. Past the end of the row the result is
// shorter or empty.
std::string Snapshot::text(int col, int row, int len) const {
  const std::string& r = rows.at(static_cast<std::size_t>(row - 1));
  std::size_t i = 0;
  int c = 1;
  while (c < col && i < r.size()) decodeUtf8(r, i), ++c;
  std::size_t start = i;
  for (int k = 0; k < len && i < r.size(); ++k) decodeUtf8(r, i);
  return r.substr(start, i - start);
}

std::string Snapshot::all() const {
  std::string out;
  for (auto& r : rows) out += r + "\n";
  return out;
}

std::string Snapshot::block(int first, int last) const {
  std::string out;
  for (int row = first; row <= last; ++row) {
    std::string r = rows.at(static_cast<std::size_t>(row - 1));
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    r.erase(r.find_last_not_of(' ') + 1);
    out += (row > first ? "\n" : "") + r;
  }
  return out;
}

E2E::E2E() {
  char tmpl[] = "/tmp/orv-e2e-XXXXXX";
  root_ = ::mkdtemp(tmpl);
  std::string err;
  int st = runCommand({ORV_BINARY, "--install", "--drive-c", root_ + "/C"}, err, root_ + "/install.err");
  EXPECT_EQ(st, 0) << err;
}

E2E::~E2E() {
  // Any value of the variable, even an empty one, keeps the folder for inspection.
  if (!std::getenv("ORV_KEEP_E2E")) {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
}

std::string E2E::fkPath(const std::string& name) const {
  // Data files are matched without regard to case, as the program does.
  std::string upper = name;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::error_code ec;
  for (auto& e : fs::directory_iterator(root_ + "/C/FK", ec)) {
    std::string n = e.path().filename().string(), u = n;
    for (auto& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == upper) return e.path().string();
  }
  // Without a match the upper-case name is used, so writeFk("erech.rdm") creates ERECH.RDM, but
  // overwrites an existing Erech.rdm under its own spelling.
  return root_ + "/C/FK/" + upper;
}

void E2E::writeFk(const std::string& name, const std::string& bytes) const { spit(fkPath(name), bytes); }
std::string E2E::readFk(const std::string& name) const { return slurp(fkPath(name)); }
bool E2E::existsFk(const std::string& name) const { return fs::exists(fkPath(name)); }
void E2E::removeFk(const std::string& name) const { fs::remove(fkPath(name)); }

int E2E::run(const std::string& keys, const std::string& date, const std::string& time,
             const std::vector<std::string>& extra_args) {
  std::string keys_file = root_ + "/keys.txt", screen_file = root_ + "/screen.txt",
              printer_file = root_ + "/printer.prn";
  spit(keys_file, keys);
  // Files left by an earlier run would otherwise pass for this run's results if the program ended
  // before writing its own.
  fs::remove(screen_file);
  fs::remove(printer_file);
  std::vector<std::string> args{ORV_BINARY, "--ui",     "headless",  "--drive-c", root_ + "/C",          "--keys",
                                keys_file,  "--screen", screen_file, "--printer", "file:" + printer_file};
  if (!date.empty()) args.insert(args.end(), {"--date", date});
  if (!time.empty()) args.insert(args.end(), {"--time", time});
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  int st = runCommand(args, stderr_text, root_ + "/stderr.txt");
  snaps = parseSnapshots(slurp(screen_file));
  printer = slurp(printer_file);
  return st;
}

// A missing fixture ends this function but not the calling test, which goes on after the recorded
// failure. Rewriting needs the value to be exactly "1" and compares nothing.
void expectFixture(const std::string& relative, const std::string& actual) {
  std::string path = std::string(ORV_TESTS_DIR) + "/" + relative;
  const char* update = std::getenv("ORV_UPDATE_FIXTURES");
  if (update && std::string(update) == "1") {
    fs::create_directories(fs::path(path).parent_path());
    spit(path, actual);
    return;
  }
  ASSERT_TRUE(fs::exists(path)) << "missing fixture " << relative << " (run with ORV_UPDATE_FIXTURES=1 to create it)";
  std::string expected = slurp(path);
  EXPECT_EQ(expected, actual) << "fixture " << relative << " differs";
}

std::string utf8(const std::string& cp) { return printerTextToUtf8(cp); }
std::string cp437(const std::string& u) { return utf8ToCp437(u).value_or(u); }

std::string fileBytes(const std::string& path) { return slurp(path); }

int shellCommand(const std::string& command, std::string& output) {
  output.clear();
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) output.append(buf, n);
  // The pipe is read to its end before pclose, so the command can finish writing before its status
  // is collected.
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace orv::test

// orv_floor: the floor of each benchmark flow. It does only the file operations
// the flow has to do, with plain system calls on the host paths:
//   - every data file opened, one record read or written, closed again, as often
//     as the flow does it (records are never cached, as in the program);
//   - small text files read whole, and replaced through a temporary file that is
//     written, fsynced, renamed over the old one, with the folder fsynced;
//   - the key script read once; the folder listed where the program lists it;
//   - the printer: one file opened for appending per print job, one write per
//     printed line (as a character printer receives them), closed at the job end.
// No screen, no parsing beyond what the operations need. The figure of a flow is
// its time over this program's time on the same prepared folder.
//
//   orv_floor FLOW SIZE FK_DIR PRINTER_FILE
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "flow_cases.h"

namespace orv::bench {
namespace {

std::string fk_dir;
std::string printer_path;
int printer_fd = -1;

[[noreturn]] void die(const std::string& what) {
  std::fprintf(stderr, "orv_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

std::string fk(const char* name) { return fk_dir + "/" + name; }

void readWhole(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) die(path);
  char buf[65536];
  while (::read(fd, buf, sizeof buf) > 0) {
  }
  ::close(fd);
}

void replaceWhole(const char* name, const std::string& content) {
  int dir = ::open(fk_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::string tmp = std::string(".") + name + ".orv-tmp";
  int fd = ::openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size()) || ::fsync(fd) != 0)
    die(tmp);
  ::close(fd);
  if (::renameat(dir, tmp.c_str(), dir, name) != 0) die(name);
  ::fsync(dir);
  ::close(dir);
}

void readRecord(const char* name, int record_len, int n) {
  int fd = ::open(fk(name).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) die(name);
  char buf[256];
  if (::pread(fd, buf, static_cast<std::size_t>(record_len), static_cast<off_t>(n) * record_len) != record_len)
    die(std::string(name) + " record " + std::to_string(n));
  ::close(fd);
}

void writeRecord(const char* name, int n, const std::string& bytes) {
  int fd = ::open(fk(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) die(name);
  const off_t at = static_cast<off_t>(n) * static_cast<off_t>(bytes.size());
  if (::pwrite(fd, bytes.data(), bytes.size(), at) != static_cast<ssize_t>(bytes.size())) die(name);
  ::close(fd);
}

void listFolder() {
  DIR* d = ::opendir(fk_dir.c_str());
  if (!d) die(fk_dir);
  while (::readdir(d)) {
  }
  ::closedir(d);
}

void printLines(int n, const std::string& line = std::string(73, '-') + "\r\n") {
  if (printer_fd < 0) printer_fd = ::open(printer_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (printer_fd < 0) die(printer_path);
  for (int k = 0; k < n; ++k)
    if (::write(printer_fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) die(printer_path);
}

void endPrintJob() {
  if (printer_fd >= 0) ::close(printer_fd);
  printer_fd = -1;
}

// Program start: stale temporaries looked for, the key script, the settings.
void startUp(const std::string& keys_file) {
  listFolder();
  readWhole(keys_file);
  readWhole(fk("MWST"));
}

// The next invoice number: the numbering file read and replaced.
void drawNumber() {
  readWhole(fk("NUM"));
  replaceWhole("NUM", "1\r\n0\r\n");
}

// The dunning hand-off: the counter read, the table scanned from slot 1 to the
// free slot in one opening, the entry written; the counter raised when asked.
void addDunningEntry(int free_slot, bool raise_counter) {
  readWhole(fk("MDN"));
  int fd = ::open(fk("MAHN.RDM").c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) die("MAHN.RDM");
  char buf[31];
  // The free slot may lie beyond the end of the file: its read comes back short.
  for (int n = 1; n <= free_slot; ++n)
    if (::pread(fd, buf, 31, 31L * n) != 31 && n < free_slot) die("MAHN.RDM slot");
  const std::string entry = dunningSlot("14.07.1995", 1, "12.34", 0);
  if (::pwrite(fd, entry.data(), 31, 31L * free_slot) != 31) die("MAHN.RDM write");
  ::close(fd);
  if (raise_counter) replaceWhole("MDN", std::to_string(free_slot) + "\r\n");
}

// Lines the print chain sends besides the positions: the first page top,
// the end of a full sheet with the top of the next, and the totals.
constexpr int kPageTopLines = 29;
constexpr int kCarryOverLines = 33;
constexpr int kTotalsLines = 9;

void printDocument(const char* file, int n) {
  printLines(kPageTopLines);
  int page_lines = 0, sheet_limit = 28;
  for (int k = 1; k <= n + 1; ++k) {
    readRecord(file, 69, k);
    if (k == n + 1) break;
    printLines(1);
    if (++page_lines == sheet_limit) {
      printLines(kCarryOverLines);
      page_lines = 0;
      sheet_limit = 27;
    }
  }
  printLines(kTotalsLines);
  endPrintJob();
}

void browse(int n) {
  listFolder();
  readWhole(fk("R_BENCH.RDX"));
  for (int k = 1; k <= n + 1; ++k) readRecord("R_BENCH.RDX", 69, k);
}

void typedLines(int lines) {
  const std::string rec = lineRecord("1", "Posten 1", "5.00");
  for (int k = 1; k <= lines + 1; ++k) writeRecord("INTER.RDM", k, rec);
}

void dunningList(int n, bool overdue) {
  readWhole(fk("MDN"));
  if (overdue) printLines(4);
  for (int k = 1; k <= n; ++k) {
    readRecord("MAHN.RDM", 31, k);
    if (!overdue || k % 2) printLines(1, std::string(70, 'x') + "\r\n");
  }
  endPrintJob();
  readWhole(fk("MWST"));
}

}  // namespace
}  // namespace orv::bench

int main(int argc, char** argv) {
  using namespace orv::bench;
  if (argc != 5) {
    std::fprintf(stderr, "usage: orv_floor FLOW SIZE FK_DIR PRINTER_FILE\n");
    return 2;
  }
  const std::string flow = argv[1];
  const int n = std::atoi(argv[2]);
  fk_dir = argv[3];
  printer_path = argv[4];
  startUp(fk_dir + "/../../keys.txt");
  if (flow == "startup") {
  } else if (flow == "search") {
    for (int k = 1; k <= n; ++k) readRecord("KARTEI.RDM", 146, k);
    drawNumber();
    typedLines(0);
  } else if (flow == "entry") {
    drawNumber();
    typedLines(n);
  } else if (flow == "dunning" || flow == "overdue") {
    dunningList(n, flow == "overdue");
  } else if (flow == "append") {
    drawNumber();
    typedLines(1);
    printLines(kPageTopLines);
    readRecord("INTER.RDM", 69, 1);
    printLines(1);
    readRecord("INTER.RDM", 69, 2);
    printLines(kTotalsLines);
    endPrintJob();
    addDunningEntry(n + 1, false);
  } else if (flow == "browse") {
    browse(n);
  } else if (flow == "print") {
    browse(n);
    drawNumber();
    printDocument("R_BENCH.RDX", n);
    addDunningEntry(1, true);
  } else {
    std::fprintf(stderr, "orv_floor: no flow %s\n", flow.c_str());
    return 2;
  }
  return 0;
}

#include "services/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "services/atomic_file.h"
#include "services/clock.h"
#include "services/control.h"
#include "services/cp437.h"
#include "services/platform.h"
#include "services/printer_pdf.h"
#include "services/printer_spooler.h"

namespace orv {
namespace {

void sayNotReady(const std::string& cause) {
  std::cerr << "orvantikus: Drucker nicht bereit: " << cause << "\n";
}

struct PrinterServiceState {
  PrinterState simulated = PrinterState::Ready;
  bool in_job = false;
  std::string (*author_source)() = nullptr;
};
PrinterServiceState ps;

// file:PATH: every byte appended, exactly as a character printer receives it.
// The file stays open for appending while a job runs (a line is one write),
// and is opened afresh for the next job or after a write it refused.
class FilePrinter : public PrinterDevice {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override { endJob(); }
  bool ready() override {
    if (fd_ >= 0) return true;
    int fd = openTarget();
    if (fd < 0) return sayNotReady(path_ + ": " + std::strerror(errno)), false;
    ::close(fd);
    return true;
  }
  bool send(const std::string& bytes) override {
    if (fd_ < 0) fd_ = openTarget();
    if (fd_ < 0) return sayNotReady(path_ + ": " + std::strerror(errno)), false;
    if (writeAll(fd_, bytes)) return true;
    endJob();
    return false;
  }
  bool endJob() override {
    if (fd_ < 0) return true;
    bool ok = ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }

 private:
  int openTarget() const { return ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644); }
  std::string path_;
  int fd_ = -1;
};

std::string safeTitle(const std::string& title) {
  std::string out;
  for (unsigned char c : title) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      out += static_cast<char>(c);
    else if ((c == ' ' || c == '-' || c == '_') && !out.empty() && out.back() != '-')
      out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

// dir:DIR: one UTF-8 text file per job, named by time so that the names sort.
// A job is written under a hidden temporary name and gets its own name only
// once it ended whole: a job that failed half-way (a full disk) or was cut
// off leaves no file that looks like a complete printout.
class DirPrinter : public PrinterDevice {
 public:
  explicit DirPrinter(std::string dir) : dir_(std::move(dir)) { removeStaleTemporaries(dir_); }
  bool ready() override {
    ::mkdir(dir_.c_str(), 0755);
    struct stat st {};
    int err = 0;
    if (::stat(dir_.c_str(), &st) != 0) err = errno;
    else if (!S_ISDIR(st.st_mode)) err = ENOTDIR;
    else if (::access(dir_.c_str(), W_OK) != 0) err = errno;
    if (err == 0) return true;
    errno = err;
    sayFolderNotWritable(dir_);
    return false;
  }
  bool send(const std::string& bytes) override {
    if (fd_ < 0 && !startJob()) return false;
    if (!writeAll(fd_, printerTextToUtf8(bytes))) failed_ = true;
    return !failed_;
  }
  void setJobTitle(const std::string& title) override { title_ = safeTitle(title); }
  bool endJob() override {
    title_.clear();
    if (fd_ < 0) return true;
    bool ok = !failed_ && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    failed_ = false;
    if (ok) {
      int rc = ::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, name_.c_str(), RENAME_NOREPLACE);
      if (rc != 0 && errno == EINVAL) rc = ::rename(temp_.c_str(), name_.c_str());
      ok = rc == 0;
    }
    if (!ok) ::unlink(temp_.c_str());
    return ok;
  }
  ~DirPrinter() override { endJob(); }

 private:
  bool startJob() {
    if (!ready()) return false;
    CivilTime t = clockNow();
    for (int attempt = 0; attempt < 1000; ++attempt) {
      char stamp[64];
      std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", t.year, t.month, t.day,
                    t.hour, t.minute, t.second, ++seq_ % 1000);
      const std::string base = stamp + (title_.empty() ? "" : "-" + title_) + ".txt";
      name_ = dir_ + "/" + base;
      temp_ = temporaryNameFor(name_);
      if (::access(name_.c_str(), F_OK) == 0) continue;
      fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd_ >= 0) return true;
      if (errno != EEXIST) return false;
    }
    return false;
  }
  std::string dir_, title_, name_, temp_;
  int fd_ = -1;
  int seq_ = 0;
  bool failed_ = false;  // a write of this job failed: it is dropped at its end
};

}  // namespace

void sayFolderNotWritable(const std::string& dir) {
  std::cerr << "orvantikus: Drucker nicht bereit: in den Ordner " << dir
            << " lässt sich nicht schreiben (" << std::strerror(errno) << ")\n";
}

std::string printerTextToUtf8(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    if (b < 0x20 || b == 0x7F)
      out += static_cast<char>(b);
    else
      appendUtf8(out, cp437ToUnicode(b));
  }
  return out;
}

void printerOutput(const std::string& bytes) {
  auto* p = platform().printer;
  if (!p || ps.simulated != PrinterState::Ready) fail("printer not ready");
  ps.in_job = true;
  if (!p->send(bytes)) fail("printer not ready");
}

void printerNewSheet() {
  if (platform().printer) platform().printer->newSheet();
}

void printerSetJobTitle(const std::string& title) {
  if (platform().printer) platform().printer->setJobTitle(title);
}

void printerEndJob() {
  if (!ps.in_job) return;
  ps.in_job = false;
  if (platform().printer) platform().printer->endJob();
}

bool printerHandOverJob() {
  auto* p = platform().printer;
  if (!p || !p->isSpooler() || !ps.in_job) return true;
  ps.in_job = false;
  return p->endJob();
}

bool printerSpoolerDown() {
  auto* p = platform().printer;
  return p && p->isSpooler() && ps.simulated == PrinterState::Ready && !p->ready();
}

void setSimulatedPrinterState(PrinterState state) { ps.simulated = state; }

void setPrintJobAuthorSource(std::string (*source)()) { ps.author_source = source; }
std::string printJobAuthor() { return ps.author_source ? ps.author_source() : ""; }

std::unique_ptr<PrinterDevice> makePrinter(const std::string& target, std::string& error) {
  auto colon = target.find(':');
  std::string kind = target.substr(0, colon);
  std::string arg = colon == std::string::npos ? "" : target.substr(colon + 1);
  if (kind == "file" && !arg.empty()) return std::make_unique<FilePrinter>(arg);
  if (kind == "dir" && !arg.empty()) return std::make_unique<DirPrinter>(arg);
  if (kind == "pdf" && !arg.empty()) return makePdfPrinter(arg);
  bool spooler = kind == "lp" || kind == "lp-text";
  if (spooler && colon == std::string::npos) return makeSpoolerPrinter("", kind == "lp");
  if (spooler && validQueueName(arg)) return makeSpoolerPrinter(arg, kind == "lp");
  error = "unbekannter Drucker: " + target +
          " (file:PATH, dir:DIR, pdf:DIR, lp, lp:QUEUE, lp-text oder lp-text:QUEUE)";
  return nullptr;
}

}  // namespace orv

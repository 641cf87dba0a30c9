#include "services/printers/printers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "services/atomic_file.h"
#include "services/clock.h"
#include "services/printer.h"
#include "services/printers/printer_pdf.h"
#include "services/printers/printer_spooler.h"
#include "services/temp_sweep.h"

namespace orv {
namespace {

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
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }
  bool send(const std::string& bytes) override {
    if (fd_ < 0) fd_ = openTarget();
    if (fd_ < 0) return false;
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
  // A plain file, or a character device such as a parallel port or /dev/null.
  // The opening neither waits (a FIFO without a reader) nor follows a link; a
  // FIFO, folder, socket or block device is no printer, and is said once why.
  int openTarget() {
    int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644);
    const int open_errno = errno;
    struct stat st {};
    const char* refused = nullptr;
    if (fd < 0 && open_errno == ELOOP)
      refused = "ist ein symbolischer Link";
    else if (fd < 0 && open_errno == EISDIR)
      refused = "ist ein Ordner";
    else if (fd < 0 && open_errno == ENXIO && ::lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
      refused = "ist eine FIFO";
    else if (fd >= 0 && (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))))
      refused = "ist keine Datei und kein Druckergerät";
    else if (fd >= 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
      refused = "lässt sich nicht beschreiben";
    if (!refused) {
      told_ = false;
      return fd;
    }
    if (fd >= 0) ::close(fd);
    if (!told_)
      std::fprintf(stderr, "orvantikus: Drucker nicht bereit: Druckziel %s %s\n", path_.c_str(), refused);
    told_ = true;
    return -1;
  }
  std::string path_;
  int fd_ = -1;
  bool told_ = false;  // the refusal of the target is on standard error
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
  explicit DirPrinter(std::string dir) : dir_(std::move(dir)) { sweepTemporariesIn(dir_); }
  bool ready() override {
    ::mkdir(dir_.c_str(), 0755);
    return ::access(dir_.c_str(), W_OK) == 0;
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
    last_name_ = ok ? name_.substr(dir_.size() + 1, name_.size() - dir_.size() - 5) : "";
    return ok;
  }
  std::string lastJobName() const override { return last_name_; }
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
      // Locked while the job runs, so that the start-up sweep of another
      // program printing into this folder leaves it alone.
      if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
      if (fd_ >= 0) return true;
      if (errno != EEXIST) return false;
    }
    return false;
  }
  std::string dir_, title_, name_, temp_, last_name_;
  int fd_ = -1;
  int seq_ = 0;
  bool failed_ = false;  // a write of this job failed: it is dropped at its end
};

}  // namespace

std::unique_ptr<PrinterDevice> makePrinter(const std::string& target, std::string& error) {
  auto colon = target.find(':');
  std::string kind = target.substr(0, colon);
  std::string arg = colon == std::string::npos ? "" : target.substr(colon + 1);
  if (kind == "file" && !arg.empty()) return std::make_unique<FilePrinter>(arg);
  if (kind == "dir" && !arg.empty()) return std::make_unique<DirPrinter>(arg);
  if (kind == "pdf" && !arg.empty()) return makePdfPrinter(arg);
  if (kind == "lp" && colon == std::string::npos) return makeSpoolerPrinter("");
  if (kind == "lp" && validQueueName(arg)) return makeSpoolerPrinter(arg);
  error = "unknown printer: " + target + " (file:PATH, dir:DIR, pdf:DIR, lp or lp:QUEUE)";
  return nullptr;
}

}  // namespace orv

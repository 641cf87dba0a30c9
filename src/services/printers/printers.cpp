#include "services/printers/printers.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/core/messages.h"
#include "services/dos/atomic_file.h"
#include "services/dos/clock.h"
#include "services/dos/temp_sweep.h"
#include "services/dos/unique_fd.h"
#include "services/print/printer.h"
#include "services/printers/print_job.h"
#include "services/printers/printer_pdf.h"
#include "services/printers/printer_spooler.h"

namespace orv {
namespace {

// file:PATH: every byte appended, exactly as a character printer receives it.
// The file stays open for appending while a job runs (a line is one write),
// and is opened afresh for the next job or after a write it refused.
class FilePrinter : public PrinterDevice {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override { endJob(); }
  bool ready() override { return fd_.valid() || openTarget().valid(); }
  bool send(const std::string& bytes) override {
    if (!in_job_) {
      job_ = PrintJob{};
      job_.start = clockNow();
      in_job_ = true;
    }
    if (!fd_.valid()) fd_ = openTarget();
    if (!fd_.valid()) return false;
    if (writeAll(fd_.get(), bytes)) return true;
    closeTarget();
    return false;
  }
  void setJobTitle(const std::string& title) override { title_ = title; }
  void attach(const JobAttachment& attachment) override {
    if (in_job_) job_.attachments.push_back(attachment);
  }
  // The bytes are out already; the attachments are placed (named by the
  // job's start in the finisher's folder), or said on standard error.
  bool endJob() override {
    job_.title = std::move(title_);
    title_.clear();
    if (in_job_ && !job_.attachments.empty() && !placeAttachments(job_, "", sequence_))
      writeToStderr(
          {"orvantikus: Die Dateien zum Druckauftrag vom ", jobStartText(job_.start), " wurden nicht geschrieben.\n"});
    in_job_ = false;
    job_ = PrintJob{};
    return closeTarget();
  }

 private:
  // A plain file, or a character device such as a parallel port or /dev/null.
  // The opening neither waits (a FIFO without a reader) nor follows a link; a
  // FIFO, folder, socket or block device is no printer, and is said once why.
  UniqueFd openTarget() {
    UniqueFd target(::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0644));
    const int open_errno = errno;
    const int fd = target.get();
    struct stat st {};
    std::string refused;  // why the target is no printer
    if (fd < 0 && open_errno == ELOOP)
      refused = "ist ein symbolischer Link";
    else if (fd < 0 && open_errno == EISDIR)
      refused = "ist ein Ordner";
    else if (fd < 0 && open_errno == ENXIO && ::lstat(path_.c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
      refused = "ist eine FIFO";
    else if (fd < 0)
      refused = std::strerror(open_errno);
    else if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode)))
      refused = "ist keine Datei und kein Druckergerät";
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
      refused = "lässt sich nicht beschreiben";
    if (refused.empty()) {
      told_ = false;
      return target;
    }
    target.reset();
    if (!told_)
      sayNotReady(fd < 0 && refused == std::strerror(open_errno) ? path_ + ": " + refused
                                                                 : "Druckziel " + path_ + " " + refused);
    told_ = true;
    return UniqueFd();
  }
  bool closeTarget() { return fd_.close(); }
  std::string path_;
  UniqueFd fd_;
  bool told_ = false;  // the refusal of the target is on standard error
  bool in_job_ = false;
  std::string title_;
  PrintJob job_;  // its start and attachments
  int sequence_ = 0;
};

// dir:DIR: one UTF-8 text file per job, named by time so that the names sort.
// A job is written under a hidden temporary name and gets its own name only
// once it is whole: a job that failed half-way (a full disk) or was cut off
// leaves no file that looks like a complete printout.
class DirPrinter : public CollectingPrinter {
 public:
  explicit DirPrinter(std::string dir) : dir_(std::move(dir)) { sweepTemporariesIn(dir_); }
  ~DirPrinter() override { finishAll(); }

 protected:
  bool targetReady() override { return jobFolderReady(dir_); }
  bool writeJob(PrintJob& job) override {
    // The temporary is named after the job's first free name; another
    // program printing the same second into this folder may hold one.
    std::string temp;
    UniqueFd fd;
    const int first = firstJobSequence({dir_}, job.start, sequence_);
    for (int sequence = first; !fd.valid() && sequence < first + 1000; ++sequence) {
      temp = temporaryNameFor(dir_ + "/" + jobFileName(job.start, sequence, job.title, "txt"));
      fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
      if (!fd.valid() && errno != EEXIST) break;
    }
    if (!fd.valid()) return sayFolderNotWritable(dir_), false;
    // Locked while it is written, so that the start-up sweep of another
    // program printing into this folder leaves it alone.
    ::flock(fd.get(), LOCK_EX | LOCK_NB);
    bool ok = writeAll(fd.get(), printJobText(job, false));
    ok = ::fsync(fd.get()) == 0 && ok;
    ok = fd.close() && ok;
    std::string final_name;
    if (ok && placeJobFiles(job, dir_, temp, "txt", sequence_, final_name)) {
      job.document = final_name;
      return true;
    }
    if (!ok) sayFolderNotWritable(dir_);
    ::unlink(temp.c_str());
    return false;
  }
  std::string unwrittenWords(const PrintJob& job) const override {
    return "Der Druckauftrag vom " + jobStartText(job.start) + " konnte nicht in " + dir_ + " geschrieben werden.";
  }

 private:
  std::string dir_;
  int sequence_ = 0;
};

}  // namespace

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
  error = "unbekannter Drucker: " + target + " (file:PATH, dir:DIR, pdf:DIR, lp, lp:QUEUE, lp-text oder lp-text:QUEUE)";
  return nullptr;
}

}  // namespace orv

#include "services/atomic_file.h"
#include "services/printers/printer_spooler.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>

#include "services/cp437.h"
#include "services/printer.h"

extern char** environ;

namespace orv {
namespace {

constexpr const char* kDefaultTitle = "ORVANTIKUS PC";

// The job's text in a memory file, read from the start: no pipe, so a
// program that stops reading early can neither block nor signal us.
int inputFile(const std::string& input) {
  int fd = ::memfd_create("orvantikus-job", MFD_CLOEXEC);
  if (fd < 0) return -1;
  if (!writeAll(fd, input) || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

struct SpoolJob {
  std::string text;   // UTF-8, form feeds between sheets
  std::string title;  // UTF-8
};

class SpoolerPrinter : public PrinterDevice {
 public:
  explicit SpoolerPrinter(std::string queue) : queue_(std::move(queue)) {}
  ~SpoolerPrinter() override;

  bool ready() override {
    if (findOnPath("lp").empty() || !queueKnown()) return false;
    while (!refused_.empty()) {
      if (!spool(refused_.front())) return false;
      refused_.pop_front();
    }
    return true;
  }
  bool send(const std::string& bytes) override {
    if (!job_) {
      if (!ready()) return false;
      job_ = SpoolJob{};
      sheet_used_ = false;
    }
    job_->text += printerTextToUtf8(bytes);
    sheet_used_ = sheet_used_ || !bytes.empty();
    return true;
  }
  void newSheet() override {
    if (!job_ || !sheet_used_) return;
    job_->text += '\f';
    sheet_used_ = false;
  }
  void setJobTitle(const std::string& title) override { title_ = title; }
  bool endJob() override {
    std::string title = std::move(title_);
    title_.clear();
    if (!job_) return true;
    SpoolJob job = std::move(*job_);
    job_.reset();
    job.title = title.empty() ? kDefaultTitle : cp437ToUtf8(title);
    if (spool(job)) return true;
    // Kept: it goes to lp again before the next job, and until lp takes it
    // the printer is not ready, so the next printout brings the not-ready alert.
    refused_.push_back(std::move(job));
    return false;
  }

 private:
  bool queueKnown() const {
    if (queue_.empty()) return true;
    std::string lpstat = findOnPath("lpstat");
    if (lpstat.empty()) return true;  // lp alone decides
    std::string printer = queue_.substr(0, queue_.find('/'));  // without an instance name
    return runWithInput(lpstat, {"lpstat", "-p", printer}, "");
  }
  bool spool(const SpoolJob& job) const {
    std::string lp = findOnPath("lp");
    if (lp.empty()) return false;
    std::vector<std::string> args{"lp"};
    if (!queue_.empty()) args.insert(args.end(), {"-d", queue_});
    args.insert(args.end(), {"-t", job.title});
    return runWithInput(lp, args, job.text);
  }

  std::string queue_, title_;
  std::optional<SpoolJob> job_;
  bool sheet_used_ = false;
  std::deque<SpoolJob> refused_;
};

// A job lp still refuses when the program ends goes to standard error, so
// that it is not lost without a word.
SpoolerPrinter::~SpoolerPrinter() {
  endJob();
  for (const SpoolJob& job : refused_) {
    if (spool(job)) continue;
    std::cerr << "orvantikus: lp hat den Druckauftrag \"" << job.title
              << "\" nicht angenommen. Sein Text:\n"
              << job.text << "\n";
  }
}

}  // namespace

bool validQueueName(const std::string& queue) {
  if (queue.empty() || queue[0] == '-') return false;
  for (unsigned char c : queue) {
    bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum && std::string("_-.@/+:").find(static_cast<char>(c)) == std::string::npos)
      return false;
  }
  return true;
}

std::string findOnPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path.find(':', start);
    std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

bool runWithInput(const std::string& path, const std::vector<std::string>& args,
                  const std::string& input) {
  int in = inputFile(input);
  if (in < 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in);
  if (rc != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::unique_ptr<PrinterDevice> makeSpoolerPrinter(const std::string& queue) {
  return std::make_unique<SpoolerPrinter>(queue);
}

}  // namespace orv

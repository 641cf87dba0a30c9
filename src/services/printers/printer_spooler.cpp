#include "services/printers/printer_spooler.h"
#include "services/dos/atomic_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "services/core/messages.h"
#include "services/dos/clock.h"
#include "services/dos/unique_fd.h"
#include "services/print/printer.h"
#include "services/printers/pdf_render.h"
#include "services/printers/print_job.h"
#include "services/printers/printer_pdf.h"
#include "services/text/cp437.h"

extern char** environ;

namespace orv {
namespace {

constexpr const char* kDefaultTitle = "ORVANTIKUS PC";

// The job's text in a memory file, read from the start: no pipe, so a
// program that stops reading early can neither block nor signal us.
UniqueFd inputFile(const std::string& input) {
  UniqueFd fd(::memfd_create("orvantikus-job", MFD_CLOEXEC));
  if (fd.valid() && (!writeAll(fd.get(), input) || ::lseek(fd.get(), 0, SEEK_SET) != 0)) fd.reset();
  return fd;
}

// The first line of a program's message, for one line on standard error.
std::string firstLine(std::string text) {
  auto nl = text.find('\n');
  if (nl != std::string::npos) text.resize(nl);
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

class SpoolerPrinter : public CollectingPrinter {
 public:
  SpoolerPrinter(std::string queue, bool pdf) : queue_(std::move(queue)), pdf_(pdf) {}
  // Called here because virtual calls made from the base destructor would no longer reach this
  // class's writeJob.
  ~SpoolerPrinter() override { finishAll(); }
  bool isSpooler() const override { return true; }

 protected:
  bool targetReady() override {
    std::string cause;
    if (reachable(cause)) return true;
    sayNotReady(cause);
    return false;
  }
  // The attachments first, named by the job's start in the finisher's
  // folder: the spooler's job cannot be taken back once handed over.
  bool writeJob(PrintJob& job) override {
    if (!placeAttachments(job, "", sequence_)) return false;
    std::string cause;
    if (spool(job, cause)) return true;
    sayNotReady(cause);
    return false;
  }
  std::string unwrittenWords(const PrintJob& job) const override {
    return "lp hat den Druckauftrag \"" + jobTitle(job) + "\" nicht angenommen.";
  }
  std::string unwrittenText(const PrintJob& job) const override { return printJobText(job, !pdf_); }

 private:
  // lp is there, the spooler runs and knows the queue.
  bool reachable(std::string& cause) const {
    std::string lp = findOnPath("lp");
    if (lp.empty()) return cause = "lp fehlt (Paket cups-client)", false;
    if (pdf_ && !pdfRenderer(cause)) return false;  // the PDF cannot be drawn
    std::string lpstat = findOnPath("lpstat");
    if (lpstat.empty()) return true;  // lp alone decides
    std::string out;
    // Read in the C locale: the words are compared.
    runCapturing(lpstat, {"lpstat", "-r"}, "", out, true);
    if (out.rfind("keine Antwort nach ", 0) == 0) return cause = "lpstat: " + out, false;
    if (out.find("not running") != std::string::npos) return cause = "der Druckspooler (cupsd) läuft nicht", false;
    if (queue_.empty()) return true;
    std::string printer = queue_.substr(0, queue_.find('/'));  // without an instance name
    if (runCapturing(lpstat, {"lpstat", "-p", printer}, "", out, false)) return true;
    if (out.rfind("keine Antwort nach ", 0) == 0) return cause = "lpstat: " + out, false;
    cause = "der Druckspooler kennt die Warteschlange " + printer + " nicht";
    if (!firstLine(out).empty()) cause += " (" + firstLine(out) + ")";
    return false;
  }
  // The job as lp gets it: the PDF the pdf: printer writes, or the text form.
  bool document(const PrintJob& job, std::string& doc, std::string& cause) const {
    if (!pdf_) return doc = printJobText(job, true), true;
    const UniqueFd pdf_fd(::memfd_create("orvantikus-pdf", MFD_CLOEXEC));
    const int fd = pdf_fd.get();
    if (fd < 0) return cause = "kein Speicher für das PDF", false;
    bool ok = writeJobPdf(fd, job.bytes, job.sheet_starts, job.title, job.author, job.start, cause) &&
              ::lseek(fd, 0, SEEK_SET) == 0;
    char buf[65536];
    for (ssize_t n; ok && (n = ::read(fd, buf, sizeof buf)) > 0;) doc.append(buf, static_cast<std::size_t>(n));
    return ok;
  }
  static std::string jobTitle(const PrintJob& job) {
    return job.title.empty() ? kDefaultTitle : cp437ToUtf8(job.title);
  }
  bool spool(const PrintJob& job, std::string& cause) const {
    std::string lp = findOnPath("lp");
    if (lp.empty()) return cause = "lp fehlt (Paket cups-client)", false;
    std::string doc;
    if (!document(job, doc, cause)) return false;
    std::string title = jobTitle(job);
    std::vector<std::string> args{"lp"};
    if (!queue_.empty()) args.insert(args.end(), {"-d", queue_});
    args.insert(args.end(), {"-t", title});
    if (pdf_) args.insert(args.end(), {"-o", "document-format=application/pdf"});
    std::string out;
    if (runCapturing(lp, args, doc, out, false)) return true;
    if (out.rfind("keine Antwort nach ", 0) == 0) return cause = "lp: " + out, false;
    cause = "lp hat den Druckauftrag \"" + title + "\" abgelehnt";
    if (!firstLine(out).empty()) cause += ": " + firstLine(out);
    return false;
  }

  std::string queue_;
  bool pdf_;
  int sequence_ = 0;
};

// Waits for the child `pid` to end, at most `seconds`, asleep on its process
// descriptor (no polling); true when it ended. Where the kernel has no process
// descriptors, it is waited for without a limit, as before.
bool endsInTime(pid_t pid, int seconds) {
  const UniqueFd pid_fd(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  const int fd = pid_fd.get();
  if (fd < 0) return true;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  bool ended = false;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    struct pollfd p {
      fd, POLLIN, 0
    };
    const int n = ::poll(&p, 1, static_cast<int>(left));
    if (n > 0) {
      ended = true;
      break;
    }
    if (n < 0 && errno != EINTR) {
      ended = true;  // cannot wait with a limit: waitpid decides
      break;
    }
  }
  return ended;
}

}  // namespace

int spoolerTimeoutSeconds() {
  const char* text = std::getenv("ORV_LP_TIMEOUT");
  if (!text || !*text) return 30;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  return *end == '\0' && v >= 1 && v <= 3600 ? static_cast<int>(v) : 30;
}

bool validQueueName(const std::string& queue) {
  if (queue.empty() || queue[0] == '-') return false;
  for (unsigned char c : queue) {
    // Plain ranges instead of isalnum keep the answer free of the locale; the bytes of a UTF-8
    // umlaut are refused.
    bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum && std::string("_-.@/+:").find(static_cast<char>(c)) == std::string::npos) return false;
  }
  return true;
}

std::string findOnPath(const std::string& name) {
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  for (;;) {
    std::size_t end = path.find(':', start);
    // An empty entry means the current folder: "/usr/bin::/bin" is searched as "/usr/bin", "." and
    // "/bin".
    std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    struct stat st {};
    // stat follows links, so a link to a program counts. The regular-file test is needed because
    // folders can pass the X_OK check too.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
    if (end == std::string::npos) return "";
    start = end + 1;
  }
}

bool runWithInput(const std::string& path, const std::vector<std::string>& args, const std::string& input) {
  std::string output;
  return runCapturing(path, args, input, output, false);
}

bool runCapturing(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                  std::string& output, bool c_locale) {
  output.clear();
  UniqueFd in_fd = inputFile(input);
  const int in = in_fd.get();
  if (in < 0) return false;
  const UniqueFd out_fd(::memfd_create("orvantikus-output", MFD_CLOEXEC));
  const int out = out_fd.get();
  if (out < 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, out, 2);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool locale = entry.rfind("LC_", 0) == 0 || entry.rfind("LANG=", 0) == 0 || entry.rfind("LANGUAGE=", 0) == 0;
    if (!c_locale || !locale) env_text.push_back(entry);
  }
  if (c_locale) env_text.push_back("LC_ALL=C");
  for (auto& e : env_text) env.push_back(e.data());
  env.push_back(nullptr);
  // A process group of its own, so that a program that never returns goes
  // with everything it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), env.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  in_fd.reset();
  bool ok = rc == 0;
  const bool timed_out = ok && !endsInTime(pid, spoolerTimeoutSeconds());
  if (timed_out) ::kill(-pid, SIGKILL);
  int status = 0;
  while (ok && ::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) ok = false;
  }
  if (timed_out) {
    const int limit = spoolerTimeoutSeconds();
    output = "keine Antwort nach " + std::to_string(limit) + (limit == 1 ? " Sekunde" : " Sekunden") + ", abgebrochen";
    return false;
  }
  if (::lseek(out, 0, SEEK_SET) == 0) {
    char buf[4096];
    for (ssize_t n; (n = ::read(out, buf, sizeof buf)) > 0 && output.size() < 65536;)
      output.append(buf, static_cast<std::size_t>(n));
  }
  return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::unique_ptr<PrinterDevice> makeSpoolerPrinter(const std::string& queue, bool pdf) {
  return std::make_unique<SpoolerPrinter>(queue, pdf);
}

}  // namespace orv

#include "services/dos/temp_sweep.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "services/core/control.h"
#include "services/dos/drives.h"
#include "services/dos/unique_fd.h"

namespace orv {
namespace {

constexpr const char* kTempSuffix = ".orv-tmp";  // ".NAME.orv-tmp": a file replacement, a dir: job
constexpr const char* kPdfJobPrefix = ".job-";   // the PDF printer's, ".job-PID-XXXXXX"
// The e-invoice files' ".einvoice-PID-XXXXXX" (without the id, of earlier versions).
constexpr const char* kEInvoicePrefix = ".einvoice-";

struct SweepState {
  timespec start{};
  bool started = false;
};
SweepState sweep;

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool allDigits(const std::string& s) {
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The process id a temporary's name carries (0 for none).
long pidInName(const std::string& name) {
  std::string digits;
  for (const std::string prefix : {kPdfJobPrefix, kEInvoicePrefix}) {
    if (name.rfind(prefix, 0) != 0) continue;
    auto dash = name.find('-', prefix.size());
    if (dash != std::string::npos) digits = name.substr(prefix.size(), dash - prefix.size());
  }
  return allDigits(digits) ? std::stol(digits) : 0;
}

bool processRunning(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// A file written in the clock tick of the start counts as older: nothing else
// writes into the data folder while the program holds its lock, and a print
// job of another program is known by its lock or its process id.
bool notAfterStart(const struct stat& st) {
  if (st.st_mtim.tv_sec != sweep.start.tv_sec) return st.st_mtim.tv_sec < sweep.start.tv_sec;
  return st.st_mtim.tv_nsec <= sweep.start.tv_nsec;
}

// Removes the entry while holding its lock, and only if it is still the file
// that was looked at.
void removeUnlocked(int dir_fd, const std::string& name, const struct stat& seen) {
  const UniqueFd fd(::openat(dir_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.valid()) return;
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino &&
      ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
    ::unlinkat(dir_fd, name.c_str(), 0);
}

}  // namespace

void noteProgramStart() {
  // The fine clock: no file time taken before this moment, coarse or fine, is later.
  ::clock_gettime(CLOCK_REALTIME, &sweep.start);
  sweep.started = true;
}

bool isTemporaryName(const std::string& name, bool print_folder) {
  if (name.size() < 2 || name[0] != '.') return false;
  if (name.rfind(kPdfJobPrefix, 0) == 0 || name.rfind(kEInvoicePrefix, 0) == 0) return print_folder;
  return endsWith(name, kTempSuffix) && name.size() > std::string(kTempSuffix).size() + 1;
}

void sweepTemporaries(int dir_fd, bool print_folder) {
  if (!sweep.started) noteProgramStart();
  UniqueFd dup(::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0));
  DIR* d = dup.valid() ? ::fdopendir(dup.get()) : nullptr;
  if (!d) return;
  dup.release();   // the stream's now
  ::rewinddir(d);  // the descriptor may share its position with the drive layer's
  while (dirent* e = ::readdir(d)) {
    const std::string n = e->d_name;
    if (!isTemporaryName(n, print_folder)) continue;
    struct stat st {};
    if (::fstatat(dir_fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    if (!notAfterStart(st) || processRunning(pidInName(n))) continue;
    removeUnlocked(dir_fd, n, st);
  }
  ::closedir(d);
}

void sweepTemporariesIn(const std::string& host_dir) {
  const UniqueFd fd(::open(host_dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) sweepTemporaries(fd.get(), true);
}

void sweepDataFolder() {
  try {
    OpenedFile fk = openDosPath("C:\\FK", O_RDONLY, false);
    sweepTemporaries(fk.dir_fd, false);
  } catch (const Failure&) {
    // A data folder that is missing or refused is not swept.
  }
}

}  // namespace orv

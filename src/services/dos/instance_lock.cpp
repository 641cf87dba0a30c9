#include "services/dos/instance_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "services/core/control.h"
#include "services/dos/drives.h"
#include "services/dos/unique_fd.h"

namespace orv {
namespace {

// Not a valid 8.3 name, so no listing of the program shows it.
constexpr const char* kLockName = ".orvantikus.lock";

// The descriptors that hold the locks: never closed, as the locks must last
// as long as the process.
std::vector<int> held_locks;

// The id in the lock file, when it is whole (digits and the line end) and
// names a living process; 0 otherwise.
long readPid(int fd) {
  char buf[24];
  const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
  long pid = 0;
  ssize_t i = 0;
  for (; i < n && buf[i] >= '0' && buf[i] <= '9' && pid < 100000000; ++i) pid = pid * 10 + (buf[i] - '0');
  if (i == 0 || i >= n || buf[i] != '\n') return 0;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM ? pid : 0;
}

// The holder of the flock on the open file `fd`, as the kernel lists it.
long pidFromLockList(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return 0;
  FILE* f = std::fopen("/proc/locks", "re");
  if (!f) return 0;
  long found = 0;
  char line[256];
  while (!found && std::fgets(line, sizeof line, f)) {
    char kind[16] = "";
    long pid = 0;
    unsigned maj = 0, min = 0;
    unsigned long long ino = 0;
    // "1: FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF"
    if (std::sscanf(line, "%*d: %15s %*s %*s %ld %x:%x:%llu", kind, &pid, &maj, &min, &ino) == 5 &&
        std::strcmp(kind, "FLOCK") == 0 && ino == st.st_ino && maj == major(st.st_dev) && min == minor(st.st_dev))
      found = pid;
  }
  std::fclose(f);
  return found;
}

// Who holds the lock: the kernel's list of locks, else the id the holder
// writes into the lock file just after taking it (asked again briefly while
// the file is still empty or holds an ended program's id).
long holderPid(int lock_fd, bool lock_file) {
  if (const long pid = pidFromLockList(lock_fd)) return pid;
  for (int tries = 0; lock_file && tries < 40; ++tries) {
    if (const long pid = readPid(lock_fd)) return pid;
    ::usleep(5000);
  }
  return 0;
}

enum class Locked { Yes, Busy, Unlockable };

// Locks the file kLockName in the folder open as dir_fd (writing this
// process's id into it), or the folder itself when `with_file` is false.
Locked lockIn(int dir_fd, bool with_file, long& other_pid) {
  const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  UniqueFd file(with_file ? ::openat(dir_fd, kLockName, flags, 0644) : -1);
  struct stat st {};
  if (file.valid() && (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))) file.reset();
  const int fd = file.get();
  // Where no lock file can be kept (a read-only folder, something else under
  // its name), the folder itself carries the lock.
  UniqueFd target(fd >= 0 ? file.release() : ::fcntl(dir_fd, F_DUPFD_CLOEXEC, 0));
  if (!target.valid()) return Locked::Unlockable;
  if (::flock(target.get(), LOCK_EX | LOCK_NB) != 0) {
    const bool busy = errno == EWOULDBLOCK;
    if (busy) other_pid = holderPid(target.get(), fd >= 0);
    return busy ? Locked::Busy : Locked::Unlockable;
  }
  if (fd >= 0) {
    // The process id is only a hint for the refusal of a second program; the
    // file is cut only when an older id was longer (a truncation costs more
    // than the write).
    const std::string pid = std::to_string(::getpid()) + "\n";
    const auto len = static_cast<off_t>(pid.size());
    if (::pwrite(fd, pid.data(), pid.size(), 0) == len && st.st_size > len && ::ftruncate(fd, len) != 0) {
    }
  }
  held_locks.push_back(target.get());
  target.release();
  return Locked::Yes;
}

}  // namespace

bool lockDataFolders(const std::string& drive_c, long& other_pid) {
  other_pid = 0;
  // The drive folder may be reached through a link, as every opening reaches it.
  UniqueFd c_fd(::open(drive_c.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!c_fd.valid()) return true;  // no drive C: no data that two programs could share
  const Locked c = lockIn(c_fd.get(), true, other_pid);
  c_fd.reset();
  if (c == Locked::Busy) return false;
  // The data folder too, should it be shared by another drive folder (a bind
  // mount); it holds only the program's files, so the folder itself is locked.
  try {
    OpenedFile fk = openDosPath("C:\\FK", O_RDONLY, false);
    const Locked f = lockIn(fk.dir_fd, false, other_pid);
    if (f == Locked::Busy) return false;
  } catch (const Failure&) {
    // No FK folder (or one that is refused): nothing in it to protect.
  }
  return true;
}

std::string dataInUseMessage(const std::string& drive_c, long other_pid) {
  std::string by = other_pid > 0 ? " (Prozess " + std::to_string(other_pid) + ")" : "";
  return "orvantikus: Die Daten in " + drive_c + " werden gerade von einem anderen Programm" + by +
         " benutzt. Bitte jenes zuerst beenden.\n";
}

}  // namespace orv

#include "einvoice/einvoice_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "services/dos/atomic_file.h"
#include "services/dos/host_files.h"
#include "services/dos/unique_fd.h"

namespace orv {
bool writeNewFile(const std::string& dir, const std::string& name, const std::string& bytes) {
  // The process id in the name and the lock tell the start-up sweep of
  // another program that the file is being written.
  std::string temp = dir + "/" + kEInvoiceTempPrefix + std::to_string(::getpid()) + "-XXXXXX";
  UniqueFd temp_fd(::mkostemp(temp.data(), O_CLOEXEC));
  const int fd = temp_fd.get();
  if (fd < 0) return false;
  ::flock(fd, LOCK_EX | LOCK_NB);
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  bool ok = writeAll(fd, bytes);
  ok = ::fsync(fd) == 0 && ok;
  ok = temp_fd.close() && ok;
  int err = errno;
  const std::string path = dir + "/" + name;
  if (ok) {
    int rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the no-replace rename: a hard link fails on a taken name too.
      rc = ::link(temp.c_str(), path.c_str());
    }
    ok = rc == 0;
    err = errno;
  }
  ::unlink(temp.c_str());  // gone already after a rename
  // A name that cannot be made durable is taken back: no file stands for an
  // e-invoice that may vanish.
  if (ok && !syncHostFolder(dir)) {
    err = errno;
    ::unlink(path.c_str());
    ok = false;
  }
  errno = err;
  return ok;
}

}  // namespace orv

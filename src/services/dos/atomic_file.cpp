/*
 * Replaces a file by writing a temporary file in the same folder, syncing it and renaming it over
 * the target. The path version opens the folder and passes its descriptor on. Creating, renaming
 * and cleaning up then all work relative to that descriptor, so they stay in one folder even if
 * its path changes meanwhile.
 */
#include "services/dos/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/core/control.h"
#include "services/dos/unique_fd.h"

namespace orv {
namespace {
constexpr const char* kTempSuffix = ".orv-tmp";

std::string dirOf(const std::string& p) {
  auto pos = p.rfind('/');
  // A bare name gives "." and "/x" gives "/", so open() never gets an empty path.
  return pos == std::string::npos ? "." : (pos == 0 ? "/" : p.substr(0, pos));
}

}  // namespace

// "/a/B.DAT" gives "/a/.B.DAT.orv-tmp", the name writeFileAtomicallyAt builds relative to its
// folder.
std::string temporaryNameFor(const std::string& host_path) {
  auto pos = host_path.rfind('/');
  std::string dir = pos == std::string::npos ? "" : host_path.substr(0, pos + 1);
  std::string base = pos == std::string::npos ? host_path : host_path.substr(pos + 1);
  return dir + "." + base + kTempSuffix;
}

bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, as retrying it might loop forever.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void writeFileAtomicallyAt(int dir_fd, const std::string& name, const std::string& content) {
  std::string tmp = "." + name + kTempSuffix;
  // Whatever lies under the temporary name is an earlier leftover: removed, so
  // that the new file is created here and never opens a FIFO, device or link.
  ::unlinkat(dir_fd, tmp.c_str(), 0);
  UniqueFd fd(::openat(dir_fd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!fd.valid()) fail(tmp + " lässt sich nicht anlegen: " + std::strerror(errno));
  bool ok = writeAll(fd.get(), content) && ::fsync(fd.get()) == 0;
  // Kept now because close and unlinkat may overwrite errno before the message is built.
  int e = errno;
  // close() stands first so that && cannot skip it after a failed write.
  ok = fd.close() && ok;
  if (ok && ::renameat(dir_fd, tmp.c_str(), dir_fd, name.c_str()) != 0) ok = false, e = errno;
  if (!ok) {
    ::unlinkat(dir_fd, tmp.c_str(), 0);
    fail(name + " lässt sich nicht schreiben: " + std::strerror(e));
  }
  ::fsync(dir_fd);
}

void writeFileAtomically(const std::string& host_path, const std::string& content) {
  auto pos = host_path.rfind('/');
  std::string name = pos == std::string::npos ? host_path : host_path.substr(pos + 1);
  const UniqueFd dfd(::open(dirOf(host_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dfd.valid()) fail("der Ordner von " + host_path + " lässt sich nicht öffnen");
  writeFileAtomicallyAt(dfd.get(), name, content);
}

}  // namespace orv

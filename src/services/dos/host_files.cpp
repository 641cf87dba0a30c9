/*
 * Reads a bounded file, creates a chain of folders and flushes a folder's entries to disk by
 * direct system calls, reporting their failures through return values.
 */
#include "services/dos/host_files.h"
#include "services/dos/unique_fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace orv {

std::string readPlainFile(const std::string& path, std::size_t max, bool follow_link) {
  // Without O_NONBLOCK, opening a FIFO would wait for a writer before fstat could turn it down.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (follow_link ? 0 : O_NOFOLLOW)));
  if (!fd.valid()) return "";
  struct stat st {};
  std::string out;
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
    char buf[4096];
    // Longer files are cut: with max 5000, reads ask for at most 4096, then 904 bytes. A read
    // error keeps what came before.
    for (ssize_t n; out.size() < max && (n = ::read(fd.get(), buf, std::min(sizeof buf, max - out.size()))) > 0;)
      out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

bool makeFolderPath(const std::string& path, std::string& error) {
  // Split by hand: a string stream would set up the C++ locale at every start.
  std::string cur = !path.empty() && path[0] == '/' ? "/" : "";
  for (std::size_t at = 0; at < path.size();) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    // Empty parts are skipped, so "/a//b" makes "/a/", then "/a/b/".
    if (end > at) {
      cur.append(path, at, end - at).push_back('/');
      if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) {
        error = cur + ": " + std::strerror(errno);
        return false;
      }
    }
    at = end + 1;
  }
  return true;
}

bool syncHostFolder(const std::string& dir) {
  const UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return dir_fd.valid() && ::fsync(dir_fd.get()) == 0;  // the close keeps the fsync's errno
}

}  // namespace orv

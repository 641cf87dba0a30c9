/*
 * Turns DOS paths into host folders and files and works on them through descriptors. parseDosPath
 * splits a path, openFolder walks down from the drive's root, findEntry finds the host spelling of
 * each name, and openBeneath opens it without following links. The table of drive folders is
 * shared by all of this, so setDriveFolder must have run for a drive before a path on it can be
 * opened. Errors leave as Failure, except where a function answers with false, zero or nothing
 * done.
 */
#include "services/drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "services/console.h"
#include "services/control.h"
#include "services/cp437.h"
#include "services/text_rules.h"

namespace orv {
namespace {

// Slots 1 to 3 stand for A to C, and slot 0 stays empty. An empty string marks a drive that is not
// ready.
struct DriveState {
  std::string folders[4];
  int current = 3;
};
DriveState drives;

struct DosPath {
  int drive = 3;
  std::vector<std::string> parts;  // code page 437, as typed
};

// There is no current folder: "C:FK" and "C:\FK" both give drive 3 with the one part "FK". A ".."
// is kept as a part and refused later, since validShortName finds its base empty.
DosPath parseDosPath(const std::string& path) {
  DosPath p;
  p.drive = drives.current;
  std::size_t i = 0;
  if (path.size() >= 2 && path[1] == ':') {
    char d = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    if (d < 'A' || d > 'C') fail("no such drive");
    p.drive = d - 'A' + 1;
    i = 2;
  }
  std::string cur;
  // Runs one step past the end so that the last name is stored like one before a separator;
  // doubled separators leave an empty name, which is dropped.
  for (; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '\\' || path[i] == '/') {
      if (!cur.empty() && cur != ".") p.parts.push_back(cur);
      cur.clear();
    } else {
      cur += path[i];
    }
  }
  return p;
}

// The drive's own folder may be a link, as it is opened without O_NOFOLLOW; the rules against
// links begin beneath it. The caller closes the descriptor.
int openDriveRoot(int drive) {
  if (drive < 1 || drive > 3 || drives.folders[drive].empty()) fail("drive not ready");
  int fd = ::open(drives.folders[drive].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fail("drive not ready");
  return fd;
}

// Opens `name` beneath dir_fd, refusing symlinks and escapes.
int openBeneath(int dir_fd, const std::string& name, int flags, mode_t mode) {
  open_how how{};
  how.flags = static_cast<unsigned long long>(flags | O_CLOEXEC);
  // openat2 rejects a mode that is not zero when nothing is to be created.
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  long fd = ::syscall(SYS_openat2, dir_fd, name.c_str(), &how, sizeof how);
  // For kernels without openat2. O_NOFOLLOW looks at the last component only, which fits here
  // because callers pass a single name without a slash.
  if (fd < 0 && errno == ENOSYS) fd = ::openat(dir_fd, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
  return static_cast<int>(fd);
}

// The host entry of dir_fd whose name matches `dos_name` without regard to case.
std::optional<std::string> findEntry(int dir_fd, const std::string& dos_name, bool want_dir) {
  // closedir closes the descriptor it was given, so the stream gets a duplicate and dir_fd stays
  // open. Both share one read position, hence the rewind.
  int dup = ::dup(dir_fd);
  if (dup < 0) return std::nullopt;
  DIR* d = ::fdopendir(dup);
  if (!d) {
    ::close(dup);
    return std::nullopt;
  }
  ::rewinddir(d);
  std::string want = upperCase(dos_name);
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    std::string host = e->d_name;
    if (host == "." || host == "..") continue;
    auto cpname = utf8ToCp437(host);
    if (!cpname || upperCase(*cpname) != want) continue;
    struct stat st {};
    // The entry itself is judged, so a link is neither folder nor file and is passed over. Where
    // host names differ only in case, the first fitting one listed wins.
    if (::fstatat(dir_fd, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (want_dir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) {
      found = host;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// Opens the folder that holds the last part of p (all parts but the last).
int openFolder(const DosPath& p, std::size_t parts) {
  // Walks the first `parts` names, so 0 gives the drive's root and 1 for "C:\FK\A.DAT" gives FK.
  // One descriptor is held at a time: the parent is closed as soon as the child has been tried.
  int fd = openDriveRoot(p.drive);
  for (std::size_t k = 0; k < parts; ++k) {
    if (!validShortName(p.parts[k])) {
      ::close(fd);
      fail("bad folder name");
    }
    auto host = findEntry(fd, p.parts[k], true);
    int next = host ? openBeneath(fd, *host, O_RDONLY | O_DIRECTORY, 0) : -1;
    ::close(fd);
    if (next < 0) fail("no such folder");
    fd = next;
  }
  return fd;
}

// Reads on from the descriptor's present position, so it needs a freshly opened folder, as
// openFolder gives. Names without a valid 8.3 form are left out, "." and ".." among them; a folder
// that cannot be read gives an empty list.
std::vector<std::string> listFolder(int dir_fd, bool dirs) {
  std::vector<std::string> out;
  int dup = ::dup(dir_fd);
  DIR* d = dup >= 0 ? ::fdopendir(dup) : nullptr;
  if (!d) {
    if (dup >= 0) ::close(dup);
    return out;
  }
  while (dirent* e = ::readdir(d)) {
    std::string host = e->d_name;
    auto cpname = utf8ToCp437(host);
    if (!cpname || !validShortName(*cpname)) continue;
    struct stat st {};
    if (::fstatat(dir_fd, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (dirs ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) out.push_back(upperCase(*cpname));
  }
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

void setDriveFolder(int drive, const std::string& host_dir) {
  if (drive >= 1 && drive <= 3) drives.folders[drive] = host_dir;
}
std::string driveFolder(int drive) { return drive >= 1 && drive <= 3 ? drives.folders[drive] : ""; }
void setCurrentDrive(int drive) {
  if (drive >= 1 && drive <= 3) drives.current = drive;
}
int currentDrive() { return drives.current; }

// Expects code page 437, where one byte is one character, so the sizes count characters. "README."
// passes with an empty extension, while "A.B.C" fails because its extension would hold a dot.
bool validShortName(const std::string& name) {
  static const std::string bad = " \"*+,/:;<=>?[\\]|";
  auto dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos)
    return false;
  for (unsigned char c : base + ext)
    if (c < 0x21 || c == 0x7F || bad.find(static_cast<char>(c)) != std::string::npos) return false;
  return true;
}

// Base and extension are compared apart, without regard to case. "*.*" also matches "README", as
// "*" accepts an empty extension, but "A*" matches only names without one.
bool maskMatches(const std::string& mask, const std::string& name) {
  auto split = [](const std::string& s, std::string& b, std::string& e) {
    auto dot = s.find('.');
    b = s.substr(0, dot);
    e = dot == std::string::npos ? "" : s.substr(dot + 1);
  };
  auto part = [](const std::string& m, const std::string& n) {
    std::size_t i = 0;
    for (; i < m.size(); ++i) {
      // Whatever follows a star in the same part is ignored: "A*Z" works like "A*".
      if (m[i] == '*') return true;
      if (i >= n.size()) {
        if (m[i] != '?') return false;
        continue;
      }
      if (m[i] != '?' && m[i] != n[i]) return false;
    }
    return i >= n.size();
  };
  std::string mb, me, nb, ne;
  split(upperCase(mask), mb, me);
  split(upperCase(name), nb, ne);
  if (mask.find('.') == std::string::npos && mb == "*") return true;
  return part(mb, nb) && part(me, ne);
}

// A file that cannot be opened is no Failure here: fd is then negative, while dir_fd and name are
// set, and the caller must check. Bad names and missing folders do throw. Without want_file only
// dir_fd is filled.
OpenedFile openDosPath(const std::string& dos_path, int flags, bool want_file) {
  DosPath p = parseDosPath(dos_path);
  OpenedFile f;
  if (!want_file) {
    f.dir_fd = openFolder(p, p.parts.size());
    return f;
  }
  if (p.parts.empty()) fail("no file name");
  const std::string& last = p.parts.back();
  if (!validShortName(last)) fail("bad file name");
  f.dir_fd = openFolder(p, p.parts.size() - 1);
  auto host = findEntry(f.dir_fd, last, false);
  // An existing file keeps its host spelling; a new one gets upper case, so "brief.txt" is created
  // as "BRIEF.TXT".
  f.name = host ? *host : cp437ToUtf8(upperCase(last));
  f.fd = openBeneath(f.dir_fd, f.name, flags, 0644);
  return f;
}

// The descriptors are set to -1, so a second call does nothing.
void closeOpened(OpenedFile& f) {
  if (f.fd >= 0) ::close(f.fd);
  if (f.dir_fd >= 0) ::close(f.dir_fd);
  f.fd = f.dir_fd = -1;
}

double freeBytes(int drive) {
  if (drive < 1 || drive > 3 || drives.folders[drive].empty()) return 0;
  struct statvfs s {};
  if (::statvfs(drives.folders[drive].c_str(), &s) != 0) return 0;
  // Counts the blocks open to ordinary users, not those reserved for root; multiplying as doubles
  // avoids integer overflow on large disks.
  return static_cast<double>(s.f_bavail) * static_cast<double>(s.f_frsize);
}

// Tests by opening for reading, so a file without read permission counts as missing.
bool fileExists(const std::string& dos_path) {
  try {
    OpenedFile f = openDosPath(dos_path, O_RDONLY);
    bool ok = f.fd >= 0;
    closeOpened(f);
    return ok;
  } catch (const Failure&) {
    return false;
  }
}

void deleteFile(const std::string& dos_path) {
  try {
    DosPath p = parseDosPath(dos_path);
    if (p.parts.empty() || !validShortName(p.parts.back())) return;
    int dir = openFolder(p, p.parts.size() - 1);
    // findEntry is asked for plain files, so a folder or a link of this name stays.
    if (auto host = findEntry(dir, p.parts.back(), false)) ::unlinkat(dir, host->c_str(), 0);
    ::close(dir);
  } catch (const Failure&) {
    // Deleting never fails: a name that cannot be deleted is simply left.
  }
}

void renameFile(const std::string& old_path, const std::string& new_path) {
  DosPath a = parseDosPath(old_path), b = parseDosPath(new_path);
  if (a.drive != b.drive || a.parts.empty() || b.parts.empty()) fail("cannot rename");
  if (!validShortName(a.parts.back()) || !validShortName(b.parts.back())) fail("bad name");
  int da = openFolder(a, a.parts.size() - 1);
  int db = -1;
  // The first folder is already open here and would leak if the second one fails.
  try {
    db = openFolder(b, b.parts.size() - 1);
  } catch (...) {
    ::close(da);
    throw;
  }
  auto src = findEntry(da, a.parts.back(), false);
  auto existing = findEntry(db, b.parts.back(), false);
  bool same = existing && src && da >= 0 && upperCase(a.parts.back()) == upperCase(b.parts.back());
  bool ok = src && (!existing || same);
  if (ok) {
    std::string target = cp437ToUtf8(upperCase(b.parts.back()));
    // A rename may not replace another file, as on the old system.
    ok = ::renameat2(da, src->c_str(), db, target.c_str(), same ? 0 : RENAME_NOREPLACE) == 0;
  }
  ::close(da);
  ::close(db);
  if (!ok) fail("cannot rename");
}

// Only a last part with a wildcard is taken as the mask: "C:\FK\*.DAT" lists FK by "*.DAT", while
// "C:\FK" lists all its files. A wildcard in an earlier part fails as a bad folder name.
std::vector<std::string> matchingFiles(const std::string& path_with_mask) {
  DosPath p = parseDosPath(path_with_mask);
  std::string mask = "*.*";
  std::size_t folder_parts = p.parts.size();
  if (!p.parts.empty() && p.parts.back().find_first_of("*?") != std::string::npos) {
    mask = p.parts.back();
    --folder_parts;
  }
  int dir = openFolder(p, folder_parts);
  std::vector<std::string> out;
  for (auto& n : listFolder(dir, false))
    if (maskMatches(mask, n)) out.push_back(n);
  ::close(dir);
  return out;
}

std::vector<std::string> subfolders(const std::string& dos_dir) {
  DosPath p = parseDosPath(dos_dir);
  int dir = openFolder(p, p.parts.size());
  auto out = listFolder(dir, true);
  ::close(dir);
  return out;
}

bool folderExists(const std::string& dos_dir) {
  try {
    DosPath p = parseDosPath(dos_dir);
    ::close(openFolder(p, p.parts.size()));
    return true;
  } catch (const Failure&) {
    return false;
  }
}

void listFiles(const std::string& path_with_mask) {
  for (auto& n : matchingFiles(path_with_mask)) sayLine(n);
}

}  // namespace orv

#include "services/dos/drives.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "services/core/control.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

struct DriveState {
  std::string folders[4];
  int current = 3;
};
DriveState drives;

struct DosPath {
  int drive = 3;
  std::vector<std::string> parts;  // code page 437, as typed
};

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
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  long fd = ::syscall(SYS_openat2, dir_fd, name.c_str(), &how, sizeof how);
  if (fd < 0 && errno == ENOSYS) fd = ::openat(dir_fd, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode);
  return static_cast<int>(fd);
}

// The host entry of dir_fd whose name matches `dos_name` without regard to case.
std::optional<std::string> findEntry(int dir_fd, const std::string& dos_name, bool want_dir) {
  UniqueFd dup(::dup(dir_fd));
  if (!dup.valid()) return std::nullopt;
  DIR* d = ::fdopendir(dup.get());
  if (!d) return std::nullopt;
  dup.release();  // the stream's now
  ::rewinddir(d);
  std::string want = upperCase(dos_name);
  std::optional<std::string> found;
  while (dirent* e = ::readdir(d)) {
    std::string host = e->d_name;
    if (host == "." || host == "..") continue;
    auto cpname = utf8ToCp437(host);
    if (!cpname || upperCase(*cpname) != want) continue;
    struct stat st {};
    if (::fstatat(dir_fd, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (want_dir ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) {
      found = host;
      break;
    }
  }
  ::closedir(d);
  return found;
}

// Opens the folder of the first `parts` parts of p, scanning each folder on the
// way for its case-blind name; gives the host path it was reached by.
UniqueFd resolveFolder(const DosPath& p, std::size_t parts, std::string& host_path, std::string& rel) {
  UniqueFd fd(openDriveRoot(p.drive));
  host_path = drives.folders[p.drive];
  rel.clear();
  for (std::size_t k = 0; k < parts; ++k) {
    auto host = findEntry(fd.get(), p.parts[k], true);
    UniqueFd next(host ? openBeneath(fd.get(), *host, O_RDONLY | O_DIRECTORY, 0) : -1);
    fd.reset();
    if (!next.valid()) fail("no such folder");
    fd = std::move(next);
    host_path += "/" + *host;
    rel += *host + "/";
  }
  return fd;
}

// ---- folder cache ---------------------------------------------------------------
// Data files are opened and closed per operation, and each opening would scan
// every folder of its path for the case-blind names. The folders in use stay
// open here with the names they hold, so that an opening costs one check that
// the folder at that path is still the same one, and the open itself. The
// names are only a guess: a cached name that no longer opens, and a name the
// cache does not know, are looked up in a fresh scan, so files that this or
// another program created, renamed or deleted are found as a scan finds them.

struct CachedFolder {
  int drive = 0;
  std::string key;        // upper-case DOS parts, each followed by '\'
  std::string host_path;  // the path the folder was reached by
  std::string rel;        // its host names from the drive folder, each followed by '/'
  UniqueFd fd;
  dev_t dev = 0;
  ino_t ino = 0;
  bool scanned = false;
  // The first entry of each upper-case name, in directory order.
  std::unordered_map<std::string, std::string> files, dirs;
};

constexpr std::size_t kCachedFolders = 8;
std::vector<std::unique_ptr<CachedFolder>> folder_cache;
// Counts every change of the cached folders and names: a data file's path
// remembered under an older count is looked up again.
std::uint64_t cache_generation = 0;

void dropCachedFolder(std::size_t i) {
  ++cache_generation;
  folder_cache.erase(folder_cache.begin() + static_cast<std::ptrdiff_t>(i));
}

// The drive folders themselves, for data files opened by their whole cached
// path in one walk. Checked again only when such an opening fails.
UniqueFd drive_roots[4];

void dropDriveRoot(int drive) {
  ++cache_generation;
  drive_roots[drive].reset();
}

void dropDriveFolders(int drive) {
  for (std::size_t i = folder_cache.size(); i-- > 0;)
    if (folder_cache[i]->drive == drive) dropCachedFolder(i);
  dropDriveRoot(drive);
}

// Is the folder at the cached path still the one held open?
bool stillThere(const CachedFolder& c) {
  struct stat st {};
  // The drive folder may be reached through a link, as when it is opened.
  const int r = c.key.empty() ? ::stat(c.host_path.c_str(), &st)
                              : ::fstatat(AT_FDCWD, c.host_path.c_str(), &st, AT_SYMLINK_NOFOLLOW);
  return r == 0 && S_ISDIR(st.st_mode) && st.st_dev == c.dev && st.st_ino == c.ino;
}

void scanNames(CachedFolder& c) {
  ++cache_generation;
  c.files.clear();
  c.dirs.clear();
  c.scanned = false;
  UniqueFd dup(::dup(c.fd.get()));
  DIR* d = dup.valid() ? ::fdopendir(dup.get()) : nullptr;
  if (!d) return;
  dup.release();  // the stream's now
  ::rewinddir(d);
  while (dirent* e = ::readdir(d)) {
    std::string host = e->d_name;
    if (host == "." || host == "..") continue;
    auto cpname = utf8ToCp437(host);
    if (!cpname) continue;
    unsigned char type = e->d_type;
    if (type == DT_UNKNOWN) {
      struct stat st {};
      if (::fstatat(c.fd.get(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      type = S_ISREG(st.st_mode) ? DT_REG : S_ISDIR(st.st_mode) ? DT_DIR : DT_LNK;
    }
    if (type == DT_REG) c.files.emplace(upperCase(*cpname), host);
    if (type == DT_DIR) c.dirs.emplace(upperCase(*cpname), host);
  }
  ::closedir(d);
  c.scanned = true;
}

// The open folder of the first `parts` parts of p. Its descriptor belongs to
// the cache: use it before the next drive operation, never close it.
CachedFolder& cachedFolder(const DosPath& p, std::size_t parts) {
  if (p.drive < 1 || p.drive > 3 || drives.folders[p.drive].empty()) fail("drive not ready");
  std::string key;
  for (std::size_t k = 0; k < parts; ++k) {
    if (!validShortName(p.parts[k])) fail("bad folder name");
    key += upperCase(p.parts[k]) + "\\";
  }
  for (std::size_t i = 0; i < folder_cache.size(); ++i) {
    CachedFolder& c = *folder_cache[i];
    if (c.drive != p.drive || c.key != key) continue;
    if (stillThere(c)) return c;
    dropCachedFolder(i);
    break;
  }
  auto c = std::make_unique<CachedFolder>();
  c->drive = p.drive;
  c->key = key;
  c->fd = resolveFolder(p, parts, c->host_path, c->rel);
  struct stat st {};
  if (::fstat(c->fd.get(), &st) != 0) fail("no such folder");
  c->dev = st.st_dev;
  c->ino = st.st_ino;
  if (folder_cache.size() >= kCachedFolders) dropCachedFolder(0);
  folder_cache.push_back(std::move(c));
  return *folder_cache.back();
}

// The host name of a plain file (or folder) of c: from the cache, or from a
// fresh scan when `fresh` is asked or the cache does not know the name.
std::optional<std::string> hostName(CachedFolder& c, const std::string& dos_name, bool want_dir, bool fresh) {
  const std::string want = upperCase(dos_name);
  if (fresh || !c.scanned) scanNames(c);
  for (;;) {
    const auto& names = want_dir ? c.dirs : c.files;
    auto it = names.find(want);
    if (it != names.end()) return it->second;
    if (fresh) return std::nullopt;
    fresh = true;
    scanNames(c);
  }
}

// Only the folders of drive C, the data drive, stay open between operations:
// a diskette drive's folder may be a mount the user wants to take away.
struct FolderUse {
  int drive;
  ~FolderUse() {
    if (drive != 3) dropDriveFolders(drive);
  }
};

// After this program changed the entries of a folder of the drive.
void namesChanged(int drive) {
  ++cache_generation;
  for (auto& c : folder_cache)
    if (c->drive == drive) c->scanned = false;
}

std::vector<std::string> listFolder(int dir_fd, bool dirs) {
  std::vector<std::string> out;
  UniqueFd dup(::dup(dir_fd));
  DIR* d = dup.valid() ? ::fdopendir(dup.get()) : nullptr;
  if (!d) return out;
  dup.release();   // the stream's now
  ::rewinddir(d);  // the descriptor shares its position with the folder cache's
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
  if (drive < 1 || drive > 3) return;
  dropDriveFolders(drive);
  drives.folders[drive] = host_dir;
}
std::string driveFolder(int drive) { return drive >= 1 && drive <= 3 ? drives.folders[drive] : ""; }
void setCurrentDrive(int drive) {
  if (drive >= 1 && drive <= 3) drives.current = drive;
}

bool validShortName(const std::string& name) {
  static const std::string bad = " \"*+,/:;<=>?[\\]|";
  auto dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return false;
  for (unsigned char c : base + ext)
    if (c < 0x21 || c == 0x7F || bad.find(static_cast<char>(c)) != std::string::npos) return false;
  return true;
}

bool maskMatches(const std::string& mask, const std::string& name) {
  auto split = [](const std::string& s, std::string& b, std::string& e) {
    auto dot = s.find('.');
    b = s.substr(0, dot);
    e = dot == std::string::npos ? "" : s.substr(dot + 1);
  };
  auto part = [](const std::string& m, const std::string& n) {
    std::size_t i = 0;
    for (; i < m.size(); ++i) {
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

namespace {

bool no_null_statx = false;

// Is fd a plain file, and how long is it? Asked at every data file opening:
// statx without a path name (newer kernels) spares the name look-up that
// fstat's empty path costs, which is most of the call.
bool plainFile(int fd, long long& size) {
  if (!no_null_statx) {
    struct statx sx {};
    if (::syscall(SYS_statx, fd, nullptr, AT_EMPTY_PATH, STATX_TYPE | STATX_SIZE, &sx) == 0 &&
        (sx.stx_mask & (STATX_TYPE | STATX_SIZE)) == (STATX_TYPE | STATX_SIZE)) {
      size = static_cast<long long>(sx.stx_size);
      return S_ISREG(sx.stx_mode);
    }
    if (errno != EFAULT && errno != EINVAL && errno != ENOSYS && errno != EPERM) return false;
    no_null_statx = true;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  size = st.st_size;
  return S_ISREG(st.st_mode);
}

}  // namespace

// A file of a drive whose folders are not kept gets a folder descriptor of its own.
static void ownFolderUnlessDataDrive(OpenedFile& f, int drive) {
  if (drive == 3 || f.dir_fd < 0) return;
  keepFolder(f);
}

// A data file is only ever a plain file in its folder. The opening does not
// block (a FIFO would wait for a writer for good) and follows no link; what it
// opened is refused unless it is a plain file, and then opened blocking again.
// O_NONBLOCK stays on a plain file: its reads and writes never wait anyway.
static UniqueFd openPlainBeneath(int dir_fd, const std::string& name, int flags, mode_t mode, long long& size) {
  UniqueFd fd(openBeneath(dir_fd, name, flags | O_NONBLOCK, mode));
  if (!fd.valid()) {
    if (errno == ELOOP || errno == ENXIO || errno == EISDIR) fail("not a plain file");
    return fd;
  }
  if (!plainFile(fd.get(), size)) fail("not a plain file");
  return fd;
}

OpenedFile openDosPath(const std::string& dos_path, int flags, bool want_file) {
  DosPath p = parseDosPath(dos_path);
  FolderUse use{p.drive};
  OpenedFile f;
  if (!want_file) {
    f.dir_fd = cachedFolder(p, p.parts.size()).fd.get();
    ownFolderUnlessDataDrive(f, p.drive);
    return f;
  }
  if (p.parts.empty()) fail("no file name");
  const std::string& last = p.parts.back();
  if (!validShortName(last)) fail("bad file name");
  CachedFolder& folder = cachedFolder(p, p.parts.size() - 1);
  f.dir_fd = folder.fd.get();
  auto host = hostName(folder, last, false, false);
  if (host) {
    // Never create a file beside one of another case: an existing name opens
    // without O_CREAT, and only a name gone since the scan is looked up again.
    f.fd = openPlainBeneath(folder.fd.get(), *host, flags & ~O_CREAT, 0, f.size);
    if (f.fd.valid() || errno != ENOENT) {
      f.name = *host;
      ownFolderUnlessDataDrive(f, p.drive);
      return f;
    }
    host = hostName(folder, last, false, true);
  }
  f.name = host ? *host : cp437ToUtf8(upperCase(last));
  f.fd = openPlainBeneath(folder.fd.get(), f.name, flags, 0644, f.size);
  const int open_errno = errno;
  if (!host && f.fd.valid()) namesChanged(p.drive);
  ownFolderUnlessDataDrive(f, p.drive);
  errno = open_errno;
  return f;
}

namespace {

// The data files opened lately, each with its host path from the drive folder.
struct KnownPath {
  std::string dos_path;
  int current_drive = 0;
  std::uint64_t generation = 0;
  std::string host_path;
  std::string name;
};
constexpr std::size_t kKnownPaths = 4;
KnownPath known_paths[kKnownPaths];
std::size_t next_known = 0;
bool no_openat2 = false;

// The host path of an existing plain file of drive C as the cache knows it,
// or nullptr when its folder or name is not cached (or it is on another drive).
const KnownPath* knownPath(const std::string& dos_path) {
  for (const KnownPath& k : known_paths)
    if (k.generation == cache_generation && k.current_drive == drives.current && k.dos_path == dos_path) return &k;
  const DosPath p = parseDosPath(dos_path);
  if (p.drive != 3 || p.parts.empty() || !validShortName(p.parts.back())) return nullptr;
  std::string key;
  for (std::size_t k = 0; k + 1 < p.parts.size(); ++k) {
    if (!validShortName(p.parts[k])) return nullptr;
    key += upperCase(p.parts[k]) + "\\";
  }
  for (auto& c : folder_cache) {
    if (c->drive != 3 || c->key != key || !c->scanned) continue;
    auto it = c->files.find(upperCase(p.parts.back()));
    if (it == c->files.end()) return nullptr;
    KnownPath& k = known_paths[next_known++ % kKnownPaths];
    k.dos_path = dos_path;
    k.current_drive = drives.current;
    k.generation = cache_generation;
    k.host_path = c->rel + it->second;
    k.name = it->second;
    return &k;
  }
  return nullptr;
}

}  // namespace

OpenedFile openDataFile(const std::string& dos_path, int flags) {
  const KnownPath* known = no_openat2 ? nullptr : knownPath(dos_path);
  if (known && !drive_roots[3].valid() && !drives.folders[3].empty())
    drive_roots[3].reset(::open(drives.folders[3].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (known && drive_roots[3].valid()) {
    // The whole path in one walk, from the drive folder: a folder on the way
    // that was replaced is the new one, a link anywhere on it is refused.
    open_how how{};
    how.flags = static_cast<unsigned long long>((flags & ~O_CREAT) | O_NONBLOCK | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
    UniqueFd fd(
        static_cast<int>(::syscall(SYS_openat2, drive_roots[3].get(), known->host_path.c_str(), &how, sizeof how)));
    if (!fd.valid() && errno == ENOSYS) no_openat2 = true;
    long long size = 0;
    if (fd.valid() && plainFile(fd.get(), size)) {
      OpenedFile f;
      f.fd = std::move(fd);
      f.size = size;
      f.name = known->name;
      return f;
    }
  }
  // Not known, gone, or something else now: looked up afresh, folder by
  // folder, and the drive folder opened again for the next time.
  if (known) dropDriveRoot(3);
  return openDosPath(dos_path, flags);
}

void keepFolder(OpenedFile& f) {
  if (f.own_dir.valid() || f.dir_fd < 0) return;
  f.own_dir.reset(::fcntl(f.dir_fd, F_DUPFD_CLOEXEC, 0));
  f.dir_fd = f.own_dir.get();
  if (f.dir_fd < 0) fail("cannot keep the folder open");
}

void closeOpened(OpenedFile& f) {
  f.fd.reset();
  f.own_dir.reset();
  f.dir_fd = -1;
}

double freeBytes(int drive) {
  if (drive < 1 || drive > 3 || drives.folders[drive].empty()) return 0;
  struct statvfs s {};
  if (::statvfs(drives.folders[drive].c_str(), &s) != 0) return 0;
  return static_cast<double>(s.f_bavail) * static_cast<double>(s.f_frsize);
}

bool fileExists(const std::string& dos_path) {
  try {
    OpenedFile f = openDosPath(dos_path, O_RDONLY);
    return f.fd.valid();
  } catch (const Failure&) {
    return false;
  }
}

void deleteFile(const std::string& dos_path) {
  try {
    DosPath p = parseDosPath(dos_path);
    if (p.parts.empty() || !validShortName(p.parts.back())) return;
    FolderUse use{p.drive};
    CachedFolder& folder = cachedFolder(p, p.parts.size() - 1);
    if (auto host = hostName(folder, p.parts.back(), false, true)) {
      ::unlinkat(folder.fd.get(), host->c_str(), 0);
      namesChanged(p.drive);
    }
  } catch (const Failure&) {
    // Deleting never fails: a name that cannot be deleted is simply left.
  }
}

void renameFile(const std::string& old_path, const std::string& new_path) {
  DosPath a = parseDosPath(old_path), b = parseDosPath(new_path);
  if (a.drive != b.drive || a.parts.empty() || b.parts.empty()) fail("cannot rename");
  if (!validShortName(a.parts.back()) || !validShortName(b.parts.back())) fail("bad name");
  FolderUse use{a.drive};
  // Both folders as they are now, held by this function alone.
  const UniqueFd da(::fcntl(cachedFolder(a, a.parts.size() - 1).fd.get(), F_DUPFD_CLOEXEC, 0));
  const UniqueFd db(::fcntl(cachedFolder(b, b.parts.size() - 1).fd.get(), F_DUPFD_CLOEXEC, 0));
  auto src = da.valid() ? findEntry(da.get(), a.parts.back(), false) : std::nullopt;
  auto existing = db.valid() ? findEntry(db.get(), b.parts.back(), false) : std::nullopt;
  bool same = existing && src && da.valid() && upperCase(a.parts.back()) == upperCase(b.parts.back());
  bool ok = src && db.valid() && (!existing || same);
  if (ok) {
    std::string target = cp437ToUtf8(upperCase(b.parts.back()));
    // A rename may not replace another file, as on the old system.
    ok = ::renameat2(da.get(), src->c_str(), db.get(), target.c_str(), same ? 0 : RENAME_NOREPLACE) == 0;
  }
  namesChanged(a.drive);
  if (!ok) fail("cannot rename");
}

std::vector<std::string> matchingFiles(const std::string& path_with_mask) {
  DosPath p = parseDosPath(path_with_mask);
  std::string mask = "*.*";
  std::size_t folder_parts = p.parts.size();
  if (!p.parts.empty() && p.parts.back().find_first_of("*?") != std::string::npos) {
    mask = p.parts.back();
    --folder_parts;
  }
  FolderUse use{p.drive};
  const int dir = cachedFolder(p, folder_parts).fd.get();
  std::vector<std::string> out;
  for (auto& n : listFolder(dir, false))
    if (maskMatches(mask, n)) out.push_back(n);
  return out;
}

std::vector<std::string> subfolders(const std::string& dos_dir) {
  DosPath p = parseDosPath(dos_dir);
  FolderUse use{p.drive};
  return listFolder(cachedFolder(p, p.parts.size()).fd.get(), true);
}

bool folderExists(const std::string& dos_dir) {
  try {
    DosPath p = parseDosPath(dos_dir);
    FolderUse use{p.drive};
    cachedFolder(p, p.parts.size());
    return true;
  } catch (const Failure&) {
    return false;
  }
}

}  // namespace orv

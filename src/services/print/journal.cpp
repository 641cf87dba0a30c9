#include "services/print/journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "services/core/messages.h"
#include "services/dos/atomic_file.h"
#include "services/dos/unique_fd.h"
#include "services/text/sha256.h"

namespace orv {
namespace {

const std::string kChainStart(64, '0');

// A journal or job file, refused unless it is a plain file.
UniqueFd openPlain(const std::string& path, int flags, std::string& why) {
  UniqueFd fd(::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
  if (!fd.valid()) {
    why = errno == ELOOP    ? "ist ein symbolischer Link"
          : errno == ENOENT ? "fehlt"
                            : std::string("ist nicht lesbar (") + std::strerror(errno) + ")";
    return fd;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "ist keine gewöhnliche Datei";
    return UniqueFd();
  }
  return fd;
}

constexpr std::size_t kBlock = 65536;

// Reads `n` bytes at `at`, going on after short reads and interrupts.
bool readAt(int fd, char* buf, std::size_t n, off_t at) {
  while (n > 0) {
    const ssize_t got = ::pread(fd, buf, n, at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    buf += got, n -= static_cast<std::size_t>(got), at += got;
  }
  return true;
}

// The chain value of the journal's last line: the SHA-256 of its bytes
// without the LF (64 zeros for an empty journal). It is found from the end in
// blocks and hashed in blocks, so that a journal of one long line costs one
// pass over it, in constant memory. `ended` tells whether the journal ends
// with an LF; `size` is its length.
bool lastLineDigest(int fd, std::string& digest, bool& ended, off_t& size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  size = st.st_size;
  ended = true;
  if (size == 0) return digest = kChainStart, true;
  char last = 0;
  if (!readAt(fd, &last, 1, size - 1)) return false;
  ended = last == '\n';
  const off_t body_end = ended ? size - 1 : size;  // the line's last byte + 1
  // The start of the line: after the last LF before body_end.
  std::vector<char> buf(kBlock);
  off_t line_start = 0;
  for (off_t to = body_end; to > 0;) {
    const off_t from = to > static_cast<off_t>(kBlock) ? to - static_cast<off_t>(kBlock) : 0;
    const auto n = static_cast<std::size_t>(to - from);
    if (!readAt(fd, buf.data(), n, from)) return false;
    if (const void* lf = ::memrchr(buf.data(), '\n', n)) {
      line_start = from + (static_cast<const char*>(lf) - buf.data()) + 1;
      break;
    }
    to = from;
  }
  Sha256 sum;
  for (off_t at = line_start; at < body_end;) {
    const auto n = static_cast<std::size_t>(std::min<off_t>(body_end - at, static_cast<off_t>(kBlock)));
    if (!readAt(fd, buf.data(), n, at)) return false;
    sum.add(buf.data(), n);
    at += static_cast<off_t>(n);
  }
  digest = sum.hex();
  return true;
}

// The SHA-256 of what fd reads to its end, in blocks (constant memory however
// large the file); "" when a read fails.
std::string digestOf(int fd) {
  Sha256 sum;
  std::vector<char> buf(kBlock);
  for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return "";
    sum.add(buf.data(), static_cast<std::size_t>(n));
  }
  return sum.hex();
}

// Why the named file of the folder (or, where allowed, the file at that
// absolute path) is not the one with that digest ("" when it is).
std::string checkFile(const std::string& dir, const std::string& name, const std::string& digest_wanted,
                      bool absolute_allowed = false) {
  const bool absolute = absolute_allowed && name.size() > 1 && name[0] == '/' && name.find("/../") == std::string::npos;
  if (!absolute && (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos))
    return "der Dateiname \"" + name + "\" ist keiner in diesem Ordner";
  std::string why;
  UniqueFd fd = openPlain(absolute ? name : dir + "/" + name, O_RDONLY, why);
  if (!fd.valid()) return "die Datei " + name + " " + why;
  const std::string digest = digestOf(fd.get());
  fd.reset();
  if (digest.empty()) return "die Datei " + name + " ist nicht lesbar";
  if (digest != digest_wanted) return "die Datei " + name + " ist nicht mehr die gedruckte (andere Prüfsumme)";
  return "";
}

// The job files (a printed job's PDF and the files beside it) that no line
// names are shown after the verdict.
bool isJobFileName(const std::string& name) {
  // "YYYYMMDD-HHMMSS-NNN", then a title or the extension.
  if (name.size() < 21 || name[8] != '-' || name[15] != '-') return false;
  for (std::size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 16, 17, 18})
    if (name[i] < '0' || name[i] > '9') return false;
  return name.size() > 4 &&
         (name.compare(name.size() - 4, 4, ".pdf") == 0 || name.compare(name.size() - 4, 4, ".xml") == 0);
}

struct LineCheck {
  std::string dir;
  std::string expected = kChainStart;  // the chain value the next line carries
  long chained_since = 0;              // the first line with the chain column (0: none yet)
  std::set<std::string> named;         // files of the folder that lines name
};

// Why the line does not fit ("" when it fits).
std::string checkLine(LineCheck& c, const std::string& line, long number) {
  const auto cols = journalColumns(line);
  if (cols.size() < 5 || !isSha256Hex(cols[3]) || !isSha256Hex(cols[4]))
    return "sie hat nicht die Spalten Zeit, Datei, Titel und zwei Prüfsummen";
  if (cols.size() <= kJournalChainColumn && c.chained_since > 0)
    return "sie trägt keinen Kettenwert, obwohl ihn ab Zeile " + std::to_string(c.chained_since) +
           " jede trägt: sie wurde verändert oder eingefügt";
  if (cols.size() > kJournalChainColumn && cols[kJournalChainColumn] != c.expected) {
    if (number == 1 || c.expected == kChainStart)
      return "sie trägt nicht den Anfangswert der Kette: davor fehlen Zeilen, oder sie wurde verändert";
    return "sie passt nicht zu Zeile " + std::to_string(number - 1) +
           ": jene wurde verändert, oder dazwischen fehlen Zeilen";
  }
  if (cols.size() > kJournalChainColumn && c.chained_since == 0) c.chained_since = number;
  if (std::string bad = checkFile(c.dir, cols[1], cols[3]); !bad.empty()) return bad;
  c.named.insert(cols[1]);
  // The files that went with the job, a name and a digest each, after the
  // chain; their folder may be another.
  for (std::size_t i = kJournalChainColumn + 1; i + 1 < cols.size(); i += 2) {
    if (std::string bad = checkFile(c.dir, cols[i], cols[i + 1], true); !bad.empty()) return bad;
    c.named.insert(cols[i]);
  }
  return "";
}

// Job files of the folder that no line names, sorted.
std::vector<std::string> unnamedJobFiles(const LineCheck& c) {
  std::vector<std::string> out;
  DIR* d = ::opendir(c.dir.c_str());
  if (!d) return out;
  while (dirent* e = ::readdir(d))
    if (isJobFileName(e->d_name) && !c.named.count(e->d_name)) out.emplace_back(e->d_name);
  ::closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

// Takes the journal's lock: another program appending to the same folder
// holds it only while it places a job's files and appends their line; a lock
// held longer than that is not waited for.
bool lockJournalFd(int fd) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

std::vector<std::string> journalColumns(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

bool isSha256Hex(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

UniqueFd openJournal(const std::string& dir, std::string& why) {
  return openPlain(dir + "/" + kJournalName, O_RDWR | O_APPEND | O_CREAT, why);
}

bool lockJournal(int fd) { return lockJournalFd(fd); }

bool appendJournalLine(int fd, const std::string& columns, const std::string& after_chain) {
  const bool locked = lockJournalFd(fd);
  std::string previous;
  bool ended = true;
  off_t size = 0;
  bool ok = lastLineDigest(fd, previous, ended, size);
  if (ok) {
    // A line cut off by an earlier failure stays a line of its own, and the
    // chain goes on from it.
    const std::string line =
        (ended ? "" : "\n") + columns + "\t" + previous + (after_chain.empty() ? "" : "\t" + after_chain) + "\n";
    ok = writeAll(fd, line) && ::fsync(fd) == 0;
    // A line that failed is taken back whole, so that no part of it stays for
    // the next one to follow.
    if (!ok) {
      const int err = errno;
      if (::ftruncate(fd, size) == 0) ::fsync(fd);
      errno = err;
    }
  }
  if (locked) ::flock(fd, LOCK_UN);
  return ok;
}

JournalVerdict verifyJournal(const std::string& dir) {
  JournalVerdict v;
  std::string why;
  const UniqueFd journal = openPlain(dir + "/" + kJournalName, O_RDONLY, why);
  const int fd = journal.get();
  if (fd < 0) {
    v.why = "das Druckjournal " + dir + "/" + kJournalName + " " + why;
    return v;
  }
  LineCheck check;
  check.dir = dir;
  std::string pending;
  std::vector<char> buf(kBlock);
  for (;;) {
    ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      v.why = std::string("das Druckjournal ist nicht lesbar: ") + std::strerror(errno);
      return v;
    }
    if (n == 0) break;
    const std::size_t searched = pending.size();  // holds no LF
    pending.append(buf.data(), static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t lf = pending.find('\n', searched); lf != std::string::npos;
         start = lf + 1, lf = pending.find('\n', start)) {
      const std::string line = pending.substr(start, lf - start);
      ++v.lines;
      std::string bad = checkLine(check, line, v.lines);
      if (!bad.empty()) {
        v.bad_line = v.lines;
        v.why = bad;
        return v;
      }
      check.expected = sha256Hex(line);
    }
    pending.erase(0, start);
    if (pending.size() > kJournalLineLimit) {
      v.bad_line = ++v.lines;
      v.why = "sie ist länger als " + std::to_string(kJournalLineLimit / 1024) + " KiB: keine Zeile des Druckjournals";
      return v;
    }
  }
  if (!pending.empty()) {
    v.bad_line = ++v.lines;
    v.why = "sie ist nicht abgeschlossen (kein Zeilenende)";
    return v;
  }
  v.fits = true;
  v.unnamed = unnamedJobFiles(check);
  return v;
}

int runVerifyJournal(const std::string& dir) {
  const JournalVerdict v = verifyJournal(dir);
  const std::string path = dir + "/" + kJournalName;
  if (v.fits) {
    writeToStdout({"Druckjournal ", path, ": ", std::to_string(v.lines), (v.lines == 1 ? " Zeile" : " Zeilen"),
                   ", alle stimmig.\n"});
    for (const std::string& name : v.unnamed)
      writeToStdout({"Nicht im Druckjournal (ein Druckauftrag, der vor seinem Eintrag abbrach): ", name, "\n"});
    return 0;
  }
  if (v.bad_line == 0)
    writeToStdout({"Druckjournal nicht prüfbar: ", v.why, ".\n"});
  else
    writeToStdout({"Druckjournal ", path, ", Zeile ", std::to_string(v.bad_line), " stimmt nicht: ", v.why, ".\n"});
  return 1;
}

}  // namespace orv

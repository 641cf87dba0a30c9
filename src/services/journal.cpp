#include "services/journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "services/atomic_file.h"
#include "services/messages.h"
#include "services/sha256.h"

namespace orv {
namespace {

const std::string kChainStart(64, '0');

// A journal or job file, refused unless it is a plain file.
int openPlain(const std::string& path, int flags, std::string& why) {
  int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = errno == ELOOP    ? "ist ein symbolischer Link"
          : errno == ENOENT ? "fehlt"
                            : std::string("ist nicht lesbar (") + std::strerror(errno) + ")";
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    why = "ist keine gewöhnliche Datei";
    return -1;
  }
  return fd;
}

// The journal's last line, without its LF ("" for an empty journal);
// `ended` tells whether the journal ends with an LF.
bool lastLine(int fd, std::string& line, bool& ended) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  off_t end = st.st_size;
  line.clear();
  ended = true;
  if (end == 0) return true;
  std::string tail;
  char buf[4096];
  bool first = true;
  while (end > 0) {
    const off_t from = end > static_cast<off_t>(sizeof buf) ? end - static_cast<off_t>(sizeof buf) : 0;
    ssize_t n = ::pread(fd, buf, static_cast<std::size_t>(end - from), from);
    if (n != end - from) return false;
    tail.insert(0, buf, static_cast<std::size_t>(n));
    end = from;
    if (first) {
      ended = tail.back() == '\n';
      first = false;
    }
    const std::size_t body = ended ? tail.size() - 1 : tail.size();
    const std::size_t lf = body == 0 ? std::string::npos : tail.rfind('\n', body - 1);
    if (lf != std::string::npos) {
      line = tail.substr(lf + 1, body - lf - 1);
      return true;
    }
  }
  line = ended ? tail.substr(0, tail.size() - 1) : tail;
  return true;
}

std::vector<std::string> columnsOf(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

bool isDigest(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string readAll(int fd) {
  std::string out;
  char buf[65536];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Why the named file of the folder (or, where allowed, the file at that
// absolute path) is not the one with that digest ("" when it is).
std::string checkFile(const std::string& dir, const std::string& name, const std::string& digest_wanted,
                      bool absolute_allowed = false) {
  const bool absolute = absolute_allowed && name.size() > 1 && name[0] == '/' && name.find("/../") == std::string::npos;
  if (!absolute && (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos))
    return "der Dateiname \"" + name + "\" ist keiner in diesem Ordner";
  std::string why;
  const int fd = openPlain(absolute ? name : dir + "/" + name, O_RDONLY, why);
  if (fd < 0) return "die Datei " + name + " " + why;
  const std::string digest = sha256Hex(readAll(fd));
  ::close(fd);
  if (digest != digest_wanted) return "die Datei " + name + " ist nicht mehr die gedruckte (andere Prüfsumme)";
  return "";
}

// Why the line does not fit ("" when it fits); `expected` is the chain value
// it must carry.
std::string checkLine(const std::string& dir, const std::string& line, long number, const std::string& expected) {
  const auto cols = columnsOf(line);
  if (cols.size() < 5 || !isDigest(cols[3]) || !isDigest(cols[4]))
    return "sie hat nicht die Spalten Zeit, Datei, Titel und zwei Prüfsummen";
  if (cols.size() > kJournalChainColumn && cols[kJournalChainColumn] != expected) {
    if (number == 1 || expected == kChainStart)
      return "sie trägt nicht den Anfangswert der Kette: davor fehlen Zeilen, oder sie wurde verändert";
    return "sie passt nicht zu Zeile " + std::to_string(number - 1) +
           ": jene wurde verändert, oder dazwischen fehlen Zeilen";
  }
  if (std::string bad = checkFile(dir, cols[1], cols[3]); !bad.empty()) return bad;
  // The job's e-invoice, when the line names one after the chain; its folder may be another.
  if (cols.size() > kJournalChainColumn + 2) return checkFile(dir, cols[6], cols[7], true);
  return "";
}

}  // namespace

int openJournal(const std::string& dir, std::string& why) {
  return openPlain(dir + "/" + kJournalName, O_RDWR | O_APPEND | O_CREAT, why);
}

bool appendJournalLine(int fd, const std::string& columns, const std::string& after_chain) {
  // Another program appending to the same folder holds the lock only for
  // its write; a lock held longer than that is not waited for.
  bool locked = false;
  for (int attempt = 0; attempt < 200 && !locked; ++attempt) {
    locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno != EWOULDBLOCK) break;
    if (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::string previous;
  bool ended = true;
  bool ok = lastLine(fd, previous, ended);
  if (ok) {
    struct stat st {};
    const bool empty = ::fstat(fd, &st) == 0 && st.st_size == 0;
    // A line cut off by a failed write stays a line of its own, and the chain
    // goes on from it.
    std::string line = (ended ? "" : "\n") + columns + "\t" + (empty ? kChainStart : sha256Hex(previous)) +
                       (after_chain.empty() ? "" : "\t" + after_chain) + "\n";
    ok = writeAll(fd, line) && ::fsync(fd) == 0;
  }
  if (locked) ::flock(fd, LOCK_UN);
  return ok;
}

JournalVerdict verifyJournal(const std::string& dir) {
  JournalVerdict v;
  std::string why;
  const int fd = openPlain(dir + "/" + kJournalName, O_RDONLY, why);
  if (fd < 0) {
    v.why = "das Druckjournal " + dir + "/" + kJournalName + " " + why;
    return v;
  }
  std::string expected = kChainStart, pending;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      v.why = std::string("das Druckjournal ist nicht lesbar: ") + std::strerror(errno);
      return v;
    }
    if (n == 0) break;
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t start = 0;
    for (std::size_t lf; (lf = pending.find('\n', start)) != std::string::npos; start = lf + 1) {
      const std::string line = pending.substr(start, lf - start);
      ++v.lines;
      std::string bad = checkLine(dir, line, v.lines, expected);
      if (!bad.empty()) {
        ::close(fd);
        v.bad_line = v.lines;
        v.why = bad;
        return v;
      }
      expected = sha256Hex(line);
    }
    pending.erase(0, start);
  }
  ::close(fd);
  if (!pending.empty()) {
    v.bad_line = ++v.lines;
    v.why = "sie ist nicht abgeschlossen (kein Zeilenende)";
    return v;
  }
  v.fits = true;
  return v;
}

int runVerifyJournal(const std::string& dir) {
  const JournalVerdict v = verifyJournal(dir);
  const std::string path = dir + "/" + kJournalName;
  if (v.fits) {
    writeToStdout({"Druckjournal ", path, ": ", std::to_string(v.lines), (v.lines == 1 ? " Zeile" : " Zeilen"),
                   ", alle stimmig.\n"});
    return 0;
  }
  if (v.bad_line == 0)
    writeToStdout({"Druckjournal nicht prüfbar: ", v.why, ".\n"});
  else
    writeToStdout({"Druckjournal ", path, ", Zeile ", std::to_string(v.bad_line), " stimmt nicht: ", v.why, ".\n"});
  return 1;
}

}  // namespace orv

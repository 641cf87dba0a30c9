/*
 * Stores received files in the inbox folder, with the journal as the record of what it holds.
 * keepInInbox works under a lock file and in a fixed order: sweep old temporaries, look the digest
 * up in the journal, write a temporary file, link it to its final name, then append the journal
 * line. The order means that a journal line is written only for a file already complete under its
 * name. The folder set by setInboxFolder is shared state that the screen reads through
 * inboxFolder; keepInInbox and inboxEntries take theirs as an argument.
 */
#include "inbox/inbox_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "services/dos/atomic_file.h"
#include "services/dos/host_files.h"
#include "services/dos/unique_fd.h"
#include "services/text/sha256.h"

namespace orv {
namespace {

std::string g_inbox_folder;

constexpr const char* kLockName = ".lock";
constexpr const char* kTempPrefix = ".eingang-";

// Holds the inbox's lock while it lives.
class InboxLock {
 public:
  explicit InboxLock(const std::string& dir)
      : fd_(::open((dir + "/" + kLockName).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644)) {
    // flock waits until another holder lets go; a signal can interrupt the wait, which is then
    // taken up again.
    if (fd_.valid())
      while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  bool held() const { return fd_.valid(); }

 private:
  UniqueFd fd_;
};

// Temporaries of a program that died while storing (".eingang-PID-...").
void sweepDeadTemporaries(const std::string& dir) {
  std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.c_str()), ::closedir);
  if (!d) return;
  const std::size_t prefix = std::strlen(kTempPrefix);
  while (dirent* e = ::readdir(d.get())) {
    const std::string name = e->d_name;
    if (name.compare(0, prefix, kTempPrefix) != 0) continue;
    // strtol stops at the hyphen after the number: .eingang-4711-ab.tmp gives 4711.
    const long pid = std::strtol(name.c_str() + prefix, nullptr, 10);
    // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves it
    // gone; EPERM means that it runs under another user, and its file stays.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      ::unlinkat(::dirfd(d.get()), e->d_name, 0);
  }
}

// Turns 2024-03-05T14:07:09 into 20240305-140709, which sorts by time as a file name. With fewer
// than 14 digits they are returned without a hyphen.
std::string compactTime(const std::string& iso) {
  std::string out;
  for (char c : iso)
    if (c >= '0' && c <= '9') out += c;
  return out.size() >= 14 ? out.substr(0, 8) + "-" + out.substr(8, 6) : out;
}

}  // namespace

void setInboxFolder(const std::string& host_dir) { g_inbox_folder = host_dir; }
const std::string& inboxFolder() { return g_inbox_folder; }

std::string hostTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&now, &t);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%S", &t);
  return b;
}

ReceiveOutcome keepInInbox(const std::string& dir, const ReceivedReading& reading, const std::string& now) {
  ReceiveOutcome r;
  std::string error;
  // The early returns fill in only why and leave kind at its initial value.
  if (!makeFolderPath(dir, error)) return r.why = "der Eingangsordner lässt sich nicht anlegen: " + error, r;
  // Held until the function returns, so that two programs receiving the same file cannot both find
  // it absent from the journal.
  InboxLock lock(dir);
  if (!lock.held()) return r.why = "der Eingangsordner ist nicht beschreibbar: " + dir, r;
  sweepDeadTemporaries(dir);
  const std::string digest = sha256Hex(reading.bytes);
  // Equal content counts as the same file, whatever its name was; nothing has been written yet at
  // this point.
  for (const auto& e : readInboxJournal(dir)) {
    if (e.sha256 != digest) continue;
    r.kind = ReceiveOutcome::Kind::AlreadyThere;
    r.name = e.name;
    return r;
  }
  // Written in full under a temporary name, then linked to a name no other
  // file has: an existing file is never replaced.
  const std::string temp = dir + "/" + kTempPrefix + std::to_string(::getpid()) + "-" + digest.substr(0, 12) + ".tmp";
  UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.valid()) return r.why = std::string("die Datei lässt sich nicht ablegen (") + std::strerror(errno) + ")", r;
  // The content is forced to disk before the file gets its final name.
  const bool written = writeAll(fd.get(), reading.bytes) && ::fsync(fd.get()) == 0;
  // Saved at once, as closing and unlinking may change errno before the message is built.
  const int saved = errno;
  fd.reset();
  if (!written) {
    ::unlink(temp.c_str());
    return r.why = std::string("die Datei lässt sich nicht ablegen (") + std::strerror(saved) + ")", r;
  }
  const std::string ext = reading.embedded.empty() ? ".xml" : ".pdf";
  const std::string base = compactTime(now) + "-" + digest.substr(0, 12);
  std::string name;
  // link fails with EEXIST when the name is taken, and the next try appends -2, -3 and so on up to
  // -999. Any other error would recur with every name, so it ends the loop.
  for (int n = 1; n < 1000 && name.empty(); ++n) {
    const std::string candidate = base + (n == 1 ? "" : "-" + std::to_string(n)) + ext;
    if (::link(temp.c_str(), (dir + "/" + candidate).c_str()) == 0)
      name = candidate;
    else if (errno != EEXIST)
      break;
  }
  const int link_errno = errno;
  ::unlink(temp.c_str());
  if (name.empty())
    return r.why = std::string("die Datei lässt sich nicht ablegen (") + std::strerror(link_errno) + ")", r;
  if (!syncHostFolder(dir)) return r.why = "der Eingangsordner lässt sich nicht auf die Platte schreiben", r;
  InboxEntry entry{now, name, termValue(reading.invoice.document, "BT-27"), termValue(reading.invoice.document, "BT-1"),
                   digest};
  if (!appendInboxJournal(dir, entry, r.why)) {
    // Without its journal line the file would be unaccounted for.
    ::unlink((dir + "/" + name).c_str());
    syncHostFolder(dir);
    return r;
  }
  syncHostFolder(dir);  // a journal made just now
  r.kind = ReceiveOutcome::Kind::Taken;
  r.name = name;
  return r;
}

// The journal grows at its end, so reversing it puts the newest entry first, as the list shows it.
std::vector<InboxEntry> inboxEntries(const std::string& dir) {
  std::vector<InboxEntry> all = readInboxJournal(dir);
  return {all.rbegin(), all.rend()};
}

}  // namespace orv

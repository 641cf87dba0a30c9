/*
 * Collects a print job in memory and, when it ends, has the derived printer write it whole. send
 * opens the job and endJob closes it and calls writeJob; a job that fails waits in unwritten_ and
 * is tried again from ready(), before the next job opens. For job files, placeJobFiles picks a
 * stem, places the attachments under it, then moves the finished file there, and starts over with
 * a higher number when a name is taken. Each PrintJob records how far it got, so a retry goes on
 * from there.
 */
#include "services/printers/print_job.h"

#include <sys/stat.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "services/core/messages.h"
#include "services/dos/host_files.h"
#include "services/dos/unique_fd.h"
#include "services/print/printer.h"
#include "services/text/cp437.h"

namespace orv {

std::string printJobText(const PrintJob& job, bool form_feeds) {
  if (!form_feeds) return printerTextToUtf8(job.bytes);
  std::string text;
  std::size_t from = 0;
  for (std::size_t at : job.sheet_starts) {
    // With starts 0, 5 and 5 in 8 bytes, 0 is skipped, the first 5 emits bytes 0 to 4 and a form
    // feed, the second 5 is skipped, and the last 3 bytes follow after the loop.
    if (at <= from || at > job.bytes.size()) continue;  // nothing printed on the sheet before
    text += printerTextToUtf8(job.bytes.substr(from, at - from)) + '\f';
    from = at;
  }
  return text + printerTextToUtf8(job.bytes.substr(from));
}

bool CollectingPrinter::ready() {
  if (!targetReady()) return false;
  while (!unwritten_.empty()) {
    if (!writeJob(unwritten_.front())) return false;
    // Removed only once written, so a failure leaves this job first in line with its progress.
    unwritten_.pop_front();
  }
  return true;
}

bool CollectingPrinter::send(const std::string& bytes) {
  if (!job_) {
    if (!ready()) return false;
    job_ = PrintJob{};
    job_->start = clockNow();
    job_->author = printJobAuthor();
  }
  job_->bytes += bytes;
  return true;
}

void CollectingPrinter::newSheet() {
  if (job_) job_->sheet_starts.push_back(job_->bytes.size());
}

bool CollectingPrinter::endJob() {
  std::string title = std::move(title_);
  // Cleared even when no job is open, so a title set without output can't pass to the next job.
  title_.clear();
  if (!job_) return true;
  PrintJob job = std::move(*job_);
  // Closed before the write, so the next send opens a new job whether or not this one succeeds.
  job_.reset();
  job.title = title;
  if (writeJob(job)) {
    last_files_.clear();
    // The job's own file goes first because noteJobEnded takes the first path for the printout.
    if (!job.document.empty()) last_files_.push_back(job.document);
    for (const PlacedFile& f : job.placed) last_files_.push_back(f.path);
    return true;
  }
  // Kept: the next job first writes it, and until then the printer is not
  // ready, so the next printout brings the not-ready alert.
  unwritten_.push_back(std::move(job));
  return false;
}

void CollectingPrinter::attach(const JobAttachment& attachment) {
  if (job_) job_->attachments.push_back(attachment);
}

// A job that still cannot be written when the program ends goes to standard
// error as text, so that it is not lost without a word.
void CollectingPrinter::finishAll() {
  // Needs the derived object still alive: from the base destructor, the virtual writeJob would no
  // longer reach the derived class.
  endJob();
  for (PrintJob& job : unwritten_) {
    if (writeJob(job)) continue;
    writeToStderr({"orvantikus: ", unwrittenWords(job), " Sein Text:\n", unwrittenText(job), "\n"});
  }
  unwritten_.clear();
}

bool jobFolderReady(const std::string& dir) {
  ::mkdir(dir.c_str(), 0755);
  // The result of mkdir is not looked at; these checks decide, so an existing folder passes and a
  // failed creation shows up in stat.
  struct stat st {};
  int err = 0;
  if (::stat(dir.c_str(), &st) != 0)
    err = errno;
  else if (!S_ISDIR(st.st_mode))
    err = ENOTDIR;
  else if (::access(dir.c_str(), W_OK | X_OK) != 0)
    err = errno;
  if (err == 0) return true;
  errno = err;
  sayFolderNotWritable(dir);
  return false;
}

std::string jobStartText(const CivilTime& t) {
  char when[40];
  std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute, t.second);
  return when;
}

std::string jobFileTitle(const std::string& cp437_title) {
  // "Übergröße 7/8" gives "Uebergroesse-7-8"; a special character at the start adds nothing.
  std::string out;
  for (unsigned char b : cp437_title) {
    char32_t c = cp437ToUnicode(b);
    const char* spelt = c == U'ä'   ? "ae"
                        : c == U'ö' ? "oe"
                        : c == U'ü' ? "ue"
                        : c == U'Ä' ? "Ae"
                        : c == U'Ö' ? "Oe"
                        : c == U'Ü' ? "Ue"
                        : c == U'ß' ? "ss"
                                    : nullptr;
    if (spelt)
      out += spelt;
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      out += static_cast<char>(c);
    else if (!out.empty() && out.back() != '-')
      out += '-';
  }
  // Every character is ASCII by now, so the cut splits none; trailing hyphens go afterwards
  // because the cut can expose one.
  if (out.size() > 40) out.resize(40);
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out;
}

int highestJobSequence(const std::string& dir, const CivilTime& t) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-", t.year, t.month, t.day, t.hour, t.minute, t.second);
  int highest = 0;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // The stamp takes 16 characters and the number the next three: "20240305-140709-007-Brief.pdf"
    // counts as 7 in its second.
    if (name.rfind(stamp, 0) != 0 || name.size() < 19) continue;
    int n = 0;
    for (std::size_t i = 16; i < 19 && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
      n = n * 10 + (name[i] - '0');
    highest = std::max(highest, n);
  }
  ::closedir(d);
  return highest;
}

std::string jobStem(const CivilTime& t, int sequence, const std::string& cp437_title) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, sequence);
  std::string title = jobFileTitle(cp437_title);
  return stamp + (title.empty() ? "" : "-" + title);
}

std::string jobFileName(const CivilTime& t, int sequence, const std::string& cp437_title,
                        const std::string& extension) {
  return jobStem(t, sequence, cp437_title) + "." + extension;
}

// Jobs of earlier runs in the same second keep their numbers: this one follows them.
int firstJobSequence(const std::vector<std::string>& dirs, const CivilTime& start, int last) {
  int highest = last;
  for (const std::string& dir : dirs)
    if (!dir.empty()) highest = std::max(highest, highestJobSequence(dir, start));
  return highest + 1;
}

namespace {

constexpr int kSequencesTried = 1000;

void nameJob(PrintJob& job, const std::string& job_dir, const std::string& other_dir, int& last, int after = 0) {
  if (!job.stem.empty()) return;
  // With `last` at 4 and 6 the highest number in the folders this gives 7; an `after` of 9 raises
  // it to 10.
  job.sequence = std::max(firstJobSequence({job_dir, other_dir}, job.start, last), after + 1);
  job.stem = jobStem(job.start, job.sequence, job.title);
  last = std::max(last, job.sequence);  // a kept job holds its number against the next jobs
}

// The attachments placed under an earlier name are taken back; the next name
// follows it.
void renameJob(PrintJob& job) {
  // These files carry the old stem, and all files of a job must share one.
  for (const PlacedFile& f : job.placed) ::unlink(f.path.c_str());
  job.placed.clear();
  job.attachments_placed = false;
  job.stem.clear();
}

// `temp` moved to `name`, never over another file; errno EEXIST when it is taken.
bool moveNoReplace(const std::string& temp, const std::string& name) {
  int rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system without the no-replace rename: a hard link fails on a taken name too.
    rc = ::link(temp.c_str(), name.c_str());
    if (rc == 0) ::unlink(temp.c_str());
  }
  return rc == 0;
}

}  // namespace

bool placeAttachments(PrintJob& job, const std::string& job_dir, int& last) {
  JobFinisher* finisher = jobFinisher();
  const bool any = finisher && !job.attachments.empty();
  // Named even without attachments, since placeJobFiles builds the file name from the stem.
  nameJob(job, job_dir, any ? finisher->folder() : "", last);
  // A kept job may have its attachments in place already; placing them again would collide with
  // its own files.
  if (!any || job.attachments_placed) return true;
  for (int attempt = 0; attempt < kSequencesTried; ++attempt) {
    if (finisher->place(job.stem, job.attachments, job.placed)) return job.attachments_placed = true;
    if (errno != EEXIST) break;
    const int taken = job.sequence;
    renameJob(job);
    nameJob(job, job_dir, finisher->folder(), last, taken);
  }
  sayFolderNotWritable(finisher->folder());
  return false;
}

bool placeJobFiles(PrintJob& job, const std::string& dir, const std::string& temp, const std::string& extension,
                   int& last, std::string& final_name) {
  for (int attempt = 0; attempt < kSequencesTried; ++attempt) {
    if (!placeAttachments(job, dir, last)) return false;
    final_name = dir + "/" + job.stem + "." + extension;
    if (moveNoReplace(temp, final_name)) {
      if (syncHostFolder(dir)) return true;
      // Not durable: taken back, so that no file stands for a job that may vanish.
      const int err = errno;
      ::unlink(final_name.c_str());
      // unlink may have changed errno, and sayFolderNotWritable reports the cause from it.
      errno = err;
      break;
    }
    if (errno != EEXIST) break;
    const int taken = job.sequence;
    renameJob(job);
    // The next pass names the job without being told which number was taken, so `last` carries it:
    // 12 taken means 13 or more.
    last = std::max(last, taken);
  }
  sayFolderNotWritable(dir);
  return false;
}

}  // namespace orv

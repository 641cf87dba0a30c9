#include "services/printers/print_job.h"

#include <sys/stat.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

#include "services/cp437.h"
#include "services/messages.h"
#include "services/printer.h"

namespace orv {

std::string printJobText(const PrintJob& job, bool form_feeds) {
  if (!form_feeds) return printerTextToUtf8(job.bytes);
  std::string text;
  std::size_t from = 0;
  for (std::size_t at : job.sheet_starts) {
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
  title_.clear();
  if (!job_) return true;
  PrintJob job = std::move(*job_);
  job_.reset();
  job.title = title;
  last_job_name_.clear();
  if (writeJob(job)) return true;
  // Kept: the next job first writes it, and until then the printer is not
  // ready, so the next printout brings the not-ready alert.
  unwritten_.push_back(std::move(job));
  return false;
}

void CollectingPrinter::attachInvoiceXml(const std::string& xml, const std::string& xml_dir, bool embed) {
  if (!job_) return;
  job_->invoice_xml = xml;
  job_->embed_xml = embed;
  job_->xml_dir = xml_dir;
}

void CollectingPrinter::notePlacedFile(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  last_job_name_ = name.substr(0, name.rfind('.'));
}

// A job that still cannot be written when the program ends goes to standard
// error as text, so that it is not lost without a word.
void CollectingPrinter::finishAll() {
  endJob();
  for (const PrintJob& job : unwritten_) {
    if (writeJob(job)) continue;
    writeToStderr({"orvantikus: ", unwrittenWords(job), " Sein Text:\n", unwrittenText(job), "\n"});
  }
  unwritten_.clear();
}

bool jobFolderReady(const std::string& dir) {
  ::mkdir(dir.c_str(), 0755);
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
    if (name.rfind(stamp, 0) != 0 || name.size() < 19) continue;
    int n = 0;
    for (std::size_t i = 16; i < 19 && std::isdigit(static_cast<unsigned char>(name[i])); ++i)
      n = n * 10 + (name[i] - '0');
    highest = std::max(highest, n);
  }
  ::closedir(d);
  return highest;
}

std::string jobFileName(const CivilTime& t, int sequence, const std::string& cp437_title,
                        const std::string& extension) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, sequence);
  std::string title = jobFileTitle(cp437_title);
  return stamp + (title.empty() ? "" : "-" + title) + "." + extension;
}

// Jobs of earlier runs in the same second keep their numbers: this one follows them.
int firstJobSequence(const std::string& dir, const PrintJob& job, int last) {
  return std::max(last, highestJobSequence(dir, job.start)) + 1;
}

bool placeJobFile(const std::string& dir, const std::string& temp, const PrintJob& job, const std::string& extension,
                  int& last, std::string& final_name) {
  const int first = firstJobSequence(dir, job, last);
  for (int sequence = first; sequence < first + 1000; ++sequence) {
    std::string name = dir + "/" + jobFileName(job.start, sequence, job.title, extension);
    final_name = name;
    int rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the no-replace rename: a hard link fails on a taken name too.
      rc = ::link(temp.c_str(), name.c_str());
      if (rc == 0) ::unlink(temp.c_str());
    }
    if (rc == 0) {
      last = sequence;
      int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir_fd >= 0) {
        ::fsync(dir_fd);
        ::close(dir_fd);
      }
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace orv

#include "services/printers/printer_pdf.h"

#include "services/core/messages.h"
#include "services/text/sha256.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "services/core/module_loader.h"
#include "services/dos/atomic_file.h"
#include "services/dos/temp_sweep.h"
#include "services/dos/unique_fd.h"
#include "services/print/printer.h"
#include "services/printers/pdf_render.h"
#include "services/text/cp437.h"

namespace orv {
namespace {

// ---- Layout --------------------------------------------------------------

class PageLayout {
 public:
  PageLayout() : pages_(1) {}
  void put(std::uint8_t byte) {
    switch (byte) {
      case '\r': col_ = 0; return;
      case '\n': lineFeed(); return;
      case '\f': newSheet(); return;
      case '\b':
        if (col_ > 0) --col_;
        return;
      case '\t': col_ = (col_ / 8 + 1) * 8; return;
      default: break;
    }
    if (byte < 0x20 || byte == 0x7F) return;
    if (col_ >= kPdfColumns) {
      lineFeed();
      col_ = 0;
    }
    if (byte != ' ') pages_.back().push_back({col_, line_, cp437ToUnicode(byte)});
    ++col_;
    used_ = true;
  }
  void newSheet() {
    col_ = 0;
    if (!used_) return;
    startPage();
  }
  std::vector<PdfPage> finish() {
    // A page that only a run past the last line opened, with nothing on it, was never printed on.
    if (!used_ && pages_.size() > 1 && pages_.back().empty()) pages_.pop_back();
    return std::move(pages_);
  }

 private:
  void lineFeed() {
    used_ = true;
    if (++line_ >= kPdfLinesPerPage) startPage();
  }
  void startPage() {
    pages_.emplace_back();
    line_ = 0;
    used_ = false;
  }
  std::vector<PdfPage> pages_;
  int line_ = 0, col_ = 0;
  bool used_ = false;  // anything printed or fed on the current page
};

std::string isoTime(const CivilTime& t) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return b;
}

// The creation date with the host's offset from UTC at that local time.
std::string isoTimeWithZone(const CivilTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900, tm.tm_mon = t.month - 1, tm.tm_mday = t.day;
  tm.tm_hour = t.hour, tm.tm_min = t.minute, tm.tm_sec = t.second, tm.tm_isdst = -1;
  std::time_t when = std::mktime(&tm);
  std::tm local{};
  long offset = when == static_cast<std::time_t>(-1) || !::localtime_r(&when, &local) ? 0 : local.tm_gmtoff;
  char zone[16];
  long minutes = (offset < 0 ? -offset : offset) / 60;
  std::snprintf(zone, sizeof zone, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
  return isoTime(t) + zone;
}

}  // namespace

std::string journalLine(const CivilTime& when, const std::string& file_name, const std::string& title_cp437,
                        const std::string& pdf_sha256, const std::string& bytes_sha256) {
  std::string title = cp437ToUtf8(title_cp437);
  for (auto& ch : title)
    if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
  return isoTime(when) + "\t" + file_name + "\t" + title + "\t" + pdf_sha256 + "\t" + bytes_sha256 + "\n";
}

namespace {

// ---- The printer ---------------------------------------------------------

class PdfPrinter : public CollectingPrinter {
 public:
  explicit PdfPrinter(std::string dir) : dir_(std::move(dir)) { sweepTemporariesIn(dir_); }
  ~PdfPrinter() override { finishAll(); }

 protected:
  bool targetReady() override {
    if (!jobFolderReady(dir_)) return false;
    if (!journalUsable()) return false;
    if (!fontAvailable()) {
      if (renderer_)
        writeToStderr({"orvantikus: Drucker nicht bereit: keine Schrift DejaVu Sans Mono (Paket fonts-dejavu-core)\n"});
      return false;
    }
    return true;
  }
  bool writeJob(PrintJob& job) override;
  std::string unwrittenWords(const PrintJob& job) const override {
    return "Der Druckauftrag vom " + jobStartText(job.start) + " konnte nicht als PDF in " + dir_ +
           " geschrieben werden.";
  }

 private:
  // The drawing module, loaded at the first job; without it the printer is not ready.
  const PdfRenderer* renderer() {
    if (renderer_) return renderer_;
    std::string why_not;
    renderer_ = pdfRenderer(why_not);
    if (!renderer_ && !told_missing_) {
      writeToStderr({"orvantikus: PDF-Drucker nicht bereit: ", why_not, "\n"});
      told_missing_ = true;
    }
    return renderer_;
  }
  bool fontAvailable() { return renderer() && renderer()->font_available(); }
  // The journal opened for the next line; none (the cause said once on
  // standard error) while it is no plain file.
  UniqueFd openJournalOrSay() {
    std::string why;
    UniqueFd fd = openJournal(dir_, why);
    sayJournal(fd.valid() ? "" : why);
    return fd;
  }
  // Asked before a job: a missing journal is created with the job's line.
  bool journalUsable() {
    struct stat st {};
    const std::string path = dir_ + "/" + kJournalName;
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return true;
    std::string why = S_ISLNK(st.st_mode) ? "ist ein symbolischer Link" : "ist keine gewöhnliche Datei";
    sayJournal(S_ISREG(st.st_mode) ? "" : why);
    return S_ISREG(st.st_mode);
  }
  void sayJournal(const std::string& why) {
    if (!why.empty() && why != told_journal_)
      writeToStderr({"orvantikus: PDF-Drucker nicht bereit: ", dir_, "/", kJournalName, " ", why, "\n"});
    told_journal_ = why;
  }

  // A file that went with a job as the journal names it: by name when it
  // lies in this folder, else by its absolute path.
  std::string journalName(const std::string& path) const {
    const std::size_t slash = path.rfind('/');
    struct stat here {
    }, there{};
    if (slash != std::string::npos && ::stat(dir_.c_str(), &here) == 0 &&
        ::stat(path.substr(0, slash).c_str(), &there) == 0 && here.st_dev == there.st_dev &&
        here.st_ino == there.st_ino)
      return path.substr(slash + 1);
    return path;
  }
  bool writeTemporary(PrintJob& job, std::string& temp);

  std::string dir_;
  const PdfRenderer* renderer_ = nullptr;
  bool told_missing_ = false;
  std::string told_journal_;
  int sequence_ = 0;
};

// The PDF is written under a hidden temporary name and only renamed when
// complete, so a job file is never a half file. Under the journal's lock, the
// attachments are placed first, then the PDF, then the one line naming them
// all: a job that stops at any step leaves no line naming a missing file, and
// a kept job goes on under its own name where it stopped.
bool PdfPrinter::writeJob(PrintJob& job) {
  if (!fontAvailable()) return false;
  const UniqueFd journal_fd = openJournalOrSay();
  const int journal = journal_fd.get();
  if (journal < 0) return false;
  std::string temp;
  if (job.document.empty() && !writeTemporary(job, temp)) return false;
  lockJournal(journal);
  std::string final_name;
  if (job.document.empty()) {
    if (!placeJobFiles(job, dir_, temp, "pdf", sequence_, final_name)) {
      ::unlink(temp.c_str());
      ::flock(journal, LOCK_UN);
      return false;
    }
    job.document = final_name;
  }
  std::string line = journalLine(job.start, job.document.substr(job.document.rfind('/') + 1), job.title,
                                 job.document_sha256, sha256Hex(job.bytes));
  line.pop_back();
  std::string after_chain;
  for (const PlacedFile& f : job.placed)
    after_chain += (after_chain.empty() ? "" : "\t") + journalName(f.path) + "\t" + f.sha256;
  const bool ok = appendJournalLine(journal, line, after_chain);
  const int err = errno;
  if (ok) return true;
  // The job's files stay; its line is written with the next try, before the
  // next job (when the program ends first, the check names the files).
  writeToStderr({"orvantikus: Eintrag ins Druckjournal ", dir_, "/", kJournalName, " fehlgeschlagen (",
                 std::strerror(err), "): ", line, "\n"});
  return false;
}

// The job's PDF, with its attachments inside where the finisher can, written
// and flushed under a hidden temporary name.
bool PdfPrinter::writeTemporary(PrintJob& job, std::string& temp) {
  temp = dir_ + "/.job-" + std::to_string(::getpid()) + "-XXXXXX";
  UniqueFd temp_fd(::mkostemp(temp.data(), O_CLOEXEC));
  const int fd = temp_fd.get();
  if (fd < 0) return sayFolderNotWritable(dir_), false;
  ::flock(fd, LOCK_EX | LOCK_NB);  // a live job, for the start-up sweep of a program beside this one
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  std::string why_not, pdf;
  bool ok = renderJobPdf(job.bytes, job.sheet_starts, job.title, job.author, job.start, pdf, why_not);
  JobFinisher* finisher = jobFinisher();
  std::vector<JobAttachment> inside;
  for (const JobAttachment& a : job.attachments)
    if (a.embed) inside.push_back(a);
  if (ok && finisher && !inside.empty()) {
    std::string carrying, why_plain;
    // The paper is printed all the same, without them inside.
    if (finisher->embed(pdf, inside, carrying, why_plain))
      pdf = std::move(carrying);
    else
      writeToStderr({"orvantikus: ", why_plain, "\n"});
  }
  if (ok && !writeAll(fd, pdf)) ok = false, why_not = "das PDF ließ sich nicht schreiben";
  if (::fsync(fd) != 0 && ok) ok = false, why_not = "das PDF ließ sich nicht sichern";
  if (!temp_fd.close() && ok) ok = false, why_not = "das PDF ließ sich nicht sichern";
  if (ok) {
    job.document_sha256 = sha256Hex(pdf);
    return true;
  }
  writeToStderr({"orvantikus: Drucker nicht bereit: ", dir_, ": ", why_not, " (", std::strerror(errno), ")\n"});
  ::unlink(temp.c_str());
  return false;
}

}  // namespace

std::vector<PdfPage> layOutPages(const std::string& bytes, const std::vector<std::size_t>& sheet_starts) {
  PageLayout layout;
  std::size_t next = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (; next < sheet_starts.size() && sheet_starts[next] <= i; ++next) layout.newSheet();
    layout.put(static_cast<std::uint8_t>(bytes[i]));
  }
  return layout.finish();
}

// Some cairo versions write the document information's dates without their
// "D:" prefix; it is put in, and the cross-reference offsets behind it moved.
void addPdfDatePrefix(std::string& pdf) {
  const std::string key = "/CreationDate (";
  std::size_t at = pdf.rfind(key);
  if (at == std::string::npos) return;
  at += key.size();
  if (pdf.compare(at, 2, "D:") == 0) return;
  std::size_t xref = pdf.rfind("\nxref\n");
  std::size_t start = pdf.rfind("\nstartxref\n");
  if (xref == std::string::npos || start == std::string::npos || xref < at || start < xref) return;
  pdf.insert(at, "D:");
  xref += 2, start += 2;
  // Entries of 20 bytes ("oooooooooo ggggg n \n") after each "first count" line.
  std::size_t pos = xref + 6;
  while (pos < start && std::isdigit(static_cast<unsigned char>(pdf[pos]))) {
    std::size_t eol = pdf.find('\n', pos);
    if (eol == std::string::npos) return;
    unsigned first = 0, count = 0;
    if (std::sscanf(pdf.c_str() + pos, "%u %u", &first, &count) != 2) return;
    pos = eol + 1;
    for (unsigned i = 0; i < count && pos + 20 <= start; ++i, pos += 20) {
      if (pdf[pos + 17] != 'n') continue;
      unsigned long offset = std::strtoul(pdf.c_str() + pos, nullptr, 10);
      if (offset < at) continue;
      char digits[16];
      std::snprintf(digits, sizeof digits, "%010lu", offset + 2);
      pdf.replace(pos, 10, digits);
    }
  }
  std::size_t number = start + 11;
  std::size_t end = pdf.find('\n', number);
  if (end == std::string::npos) return;
  unsigned long offset = std::strtoul(pdf.c_str() + number, nullptr, 10);
  pdf.replace(number, end - number, std::to_string(offset + 2));
}

bool renderJobPdf(const std::string& bytes, const std::vector<std::size_t>& sheet_starts,
                  const std::string& title_cp437, const std::string& author_cp437, const CivilTime& start,
                  std::string& pdf, std::string& why_not) {
  const PdfRenderer* r = pdfRenderer(why_not);
  if (!r) return false;
  // Drawn into memory first: the document information is completed there.
  const UniqueFd mem_fd(::memfd_create("orvantikus-pdf", MFD_CLOEXEC));
  const int mem = mem_fd.get();
  bool ok = mem >= 0 && r->render(mem, layOutPages(bytes, sheet_starts), cp437ToUtf8(title_cp437),
                                  cp437ToUtf8(author_cp437), isoTimeWithZone(start));
  pdf.clear();
  if (ok) {
    char buf[65536];
    ok = ::lseek(mem, 0, SEEK_SET) == 0;
    for (ssize_t n; ok && (n = ::read(mem, buf, sizeof buf)) > 0;) pdf.append(buf, static_cast<std::size_t>(n));
  }
  if (!ok) {
    why_not = r->font_available() ? "das PDF ließ sich nicht schreiben"
                                  : "keine Schrift DejaVu Sans Mono (Paket fonts-dejavu-core)";
    return false;
  }
  addPdfDatePrefix(pdf);
  return true;
}

bool writeJobPdf(int fd, const std::string& bytes, const std::vector<std::size_t>& sheet_starts,
                 const std::string& title_cp437, const std::string& author_cp437, const CivilTime& start,
                 std::string& why_not) {
  std::string pdf;
  if (!renderJobPdf(bytes, sheet_starts, title_cp437, author_cp437, start, pdf, why_not)) return false;
  if (!writeAll(fd, pdf)) return why_not = "das PDF ließ sich nicht schreiben", false;
  return true;
}

const PdfRenderer* pdfRenderer(std::string& why_not) {
  auto entry = reinterpret_cast<PdfRendererFn>(moduleSymbol(kPdfModuleName, kPdfModuleEntry, why_not));
  return entry ? entry() : nullptr;
}

std::unique_ptr<PrinterDevice> makePdfPrinter(const std::string& dir) { return std::make_unique<PdfPrinter>(dir); }

}  // namespace orv

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: fontconfig (in the PDF module) loses a block while it
// parses its own configuration, and ncurses the one it set up for a terminal
// it then refused; neither is ours to free. The suppressions have to be in
// the program, where the sanitizer looks for them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:new_prescr\n"; }
// Their use is not reported, so that standard error holds only the program's own lines.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
// The runtime of GCC 12 takes a dynamic TLS block of a loaded module for one
// with a glibc 2.19 header whenever its address falls on that offset in a
// page, and the leak check at exit then reads through a wild range and
// crashes; which block lands there changes with the libraries loaded. Its
// interception of __tls_get_addr is therefore off.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

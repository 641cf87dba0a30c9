#include "services/printers/printer_pdf.h"

#include "services/sha256.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <optional>

#include "services/atomic_file.h"
#include "services/cp437.h"
#include "services/module_loader.h"
#include "services/printers/pdf_render.h"
#include "services/printer.h"
#include "services/temp_sweep.h"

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
      case '\b': if (col_ > 0) --col_; return;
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
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return b;
}

std::string readWhole(const std::string& path) {
  std::string out;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[65536];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return out;
}

}  // namespace

std::string journalLine(const CivilTime& when, const std::string& file_name,
                        const std::string& title_cp437, const std::string& pdf_sha256,
                        const std::string& bytes_sha256) {
  std::string title = cp437ToUtf8(title_cp437);
  for (auto& ch : title)
    if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
  return isoTime(when) + "\t" + file_name + "\t" + title + "\t" + pdf_sha256 + "\t" +
         bytes_sha256 + "\n";
}

namespace {

// ---- The printer ---------------------------------------------------------

struct PdfJob {
  std::string bytes;
  std::vector<std::size_t> sheet_starts;
  std::string title;  // code page 437
  CivilTime start;
  std::string invoice_xml;  // embedded when not ""
  std::string xml_dir;      // where its file goes
};

class PdfPrinter : public PrinterDevice {
 public:
  explicit PdfPrinter(std::string dir) : dir_(std::move(dir)) { sweepTemporariesIn(dir_); }
  ~PdfPrinter() override;

  bool ready() override {
    ::mkdir(dir_.c_str(), 0755);
    struct stat st {};
    if (::stat(dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (::access(dir_.c_str(), W_OK | X_OK) != 0 || !journalUsable() || !fontAvailable()) return false;
    while (!unwritten_.empty()) {
      if (!writeJob(unwritten_.front())) return false;
      unwritten_.pop_front();
    }
    return true;
  }
  bool send(const std::string& bytes) override {
    if (!job_) {
      if (!ready()) return false;
      job_ = PdfJob{};
      job_->start = clockNow();
    }
    job_->bytes += bytes;
    return true;
  }
  void newSheet() override {
    if (job_) job_->sheet_starts.push_back(job_->bytes.size());
  }
  void setJobTitle(const std::string& title) override { title_ = title; }
  void attachInvoiceXml(const std::string& xml, const std::string& xml_dir) override {
    if (!job_) return;
    job_->invoice_xml = xml;
    job_->xml_dir = xml_dir;
  }
  std::string lastJobName() const override { return last_name_; }
  bool endJob() override {
    std::string title = std::move(title_);
    title_.clear();
    if (!job_) return true;
    PdfJob job = std::move(*job_);
    job_.reset();
    job.title = title;
    last_name_.clear();
    if (writeJob(job)) return true;
    // Kept: the next job first writes it, and until then the printer is not ready.
    // Its e-invoice is then written beside it at once, so the PDF is a plain one.
    job.invoice_xml.clear();
    unwritten_.push_back(std::move(job));
    return false;
  }

 private:
  // The drawing module, loaded at the first job; without it the printer is not ready.
  const PdfRenderer* renderer() {
    if (renderer_) return renderer_;
    std::string why_not;
    renderer_ = pdfRenderer(why_not);
    if (!renderer_ && !told_missing_) {
      std::cerr << "orvantikus: PDF-Drucker nicht bereit: " << why_not << "\n";
      told_missing_ = true;
    }
    return renderer_;
  }
  bool fontAvailable() { return renderer() && renderer()->font_available(); }
  // The journal opened for the next line; -1 (the cause said once on
  // standard error) while it is no plain file.
  int openJournalOrSay() {
    std::string why;
    const int fd = openJournal(dir_, why);
    sayJournal(fd < 0 ? why : "");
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
      std::cerr << "orvantikus: PDF-Drucker nicht bereit: " << dir_ << "/" << kJournalName << " " << why
                << "\n";
    told_journal_ = why;
  }
  bool writeJob(const PdfJob& job);
  bool writeHybrid(int fd, const PdfJob& job, bool& embedded);
  std::string xmlJournalName(const std::string& xml_dir, const std::string& name) const;
  bool placeUnderFinalName(const std::string& temp, const PdfJob& job, std::string& final_name);

  std::string dir_, title_, last_name_;
  std::optional<PdfJob> job_;
  std::deque<PdfJob> unwritten_;
  const PdfRenderer* renderer_ = nullptr;
  bool told_missing_ = false;
  std::string told_journal_;
  int sequence_ = 0;
};

// The PDF is written under a hidden temporary name and only renamed when
// complete, so a job file is never a half file.
bool PdfPrinter::writeJob(const PdfJob& job) {
  if (!fontAvailable()) return false;
  const int journal = openJournalOrSay();
  if (journal < 0) return false;
  std::string temp = dir_ + "/.job-" + std::to_string(::getpid()) + "-XXXXXX";
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    ::close(journal);
    return false;
  }
  ::flock(fd, LOCK_EX | LOCK_NB);  // a live job, for the start-up sweep of a program beside this one
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  bool embedded = false;
  bool ok = job.invoice_xml.empty()
                ? renderer()->render(fd, layOutPages(job.bytes, job.sheet_starts), cp437ToUtf8(job.title),
                                     isoTime(job.start))
                : writeHybrid(fd, job, embedded);
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  std::string pdf_hash = ok ? sha256Hex(readWhole(temp)) : "";
  std::string final_name;
  ok = ok && placeUnderFinalName(temp, job, final_name);
  if (!ok) {
    ::unlink(temp.c_str());
    ::close(journal);
    return false;
  }
  const std::string file_name = final_name.substr(final_name.rfind('/') + 1);
  last_name_ = file_name.substr(0, file_name.size() - 4);
  std::string line = journalLine(job.start, file_name, job.title, pdf_hash, sha256Hex(job.bytes));
  line.pop_back();
  const std::string xml_columns =
      !embedded ? "" : xmlJournalName(job.xml_dir, last_name_ + ".xml") + "\t" + sha256Hex(job.invoice_xml);
  if (!appendJournalLine(journal, line, xml_columns))
    std::cerr << "orvantikus: Eintrag ins Druckjournal " << dir_ << "/" << kJournalName
              << " fehlgeschlagen: " << line << "\n";
  ::close(journal);
  return true;
}

// The e-invoice file as the journal names it: by name when it lies in this
// folder, else by its absolute path.
std::string PdfPrinter::xmlJournalName(const std::string& xml_dir, const std::string& name) const {
  struct stat here {}, there {};
  if (::stat(dir_.c_str(), &here) == 0 && ::stat(xml_dir.c_str(), &there) == 0 && here.st_dev == there.st_dev &&
      here.st_ino == there.st_ino)
    return name;
  return xml_dir + "/" + name;
}

// An invoice's PDF with its e-invoice embedded, drawn in memory first. When
// the embedding fails the paper is still printed, as a plain PDF.
bool PdfPrinter::writeHybrid(int fd, const PdfJob& job, bool& embedded) {
  std::string pdf, hybrid, why_not;
  HybridPdfMaker make = hybridPdfMaker();
  if (!renderer()->render_to_memory(pdf, layOutPages(job.bytes, job.sheet_starts), cp437ToUtf8(job.title),
                                    isoTime(job.start)))
    return false;
  embedded = make && make(pdf, job.invoice_xml, hybrid, why_not);
  if (!embedded) std::cerr << "orvantikus: E-Rechnung nicht in das PDF eingebettet: " << why_not << "\n";
  return writeAll(fd, embedded ? hybrid : pdf);
}

// Never replaces a file: a name that is taken gets the next sequence number.
bool PdfPrinter::placeUnderFinalName(const std::string& temp, const PdfJob& job,
                                     std::string& final_name) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = dir_ + "/" + pdfJobFileName(job.start, ++sequence_, job.title);
    final_name = name;
    int rc = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without the no-replace rename: a hard link fails on a taken name too.
      rc = ::link(temp.c_str(), name.c_str());
      if (rc == 0) ::unlink(temp.c_str());
    }
    if (rc == 0) {
      int dir_fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

// A job that still cannot be written when the program ends goes to standard
// error as text, so that it is not lost without a word.
PdfPrinter::~PdfPrinter() {
  endJob();
  for (const PdfJob& job : unwritten_) {
    if (writeJob(job)) continue;
    const CivilTime& t = job.start;
    char when[40];
    std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour,
                  t.minute, t.second);
    std::cerr << "orvantikus: Der Druckauftrag vom " << when << " konnte nicht als PDF in " << dir_
              << " geschrieben werden. Sein Text:\n"
              << printerTextToUtf8(job.bytes) << "\n";
  }
}

}  // namespace

std::vector<PdfPage> layOutPages(const std::string& bytes,
                                 const std::vector<std::size_t>& sheet_starts) {
  PageLayout layout;
  std::size_t next = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    for (; next < sheet_starts.size() && sheet_starts[next] <= i; ++next) layout.newSheet();
    layout.put(static_cast<std::uint8_t>(bytes[i]));
  }
  return layout.finish();
}

std::string jobFileTitle(const std::string& cp437_title) {
  std::string out;
  for (unsigned char b : cp437_title) {
    char32_t c = cp437ToUnicode(b);
    const char* spelt = c == U'ä' ? "ae" : c == U'ö' ? "oe" : c == U'ü' ? "ue" : c == U'Ä' ? "Ae"
                      : c == U'Ö' ? "Oe" : c == U'Ü' ? "Ue" : c == U'ß' ? "ss" : nullptr;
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

std::string pdfJobFileName(const CivilTime& t, int sequence, const std::string& cp437_title) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, sequence);
  std::string title = jobFileTitle(cp437_title);
  return stamp + (title.empty() ? "" : "-" + title) + ".pdf";
}

const PdfRenderer* pdfRenderer(std::string& why_not) {
  auto entry = reinterpret_cast<PdfRendererFn>(moduleSymbol(kPdfModuleName, kPdfModuleEntry, why_not));
  return entry ? entry() : nullptr;
}

std::unique_ptr<PrinterDevice> makePdfPrinter(const std::string& dir) {
  return std::make_unique<PdfPrinter>(dir);
}

}  // namespace orv

#if defined(__SANITIZE_ADDRESS__)
// Sanitizer builds: fontconfig (in the PDF module) loses a block while it
// parses its own configuration; that is not ours to free. The suppression has
// to be in the program, where the sanitizer looks for it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

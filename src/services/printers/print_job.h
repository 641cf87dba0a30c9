#pragma once
// The printers that collect a job and write it whole when it ends (pdf:,
// dir:, lp, lp-text), and the one rule that names their job files.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "services/devices.h"
#include "services/dos/clock.h"
#include "services/print/printer.h"

namespace orv {

// A job as the print side sent it.
struct PrintJob {
  std::string bytes;                      // code page 437, CR LF
  std::vector<std::size_t> sheet_starts;  // byte offsets where the print side began new sheets
  std::string title;                      // code page 437
  std::string author;                     // code page 437
  CivilTime start;
  std::vector<JobAttachment> attachments;  // placed by the job finisher
  // How far writing it got, so that a kept job goes on under its own name:
  // the name chosen ("" before), whether the attachments' files are placed
  // under it, and which.
  std::string stem;
  int sequence = 0;
  bool attachments_placed = false;
  std::vector<PlacedFile> placed;
  std::string document;  // the job's own file once placed (its path), "" before
  std::string document_sha256;
};

// The job's bytes as UTF-8 text; with form feeds, one at each new sheet that
// follows printed bytes.
std::string printJobText(const PrintJob& job, bool form_feeds);

// Collects each job from its first byte to its end, then hands it to
// writeJob. A job that could not be written is kept: the printer is not
// ready until it is written, each kept job first, before the next job
// begins. A job still unwritten when the printer goes (the program's end)
// goes to standard error with its text.
class CollectingPrinter : public PrinterDevice {
 public:
  ~CollectingPrinter() override = default;
  bool ready() override;
  bool send(const std::string& bytes) override;
  void newSheet() override;
  void setJobTitle(const std::string& title) override { title_ = title; }
  bool endJob() override;
  void attach(const JobAttachment& attachment) override;
  std::vector<std::string> lastJobFiles() const override { return last_files_; }

 protected:
  // Whether the target can take a job now (its cause said on standard error).
  virtual bool targetReady() = 0;
  // Writes one finished job; false when it could not (the job then keeps
  // how far it got, and is given again).
  virtual bool writeJob(PrintJob& job) = 0;
  // The words for a job that is lost: "Der Druckauftrag ... konnte nicht ...".
  virtual std::string unwrittenWords(const PrintJob& job) const = 0;
  // The text that stands for a lost job on standard error.
  virtual std::string unwrittenText(const PrintJob& job) const { return printJobText(job, false); }
  // Derived printers call it first in their destructors: the last job ends,
  // the kept jobs are tried once more and reported when they still fail.
  void finishAll();

 private:
  std::string title_;
  std::optional<PrintJob> job_;
  std::deque<PrintJob> unwritten_;
  std::vector<std::string> last_files_;
};

// The job folder DIR, made when missing, is a folder this program can write
// into; otherwise the cause goes to standard error.
bool jobFolderReady(const std::string& dir);

// "DD.MM.YYYY HH:MM:SS", the job's start in words on standard error.
std::string jobStartText(const CivilTime& t);

// A job title as a file-name part: letters and digits kept, umlauts and "ß"
// spelt out, anything else one "-"; at most 40 characters. "" for no title.
std::string jobFileTitle(const std::string& cp437_title);
// The highest sequence number NNN among the job files of DIR that start in
// second t (0 for none).
int highestJobSequence(const std::string& dir, const CivilTime& t);
// "YYYYMMDD-HHMMSS-NNN[-title]": the one name of a job, for its file and
// the files that go with it (names that sort by the job's start time).
std::string jobStem(const CivilTime& start, int sequence, const std::string& cp437_title);
// The stem with ".EXT".
std::string jobFileName(const CivilTime& start, int sequence, const std::string& cp437_title,
                        const std::string& extension);
// The first sequence number a job is tried under: it follows `last` (the
// printer's last one) and the highest of each folder in the job's second.
int firstJobSequence(const std::vector<std::string>& dirs, const CivilTime& start, int last);

// Gives the job its name, once (a kept job keeps it): the first sequence free
// in `job_dir` ("" for a printer without job files) and in the finisher's
// folder; then the finisher places the attachments under it. A name taken
// there moves the job on to the next. False (the cause on standard error)
// when they cannot be placed; `last` is the printer's last sequence number.
bool placeAttachments(PrintJob& job, const std::string& job_dir, int& last);
// The job's files in their order: the attachments, then the complete job file
// `temp` in DIR moved to the job's name with `extension`, never over another
// file, the move made durable (or undone). A name another program took in DIR
// moves the whole job to the next free one. False when a step fails.
bool placeJobFiles(PrintJob& job, const std::string& dir, const std::string& temp, const std::string& extension,
                   int& last, std::string& final_name);

}  // namespace orv

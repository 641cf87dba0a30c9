#pragma once
// The printers that collect a job and write it whole when it ends (pdf:,
// dir:, lp, lp-text), and the one rule that names their job files.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "services/clock.h"
#include "services/devices.h"

namespace orv {

// A job as the print side sent it.
struct PrintJob {
  std::string bytes;                      // code page 437, CR LF
  std::vector<std::size_t> sheet_starts;  // byte offsets where the print side began new sheets
  std::string title;                      // code page 437
  std::string author;                     // code page 437
  CivilTime start;
  std::string invoice_xml;  // the job's e-invoice, embedded where the printer can ("" for none)
  std::string xml_dir;      // where the e-invoice's file goes
  bool embed_xml = true;    // false: the XML goes beside a plain job only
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
  void attachInvoiceXml(const std::string& xml, const std::string& xml_dir, bool embed) override;
  std::string lastJobName() const override { return last_job_name_; }

 protected:
  // Whether the target can take a job now (its cause said on standard error).
  virtual bool targetReady() = 0;
  // Writes one finished job; false when it could not.
  virtual bool writeJob(const PrintJob& job) = 0;
  // The words for a job that is lost: "Der Druckauftrag ... konnte nicht ...".
  virtual std::string unwrittenWords(const PrintJob& job) const = 0;
  // The text that stands for a lost job on standard error.
  virtual std::string unwrittenText(const PrintJob& job) const { return printJobText(job, false); }
  // Derived printers call it first in their destructors: the last job ends,
  // the kept jobs are tried once more and reported when they still fail.
  void finishAll();
  // The file a job was placed in, whose name (without folder and extension)
  // the job's e-invoice takes.
  void notePlacedFile(const std::string& path);

 private:
  std::string last_job_name_;
  std::string title_;
  std::optional<PrintJob> job_;
  std::deque<PrintJob> unwritten_;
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
// "YYYYMMDD-HHMMSS-NNN[-title].EXT": names that sort by the job's start time.
std::string jobFileName(const CivilTime& start, int sequence, const std::string& cp437_title,
                        const std::string& extension);
// The first sequence number a job file of DIR is tried under: it follows
// both `last` (the printer's last one) and the folder's highest in the job's
// second.
int firstJobSequence(const std::string& dir, const PrintJob& job, int last);
// Moves the complete job file `temp` in DIR to the first free job name,
// never over another file, and makes the move durable. `last` is the
// printer's last sequence number; it advances only when the file is placed.
bool placeJobFile(const std::string& dir, const std::string& temp, const PrintJob& job, const std::string& extension,
                  int& last, std::string& final_name);

}  // namespace orv

#pragma once
// The printer service: job boundaries and the simulated state of test
// scripts. The printers themselves are in services/printers/.
#include <memory>
#include <string>
#include <vector>

#include "services/devices.h"

namespace orv {

// Sends bytes to the printer; a printer that is not ready raises a failure.
void printerOutput(const std::string& bytes);
// The print side starts a new sheet (printer kinds that lay out pages use it).
void printerNewSheet();
void printerSetJobTitle(const std::string& title);
// Ends the current print job, if output was sent since it began.
void printerEndJob();
// A spooler's job is handed over now rather than at the main menu; false when
// the spooler refused it (it is kept and offered again before the next job).
bool printerHandOverJob();
// The printer is a spooler that cannot be reached (not running, queue gone,
// a refused job still refused); its cause goes to standard error.
bool printerSpoolerDown();
// "orvantikus: Drucker nicht bereit: CAUSE" on standard error.
void sayNotReady(const std::string& cause);
// The same for a folder that cannot be written (errno).
void sayFolderNotWritable(const std::string& dir);
// Where print jobs take their author from (the letterhead's first line); a
// job asks once, when it starts. "" without a source.
void setPrintJobAuthorSource(std::string (*source)());
std::string printJobAuthor();
// Adds a file to the current job (nothing outside a job).
void printerAttach(const JobAttachment& attachment);

// A file placed with a job: its path and its SHA-256.
struct PlacedFile {
  std::string path;
  std::string sha256;
};

// What becomes of a job's attachments when the job ends. The program's start
// sets one; without it they are dropped. Every printer asks it, so that the
// printers know nothing of what the attachments are.
class JobFinisher {
 public:
  virtual ~JobFinisher() = default;
  // The folder the attachments' files go into (absolute); a job's name is
  // chosen free there too.
  virtual const std::string& folder() const = 0;
  // The job's PDF made to carry the attachments; false and why (a sentence
  // for standard error) when it cannot: the PDF is then printed without them.
  virtual bool embed(const std::string& pdf, const std::vector<JobAttachment>& attachments, std::string& carrying,
                     std::string& why_not) = 0;
  // Places each attachment as `stem` + the extension of its name in folder(),
  // whole and durable, never over another file; gives the files placed. False,
  // with errno (EEXIST: a name is taken) and nothing left behind, when a step
  // fails.
  virtual bool place(const std::string& stem, const std::vector<JobAttachment>& attachments,
                     std::vector<PlacedFile>& placed) = 0;
};
void setJobFinisher(JobFinisher* finisher);
JobFinisher* jobFinisher();
// The state set by {PRINTER ...} tokens of a key script.
void setSimulatedPrinterState(PrinterState state);

// Code page 437 printer bytes as UTF-8 text; control bytes (CR, LF, ...) stay.
std::string printerTextToUtf8(const std::string& bytes);

}  // namespace orv

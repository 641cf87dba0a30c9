/*
 * Passes printed bytes, sheet breaks, titles and attachments on to the platform's printer device
 * and keeps track of whether a job is open. The first printerOutput opens the job; printerEndJob
 * and printerHandOverJob close it through endJobNow, which reports the finished files to
 * noteJobEnded. The state is one process-wide object, ps, so an attachment counts only between the
 * first output and the job's end.
 */
#include "services/print/printer.h"

#include <cerrno>
#include <cstring>

#include "services/core/control.h"
#include "services/core/messages.h"
#include "services/platform.h"
#include "services/print/written_job.h"
#include "services/text/cp437.h"

namespace orv {
namespace {

struct PrinterServiceState {
  PrinterState simulated = PrinterState::Ready;
  bool in_job = false;
  std::string (*author_source)() = nullptr;
  JobFinisher* finisher = nullptr;
};
PrinterServiceState ps;

}  // namespace

std::string printerTextToUtf8(const std::string& bytes) {
  std::string out;
  // The unsigned type matters: as a signed char, 0x84 ("ä") would be negative and pass for a
  // control byte.
  for (unsigned char b : bytes) {
    if (b < 0x20 || b == 0x7F)
      out += static_cast<char>(b);
    else
      appendUtf8(out, cp437ToUnicode(b));
  }
  return out;
}

void printerOutput(const std::string& bytes) {
  auto* p = platform().printer;
  if (!p || ps.simulated != PrinterState::Ready) fail("printer not ready");
  // Set before send, so a job whose first bytes are refused still counts as open until it is
  // ended.
  ps.in_job = true;
  if (!p->send(bytes)) fail("printer not ready");
}

void printerNewSheet() {
  if (platform().printer) platform().printer->newSheet();
}

void printerSetJobTitle(const std::string& title) {
  if (platform().printer) platform().printer->setJobTitle(title);
}

namespace {

// Ends the job on the printer; whether the printer took it.
bool endJobNow(PrinterDevice& p) {
  ps.in_job = false;
  const bool ended = p.endJob();
  // Asked only after a success: a collecting printer that refuses a job still lists the files of
  // an earlier one.
  if (ended) noteJobEnded(p.lastJobFiles());
  return ended;
}

}  // namespace

void printerEndJob() {
  if (!ps.in_job) return;
  if (auto* p = platform().printer) {
    endJobNow(*p);
  } else {
    ps.in_job = false;
  }
}

bool printerHandOverJob() {
  auto* p = platform().printer;
  if (!p || !p->isSpooler() || !ps.in_job) return true;
  return endJobNow(*p);
}

bool printerSpoolerDown() {
  auto* p = platform().printer;
  // ready() comes last because it does work: a collecting printer tries to write its kept jobs
  // there.
  return p && p->isSpooler() && ps.simulated == PrinterState::Ready && !p->ready();
}

void printerAttach(const JobAttachment& attachment) {
  if (platform().printer && ps.in_job) platform().printer->attach(attachment);
}

void setJobFinisher(JobFinisher* finisher) { ps.finisher = finisher; }
JobFinisher* jobFinisher() { return ps.finisher; }

void setSimulatedPrinterState(PrinterState state) { ps.simulated = state; }

void setPrintJobAuthorSource(std::string (*source)()) { ps.author_source = source; }
std::string printJobAuthor() { return ps.author_source ? ps.author_source() : ""; }

void sayNotReady(const std::string& cause) { writeToStderr({"orvantikus: Drucker nicht bereit: ", cause, "\n"}); }

void sayFolderNotWritable(const std::string& dir) {
  writeToStderr({"orvantikus: Drucker nicht bereit: in den Ordner ", dir, " lässt sich nicht schreiben (",
                 std::strerror(errno), ")\n"});
}

}  // namespace orv

/*
 * Runs print jobs on the platform's printer device and has a job's e-invoice XML placed under a
 * name that matches the job. The first printerOutput records the start time,
 * printerAttachInvoiceXml stores the XML and the placing function, and endJobNow ends the job
 * before placeInvoiceXml uses them. That order matters because the printer is asked for the job's
 * name only once the job has ended. All of it is shared through ps.
 */
#include "services/printer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "services/clock.h"
#include "services/control.h"
#include "services/cp437.h"
#include "services/messages.h"
#include "services/platform.h"
#include "services/written_job.h"

namespace orv {
namespace {

struct PrinterServiceState {
  PrinterState simulated = PrinterState::Ready;
  bool in_job = false;
  std::string (*author_source)() = nullptr;
  CivilTime job_start;
  std::string title;  // code page 437
  std::string invoice_xml;
  InvoiceXmlPlacer place_xml = nullptr;
  int sequence = 0;  // of the names made for printers without job files
  HybridPdfMaker hybrid = nullptr;
};
PrinterServiceState ps;

// "YYYYMMDD-HHMMSS-NNN-title", as the job folders name their files.
std::string madeJobName(const CivilTime& t, int sequence, const std::string& title) {
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-%03d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, sequence % 1000);
  // Other characters become a single "-", with none at either end: "* Rechnung 12/A *" gives
  // "Rechnung-12-A". The test is on raw code page 437 bytes, so an umlaut becomes a hyphen too.
  std::string part;
  for (unsigned char c : title) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (plain)
      part += static_cast<char>(c);
    else if (!part.empty() && part.back() != '-')
      part += '-';
  }
  while (!part.empty() && part.back() == '-') part.pop_back();
  return part.empty() ? std::string(stamp) : stamp + ("-" + part);
}

// The e-invoice of the job just ended, beside the job's file.
void placeInvoiceXml(const std::string& job_name) {
  const std::string xml = std::move(ps.invoice_xml);
  // A moved-from string has no guaranteed content; endJobNow tests this field, so it must be truly
  // empty for the next job.
  ps.invoice_xml.clear();
  if (!ps.place_xml || xml.empty()) return;
  if (!job_name.empty()) {
    // A name that came from the printer gets one try, since another number would part the XML from
    // its job file.
    if (ps.place_xml(job_name + ".xml", xml)) return;
  } else {
    // The number goes up with each try and runs on across jobs; 1000 tries go through every
    // three-digit ending once.
    for (int attempt = 0; attempt < 1000; ++attempt)
      if (ps.place_xml(madeJobName(ps.job_start, ++ps.sequence, ps.title) + ".xml", xml)) return;
  }
  std::fprintf(stderr, "orvantikus: E-Rechnung zum Druckauftrag %s nicht geschrieben\n", job_name.c_str());
}

}  // namespace

std::string printerTextToUtf8(const std::string& bytes) {
  std::string out;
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
  // Only the first output of a job reads the clock, so this test has to come before in_job is set.
  if (!ps.in_job) ps.job_start = clockNow();
  ps.in_job = true;
  if (!p->send(bytes)) fail("printer not ready");
}

void printerNewSheet() {
  if (platform().printer) platform().printer->newSheet();
}

void printerSetJobTitle(const std::string& title) {
  ps.title = title;
  if (platform().printer) platform().printer->setJobTitle(title);
}

namespace {

// Ends the job on the printer and places its e-invoice beside it; whether the
// printer took the job.
bool endJobNow(PrinterDevice& p) {
  ps.in_job = false;
  const bool ended = p.endJob();
  // A refused job passes an empty name, so its XML is placed at once under a name made from the
  // start time and title.
  if (!ps.invoice_xml.empty()) placeInvoiceXml(ended ? p.lastJobName() : "");
  noteJobEnded(ended ? p.lastJobName() : "");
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
  return p && p->isSpooler() && ps.simulated == PrinterState::Ready && !p->ready();
}

void printerAttachInvoiceXml(const std::string& xml, const std::string& xml_dir, InvoiceXmlPlacer place) {
  // Outside a job the XML is dropped; if it were stored, it would go out with the next job.
  if (!platform().printer || !ps.in_job) return;
  ps.invoice_xml = xml;
  ps.place_xml = place;
  noteJobXmlFolder(xml_dir);
  platform().printer->attachInvoiceXml(xml, xml_dir);
}

void setHybridPdfMaker(HybridPdfMaker maker) { ps.hybrid = maker; }
HybridPdfMaker hybridPdfMaker() { return ps.hybrid; }

void setSimulatedPrinterState(PrinterState state) { ps.simulated = state; }

void setPrintJobAuthorSource(std::string (*source)()) { ps.author_source = source; }
// Asks the source anew at every call; nothing is cached here.
std::string printJobAuthor() { return ps.author_source ? ps.author_source() : ""; }

void sayNotReady(const std::string& cause) { writeToStderr({"orvantikus: Drucker nicht bereit: ", cause, "\n"}); }

void sayFolderNotWritable(const std::string& dir) {
  writeToStderr({"orvantikus: Drucker nicht bereit: in den Ordner ", dir, " lässt sich nicht schreiben (",
                 std::strerror(errno), ")\n"});
}

}  // namespace orv

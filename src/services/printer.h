#pragma once
// The printer service: job boundaries and the simulated state of test
// scripts. The printers themselves are in services/printers/.
#include <memory>
#include <string>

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
// The current job's e-invoice XML, for the folder `xml_dir` (absolute). When
// the job ends, `place` gets the XML and the job's file name with ".xml" (a
// printer without job files: a name of the same form from the job's start);
// it gives false when that name is taken, and is then asked with the next
// sequence number. `embed` false keeps a PDF printer's job a plain PDF (the
// journal still names the XML).
using InvoiceXmlPlacer = bool (*)(const std::string& name, const std::string& xml);
void printerAttachInvoiceXml(const std::string& xml, const std::string& xml_dir, InvoiceXmlPlacer place,
                             bool embed = true);
// Makes a printer's PDF a hybrid one with the XML embedded; set at start-up
// when e-invoicing is on (the printers do not know who does it).
using HybridPdfMaker = bool (*)(const std::string& pdf, const std::string& xml, std::string& hybrid,
                                std::string& why_not);
void setHybridPdfMaker(HybridPdfMaker maker);
HybridPdfMaker hybridPdfMaker();
// The state set by {PRINTER ...} tokens of a key script.
void setSimulatedPrinterState(PrinterState state);

// Code page 437 printer bytes as UTF-8 text; control bytes (CR, LF, ...) stay.
std::string printerTextToUtf8(const std::string& bytes);

}  // namespace orv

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
// The state set by {PRINTER ...} tokens of a key script.
void setSimulatedPrinterState(PrinterState state);

// Code page 437 printer bytes as UTF-8 text; control bytes (CR, LF, ...) stay.
std::string printerTextToUtf8(const std::string& bytes);

}  // namespace orv

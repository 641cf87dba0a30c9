#pragma once
// The one factory of the printer back ends (app/ chooses with it).
#include <memory>
#include <string>

#include "services/devices.h"

namespace orv {

// Builds a printer from "file:PATH", "dir:DIR", "pdf:DIR", "lp" or "lp:QUEUE".
// Gives nullptr and an error text for a bad printer.
std::unique_ptr<PrinterDevice> makePrinter(const std::string& target, std::string& error);

}  // namespace orv

#pragma once
// The optional back ends (the window, the PDF drawing) are shared modules
// beside the binary, loaded at their first use, so that a start that needs
// neither maps none of their libraries. A module is looked for in
// $ORV_MODULE_DIR when that is set, then in the folder of the running
// executable, then in ../lib/orvantikus from there; the first folder that
// holds it is used. A module once loaded stays loaded.
#include <string>

namespace orv {

// The address of `symbol` in module `file_name` (e.g. "orvantikus-pdf.so");
// nullptr and the reason (the loader's message) when the module, one of its
// libraries or the symbol is missing. The result, found or not, is kept for
// the rest of the run.
void* moduleSymbol(const std::string& file_name, const std::string& symbol, std::string& why_not);

}  // namespace orv

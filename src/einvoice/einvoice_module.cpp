/*
 * Picks the first readable sRGB profile, and gets the writer by calling the module's entry
 * function, or nullptr when that cannot be found.
 */
#include "einvoice/einvoice_module.h"

#include <unistd.h>

#include "services/core/module_loader.h"

namespace orv {

std::string srgbProfilePath() {
  for (const char* path : kSrgbProfilePaths)
    if (::access(path, R_OK) == 0) return path;
  return "";
}

const EInvoiceWriter* eInvoiceWriter(std::string& why_not) {
  auto entry = reinterpret_cast<EInvoiceWriterFn>(moduleSymbol(kEInvoiceModuleName, kEInvoiceModuleEntry, why_not));
  return entry ? entry() : nullptr;
}

}  // namespace orv

/*
 * Fetches the reader's function table from the e-invoice module by symbol name, or returns nullptr
 * when the lookup fails.
 */
#include "einvoice/reader_module.h"

#include "einvoice/einvoice_module.h"
#include "services/core/module_loader.h"

namespace orv {

const EInvoiceReader* eInvoiceReader(std::string& why_not) {
  auto entry = reinterpret_cast<EInvoiceReaderFn>(moduleSymbol(kEInvoiceModuleName, kEInvoiceReaderEntry, why_not));
  return entry ? entry() : nullptr;
}

}  // namespace orv

// Received e-invoices from arbitrary bytes: the XML reader gives an invoice
// or a reason, never loads anything, and the checks and both text forms of
// whatever it reads finish.
#include <cstdint>
#include <string>

#include "einvoice/einvoice_checks.h"
#include "einvoice/einvoice_reader.h"
#include "einvoice/received_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string xml(reinterpret_cast<const char*>(data), size);
  orv::ReceivedInvoice invoice;
  std::string why;
  if (!orv::readInvoiceXml(xml, invoice, why)) {
    if (why.empty()) __builtin_trap();
    return 0;
  }
  const auto findings = orv::checkReceivedInvoice(invoice);
  orv::businessTermsText(invoice, findings);
  orv::receivedInvoiceText(invoice, findings);
  return 0;
}

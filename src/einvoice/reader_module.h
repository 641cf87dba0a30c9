#pragma once
// Reading received e-invoices needs the XML and PDF libraries of the
// e-invoice module (einvoice_module.h), loaded at the first reading.
#include <cstddef>
#include <string>

#include "einvoice/received_invoice.h"

namespace orv {

// Anything larger is refused before it is read.
inline constexpr std::size_t kReceivedFileLimit = 20u * 1024u * 1024u;

struct EInvoiceReader {
  // The invoice in `xml` (CII, UBL Invoice or CreditNote). False and the
  // German reason when it is no XML, declares entities, or is no invoice.
  // Nothing outside the text is ever loaded.
  bool (*read_xml)(const std::string& xml, ReceivedInvoice& out, std::string& why_not);
  // The invoice XML embedded in a PDF (factur-x.xml, zugferd-invoice.xml,
  // xrechnung.xml) and the name it has there. False and the German reason
  // when the PDF cannot be read or holds none.
  bool (*embedded_xml)(const std::string& pdf, std::string& xml, std::string& name, std::string& why_not);
};

inline constexpr const char* kEInvoiceReaderEntry = "orvEInvoiceReader";
using EInvoiceReaderFn = const EInvoiceReader* (*)();

// Loads the module at the first call; nullptr and the reason when it or one
// of its libraries is missing.
const EInvoiceReader* eInvoiceReader(std::string& why_not);

}  // namespace orv

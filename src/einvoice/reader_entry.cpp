// The e-invoice module's entry for reading received invoices.
#include "einvoice/einvoice_reader.h"
#include "einvoice/embedded_invoice.h"

extern "C" __attribute__((visibility("default"))) const orv::EInvoiceReader* orvEInvoiceReader() {
  static const orv::EInvoiceReader reader{orv::readInvoiceXml, orv::embeddedInvoiceXml};
  return &reader;
}

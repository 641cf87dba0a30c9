// The e-invoice module's one entry point (orvantikus-einvoice.so). It uses
// nothing of the program but the plain invoice data it is handed.
#include "einvoice/cii_writer.h"
#include "einvoice/hybrid_pdf.h"

extern "C" __attribute__((visibility("default"))) const orv::EInvoiceWriter* orvEInvoiceWriter() {
  static const orv::EInvoiceWriter writer{orv::writeCii, orv::makeHybridPdf};
  return &writer;
}

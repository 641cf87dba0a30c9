#include "einvoice/einvoice_output.h"

#include <iostream>

#include "einvoice/einvoice_file.h"
#include "einvoice/einvoice_module.h"
#include "services/printer.h"

namespace orv {
namespace {

// Chosen once at start-up; a restart keeps it, as it keeps the printer.
std::string einvoice_folder;

bool placeXml(const std::string& name, const std::string& xml) { return writeNewFile(einvoice_folder, name, xml); }

}  // namespace

void setEInvoiceFolder(const std::string& dir) { einvoice_folder = dir; }
const std::string& eInvoiceFolder() { return einvoice_folder; }

std::string eInvoiceBlocker(int vat_percent) {
  if (!eInvoicingOn()) return "";
  return missingSellerData(readSellerData(), vat_percent);
}

void handOverEInvoice(const InvoiceSource& source) {
  if (!eInvoicingOn()) return;
  const EInvoiceBuild build = buildEInvoice(source);
  if (!build.missing.empty()) return;
  std::string why_not, xml;
  const EInvoiceWriter* writer = eInvoiceWriter(why_not);
  if (!writer || !writer->write_cii(build.invoice, xml, why_not)) {
    std::cerr << "orvantikus: E-Rechnung nicht geschrieben: " << why_not << "\n";
    return;
  }
  printerAttachInvoiceXml(xml, einvoice_folder, placeXml);
}

bool makeHybridInvoicePdf(const std::string& pdf, const std::string& xml, std::string& hybrid, std::string& why_not) {
  const EInvoiceWriter* writer = eInvoiceWriter(why_not);
  if (!writer) return false;
  HybridPdfOptions options;
  options.icc_profile_path = srgbProfilePath();
  return writer->make_hybrid_pdf(pdf, xml, options, hybrid, why_not);
}

}  // namespace orv

#include "einvoice/einvoice_output.h"

#include <thread>

#include "einvoice/einvoice_blockers.h"
#include "einvoice/einvoice_file.h"
#include "einvoice/einvoice_module.h"
#include "services/messages.h"
#include "services/printer.h"

namespace orv {
namespace {

// Chosen once at start-up; a restart keeps it, as it keeps the printer.
std::string einvoice_folder;

// The module loaded by a thread of its own; joined before the writer is used,
// and at the program's end at the latest.
struct ModuleLoad {
  std::thread thread;
  bool started = false;
  ~ModuleLoad() {
    if (thread.joinable()) thread.join();
  }
} module_load;

const EInvoiceWriter* writer(std::string& why_not) {
  if (module_load.thread.joinable()) module_load.thread.join();
  return eInvoiceWriter(why_not);
}

bool placeXml(const std::string& name, const std::string& xml) { return writeNewFile(einvoice_folder, name, xml); }

}  // namespace

void setEInvoiceFolder(const std::string& dir) { einvoice_folder = dir; }
const std::string& eInvoiceFolder() { return einvoice_folder; }

void prepareEInvoiceWriter() {
  if (!eInvoicingOn() || module_load.started) return;
  module_load.started = true;
  module_load.thread = std::thread([] {
    std::string why_not;
    eInvoiceWriter(why_not);
  });
}

std::string eInvoiceBlocker(int vat_percent) {
  if (!eInvoicingOn()) return "";
  return missingSellerData(readSellerData(), vat_percent);
}

void handOverEInvoice(const InvoiceSource& source) {
  if (!eInvoicingOn()) return;
  const EInvoiceBuild build = buildEInvoice(source);
  if (!build.missing.empty()) return sayLaterReasons(build.missing);
  std::string why_not, xml;
  const EInvoiceWriter* cii = writer(why_not);
  if (!cii || !cii->write_cii(build.invoice, xml, why_not)) {
    writeToStderr({"orvantikus: E-Rechnung nicht geschrieben: ", why_not, "\n"});
    return;
  }
  printerAttachInvoiceXml(xml, einvoice_folder, placeXml);
}

bool makeHybridInvoicePdf(const std::string& pdf, const std::string& xml, std::string& hybrid, std::string& why_not) {
  const EInvoiceWriter* module = writer(why_not);
  if (!module) return false;
  HybridPdfOptions options;
  options.icc_profile_path = srgbProfilePath();
  return module->make_hybrid_pdf(pdf, xml, options, hybrid, why_not);
}

}  // namespace orv

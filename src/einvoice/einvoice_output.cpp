#include "einvoice/einvoice_output.h"

#include <unistd.h>

#include <cerrno>
#include <thread>

#include "einvoice/buyer_einvoice_data.h"
#include "einvoice/einvoice_blockers.h"
#include "einvoice/einvoice_file.h"
#include "einvoice/einvoice_module.h"
#include "services/core/messages.h"
#include "services/print/printer.h"
#include "services/text/sha256.h"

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

// The print jobs' finisher while e-invoicing is on: the XML into a hybrid
// PDF, and its file into the e-invoice folder under the job's name.
class EInvoiceFinisher : public JobFinisher {
 public:
  const std::string& folder() const override { return einvoice_folder; }
  bool embed(const std::string& pdf, const std::vector<JobAttachment>& attachments, std::string& carrying,
             std::string& why_not) override {
    std::string why = "mehr als eine Datei";
    if (attachments.size() == 1 && makeHybridInvoicePdf(pdf, attachments[0].bytes, carrying, why, attachments[0].name))
      return true;
    why_not = "E-Rechnung nicht in das PDF eingebettet: " + why;
    return false;
  }
  bool place(const std::string& stem, const std::vector<JobAttachment>& attachments,
             std::vector<PlacedFile>& placed) override {
    std::vector<PlacedFile> done;
    for (const JobAttachment& a : attachments) {
      const std::size_t dot = a.name.rfind('.');
      const std::string name = stem + (dot == std::string::npos ? "" : a.name.substr(dot));
      if (!writeNewFile(einvoice_folder, name, a.bytes)) {
        const int err = errno;
        for (const PlacedFile& f : done) ::unlink(f.path.c_str());
        errno = err;
        return false;
      }
      done.push_back({einvoice_folder + "/" + name, sha256Hex(a.bytes)});
    }
    placed = std::move(done);
    return true;
  }
};
EInvoiceFinisher finisher;

}  // namespace

JobFinisher& eInvoiceFinisher() { return finisher; }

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

std::string handOverEInvoice(const IssuedInvoice& issued, const SellerData& seller, std::int32_t dunning_delay_days,
                             const CustomerEInvoiceData& buyer) {
  if (!eInvoicingOn()) return "";
  const EInvoiceBuild build = buildEInvoice(issued, seller, dunning_delay_days, buyer);
  if (!build.missing.empty()) {
    sayLaterReasons(build.missing);
    return "";
  }
  std::string why_not, xml;
  const EInvoiceWriter* cii = writer(why_not);
  if (!cii || !cii->write_cii(build.invoice, xml, why_not)) {
    writeToStderr({"orvantikus: E-Rechnung nicht geschrieben: ", why_not, "\n"});
    return "";
  }
  const std::string sha256 = sha256Hex(xml);
  // An XRechnung goes to the portals as the XML alone: the PDF stays a plain one.
  printerAttach({std::move(xml), kEInvoiceAttachmentName, "text/xml",
                 build.invoice.guideline != EInvoiceGuideline::XRechnung});
  return sha256;
}

bool makeHybridInvoicePdf(const std::string& pdf, const std::string& xml, std::string& hybrid, std::string& why_not,
                          const std::string& xml_name) {
  const EInvoiceWriter* module = writer(why_not);
  if (!module) return false;
  HybridPdfOptions options;
  options.icc_profile_path = srgbProfilePath();
  options.xml_name = xml_name;
  return module->make_hybrid_pdf(pdf, xml, options, hybrid, why_not);
}

}  // namespace orv

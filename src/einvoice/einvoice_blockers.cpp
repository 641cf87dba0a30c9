/*
 * Finds out why the current document cannot become an e-invoice and tells the user. invoiceDraft
 * gathers document, working file, settings, seller and customer data, and eInvoiceReasons runs the
 * table of checks over that draft. Reasons already shown are kept by noteReasonsSaid in the file's
 * one shared state, so that sayLaterReasons, called afterwards, raises an alert only for new ones.
 */
#include "einvoice/einvoice_blockers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "einvoice/einvoice_output.h"
#include "flow/customer_einvoice_data.h"
#include "flow/document.h"
#include "flow/settings_file.h"
#include "flow/working_file.h"
#include "services/core/control.h"
#include "services/core/messages.h"
#include "services/dos/clock.h"
#include "services/screen/dialogs.h"
#include "services/text/cp437.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

struct BlockersState {
  std::vector<std::string> said;  // since the last help-mode check
} state;

// Empty pieces are dropped: "A||B" gives "A" and "B". Without a further bar, find gives npos, and
// the minimum turns that into the end of the text.
std::vector<std::string> splitLines(const std::string& joined) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < joined.size();) {
    const std::size_t bar = std::min(joined.find('|', at), joined.size());
    if (bar > at) out.push_back(joined.substr(at, bar - at));
    at = bar + 1;
  }
  return out;
}

// A rate the settings editor refuses (a file edited by hand) makes no valid tax.
void vatRate(const InvoiceSource& draft, std::vector<std::string>& out) {
  if (draft.vat_percent < 0 || draft.vat_percent > 100) out.push_back("Mehrwertsteuersatz ungültig");
}

// What the builder needs of the document and the seller data.
void invoiceContent(const InvoiceSource& draft, std::vector<std::string>& out) {
  // Runs the real builder and keeps only its list of what is missing; the invoice it built is
  // discarded.
  for (auto& line : splitLines(buildEInvoice(draft).missing)) out.push_back(line);
}

void folderWritable(const InvoiceSource&, std::vector<std::string>& out) {
  const std::string& dir = eInvoiceFolder();
  struct stat st {};
  // Creating a file in a folder takes both write and search permission, hence W_OK with X_OK.
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ::access(dir.c_str(), W_OK | X_OK) != 0)
    out.push_back("E-Rechnungsordner nicht beschreibbar");
}

// The working file's records up to its end marker.
std::vector<LineRecord> workingFileRecords() {
  std::vector<LineRecord> records;
  // Records count from 1. The end marker is the loop's only exit, and it is not returned as a
  // record.
  for (std::int32_t n = 1;; ++n) {
    LineRecord rec = readLineRecord(kWorkingFile, n);
    if (rec.position == kEndMarker) return records;
    records.push_back(std::move(rec));
  }
}

using Check = void (*)(const InvoiceSource&, std::vector<std::string>&);
// The order here is the order in which the reasons are listed.
constexpr Check kChecks[] = {vatRate, invoiceContent, folderWritable};

}  // namespace

InvoiceSource invoiceDraft() {
  const DocumentState& doc = document();
  InvoiceSource draft;
  // A working file that cannot be read has no priced line: said as such.
  withHandler([&] { draft.records = workingFileRecords(); }, [] {});
  draft.number = integerText(doc.invoice_number);
  draft.date = dateText();
  draft.customer_number = doc.customer_number;
  draft.name = doc.name;
  draft.street = doc.strasse;
  draft.plz_ort = doc.plz_ort;
  draft.vat_percent = settings().vatPercent;
  draft.dunning_delay_days = settings().dunningDelayDays;
  draft.seller = readSellerData();
  draft.buyer_data = readCustomerEInvoiceData(toInt32(doc.customer_number));
  return draft;
}

std::vector<std::string> eInvoiceReasons(const InvoiceSource& draft) {
  std::vector<std::string> reasons;
  // An empty list therefore means either no obstacle or e-invoicing switched off.
  if (!eInvoicingOn()) return reasons;
  for (Check check : kChecks) check(draft, reasons);
  return reasons;
}

std::string reasonLines(const std::vector<std::string>& reasons) { return alertReasonLines(reasons); }

// Replaces the earlier list instead of adding to it.
void noteReasonsSaid(const std::vector<std::string>& reasons) { state.said = reasons; }

void sayLaterReasons(const std::string& missing) {
  std::vector<std::string> unsaid;
  // Lines are compared as whole texts: with "A" said, "A|B" reports only "B".
  for (auto& line : splitLines(missing))
    if (std::find(state.said.begin(), state.said.end(), line) == state.said.end()) unsaid.push_back(line);
  // Cleared even when nothing new is found, so noted reasons count for one call only.
  state.said.clear();
  if (unsaid.empty()) return;
  std::string text;
  for (const auto& line : unsaid) text += (text.empty() ? "" : "; ") + line;
  writeToStderr({"orvantikus: E-Rechnung nicht möglich: ", text, "\n"});
  alert(1, dos("E-Rechnung nicht möglich:|") + utf8AsCp437(reasonLines(unsaid)), 1, dos(" O K "));
}

void resetEInvoiceBlockers() { state = BlockersState{}; }

}  // namespace orv

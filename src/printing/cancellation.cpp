/*
 * Turns an invoice from the register into a printed, recorded cancellation in two stages.
 * planCancellation gathers and checks the data and changes nothing on disk. issueCancellation lays
 * out the sheets, prints them, takes the number, hands over the e-invoice and writes the register.
 * The two share a CancellationPlan, which may be issued just when its refusal is empty. Record
 * texts are UTF-8, while sheet lines are code page 437, so the conversions sit where one becomes
 * the other.
 */
#include "printing/cancellation.h"

#include <algorithm>

#include "einvoice/einvoice_output.h"
#include "einvoice/invoice_builder.h"
#include "einvoice/invoice_dates.h"
#include "flow/cancelled_items.h"
#include "flow/numbering_file.h"
#include "flow/settings_file.h"
#include "printing/document_header.h"
#include "printing/entries.h"
#include "printing/invoice_particulars.h"
#include "printing/position_list.h"
#include "printing/print_start.h"
#include "printing/totals.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/print/printer.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/session/printer_alerts.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr std::size_t kReasonWidth = 72;  // "Grund: " and the reason on one line of 79

// The head block at column 52 as on an invoice, moved left where its number
// would pass column 73, the end of the amounts and near the printable width.
int headColumn(const std::string& number) {
  // "Stornorechnung Nr.: " takes 20 characters, so with "27-00042" the text is 28 long and starts
  // in column 74 - 28 = 46, ending in 73. Starting at 52 it would end in 79. A short number keeps
  // column 52, and a very long one stops at column 1.
  const int first = static_cast<int>((std::string(kKindCancellation) + " Nr.: " + number).size());
  return std::max(1, std::min(kHeadColumn, 74 - first));
}

double money(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

std::string amountWithCurrency(std::int64_t cents) {
  return shownAmount(formatAmount(money(cents), 2)) + " " + currencyLabel();
}

// A line of the register as its line record held it, for the one position-line layout.
LineRecord recordOf(const IssuedLine& l) {
  // The register's UTF-8 is converted before padding, because the widths count bytes: in code page
  // 437 an umlaut is one byte, in UTF-8 two.
  const std::string text = utf8AsCp437(l.text);
  // Quantities are held in hundredths like the amounts, so 250 stands for 2.5 units. A line
  // without a price keeps its bare text, padded to the same width so that the amount stays in its
  // column.
  const std::string description =
      l.priced ? describeLine(text, formatAmount(money(l.quantity), 2), l.unit, formatAmount(money(l.price), 2))
               : padRight(text, kDescriptionLen);
  return {padRight(utf8AsCp437(l.date), 10), description, padLeft(formatAmount(money(l.amount), 2), kAmountFieldLen)};
}

// A reason from outside (the command line, the screen): one line, no control characters.
std::string reasonText(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    // decodeUtf8 moves i past the character. The start is kept so that the original bytes are
    // copied unchanged, whatever their number.
    const std::size_t start = i;
    const char32_t c = decodeUtf8(utf8, i);
    if (c < 0x20 || c == 0x7F) {
      // A line break or tab becomes a blank instead of vanishing, so the words on both sides stay
      // apart.
      out += ' ';
      continue;
    }
    out += utf8.substr(start, i - start);
  }
  const auto b = out.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  out = out.substr(b, out.find_last_not_of(' ') - b + 1);
  // Cut to the printed line, at a character's start.
  std::size_t chars = 0, at = 0;
  // Counts characters, not bytes. `at` is the end of the last whole character read, so when a 73rd
  // one begins, the cut leaves exactly 72 and splits no multi-byte character.
  for (std::size_t i = 0; i < out.size(); ++chars) {
    if (chars == kReasonWidth) return out.substr(0, at);
    decodeUtf8(out, i);
    at = i;
  }
  return out;
}

// Without the letterhead three empty lines take its place; with it, one empty line comes before
// its own lines.
std::vector<std::string> letterheadBlock(bool letterhead) {
  if (!letterhead) return {"", "", ""};
  std::vector<std::string> out{""};
  for (const std::string& line : letterheadLines(letterheadToPrint())) out.push_back(line);
  return out;
}

// The original's amounts are copied with their sign unchanged; the kind and the reference to the
// original mark the record as a cancellation. Payments are not carried over and the due amount is
// the full gross. The e-invoice's hash is still unset here and is filled in by issueCancellation.
IssuedInvoice cancellationRecord(const IssuedInvoice& original, const std::string& number, const std::string& date,
                                 const std::string& reason, const std::vector<std::string>& settlement) {
  IssuedInvoice c;
  c.number = number;
  c.date = date;
  c.kind = IssuedKind::Cancellation;
  c.customer_number = original.customer_number;
  c.name = original.name;
  c.street = original.street;
  c.plz_ort = original.plz_ort;
  c.lines = original.lines;
  c.vat = original.vat;
  c.net = original.net;
  c.vat_total = original.vat_total;
  c.gross = original.gross;
  // The settlement lines come in code page 437 but the record holds UTF-8; cancellationSheets
  // converts them back for printing.
  for (const std::string& line : settlement) c.note.push_back(cp437ToUtf8(line));
  c.due = original.gross;
  c.cancels = original.number;
  c.cancels_date = original.date;
  c.reason = reason;
  return c;
}

}  // namespace

// The tests run from the general to the particular, and the first that applies gives the message.
// `original` is written after the last of them, so a caller must not read it when a refusal comes
// back.
std::string cancellationRefusal(const std::string& number, IssuedInvoice* original) {
  if (!eInvoicingOn()) return "Stornorechnungen gibt es nur|mit eingeschalteten E-Rechnungen.";
  const std::optional<IssuedInvoice> found = findIssued(number);
  if (!found) return "Die Rechnung " + number + "|steht nicht im Rechnungsregister.";
  if (found->kind == IssuedKind::Cancellation) return number + " ist selbst|eine Stornorechnung.";
  if (found->kind == IssuedKind::CreditNote) return number + " ist eine Gutschrift;|sie wird nicht storniert.";
  if (const std::string by = cancelledBy(number); !by.empty())
    return "Die Rechnung " + number + " ist bereits|mit Stornorechnung " + by + " storniert.";
  if (original) *original = *found;
  return "";
}

std::vector<std::string> settlementLines(const IssuedInvoice& original, bool open_item) {
  std::int64_t paid = 0;
  // With an open item and 50.00 paid of 119.00, the open rest is offset and the 50.00 refunded.
  // With nothing paid the whole amount is offset, and without an open item the whole amount is
  // refunded.
  for (const IssuedPayment& p : original.payments) paid += p.amount;
  const std::string offset = "wird mit Rechnung " + utf8AsCp437(original.number) + " verrechnet.";
  if (!open_item) return {"Der Betrag wird erstattet."};
  if (paid == 0) return {"Der Betrag " + offset};
  return {"Der offene Betrag " + offset, "Der gezahlte Betrag von " + amountWithCurrency(paid) + " wird erstattet."};
}

// Pure layout: it prints and stores nothing, so issueCancellation can have the complete sheets
// before the first line goes to the printer.
std::vector<std::vector<std::string>> cancellationSheets(const CancellationPage& page) {
  const IssuedInvoice& r = page.record;
  const std::string number = utf8AsCp437(r.number);
  std::vector<std::vector<std::string>> sheets;
  double carried = 0;
  std::int32_t page_lines = 0;
  // Sees `carried` by reference, so a continuation sheet's heading shows the sum reached when the
  // sheet begins. The page number is the sheet count after the new sheet is added, which makes the
  // first one 1.
  auto startSheet = [&] {
    sheets.emplace_back();
    std::vector<std::string>& s = sheets.back();
    const double page_number = static_cast<double>(sheets.size());
    s.push_back("");  // where the printer check prints its line on every sheet
    s.insert(s.end(), page.letterhead.begin(), page.letterhead.end());
    s.insert(s.end(), page.gap.begin(), page.gap.end());
    for (const std::string& a : {std::string(), r.name, r.street, std::string(), r.plz_ort})
      s.push_back(utf8AsCp437(a));
    for (std::string& l : headBlockLines(kKindCancellation, number, static_cast<double>(r.customer_number), r.date,
                                         page_number, headColumn(number)))
      s.push_back(std::move(l));
    s.insert(s.end(), 2, "");
    s.push_back("S T O R N O R E C H N U N G");
    s.push_back("zu Rechnung " + utf8AsCp437(r.cancels) + " vom " + r.cancels_date);
    for (std::string& l : columnHeadLines(true, page_number, carried)) s.push_back(std::move(l));
  };
  startSheet();
  for (const IssuedLine& line : r.lines) {
    sheets.back().push_back(positionLine(recordOf(line)));
    carried += money(line.amount);
    ++page_lines;
    // Tested after every position, the last one included: if that one fills the page, the totals
    // go on a further sheet under the carry-over line.
    if (pageFull(page_lines, page.carry_over_lines)) {
      sheets.back().push_back("");
      sheets.back().push_back(carryOverLine(carried));
      // The count restarts at 1, not 0, so a continuation sheet has room for one position fewer,
      // its carry-over line taking that place.
      page_lines = 1;
      startSheet();
    }
  }
  // Fetched anew after the loop, because adding a sheet can move the earlier ones in memory and
  // leave an older reference dangling.
  std::vector<std::string>& s = sheets.back();
  s.push_back("");
  s.push_back(std::string(73, '-'));
  // Without an exemption text an empty line stands in its place, so the rule and the net amount
  // never touch.
  if (page.exemption.empty()) s.push_back("");
  s.insert(s.end(), page.exemption.begin(), page.exemption.end());
  s.push_back(netLine(money(r.net)));
  s.push_back(vatLine(r.vat.empty() ? 0 : r.vat.front().percent, money(r.vat_total)));
  s.push_back(sumRule());
  s.push_back(grossLine(money(r.gross)));
  s.push_back(closingRule());
  s.push_back("");
  for (const std::string& line : r.note) s.push_back(utf8AsCp437(line));
  if (!r.reason.empty()) s.push_back("Grund: " + printerText(r.reason));
  // Delivery dates are worked out against the original invoice's date, not the day of cancelling.
  // If that date cannot be read, the line is left out.
  EInvoiceDate original_date;
  if (lineDate(r.cancels_date, 0, original_date))
    if (const std::string d = deliveryLine(deliveryDates(r.lines, original_date)); !d.empty()) s.push_back(d);
  return sheets;
}

CancellationPlan planCancellation(const std::string& number, const std::string& reason, bool letterhead) {
  CancellationPlan plan;
  IssuedInvoice original;
  plan.refusal = cancellationRefusal(number, &original);
  if (!plan.refusal.empty()) return plan;
  // Read once and used for the number and the record alike, so that both carry the same day even
  // around midnight.
  const std::string date = dateText();
  std::int32_t last_invoice = 0;
  // The last offer number is kept although a cancellation does not change it, because
  // writeNumbering writes both values together.
  readNumbering(last_invoice, plan.last_offer);
  plan.number = nextUnissuedNumber(last_invoice, date);
  const bool open_item = !openItemSlots(original.number).empty();
  CancellationPage& page = plan.page;
  page.record = cancellationRecord(original, documentNumberText(date, plan.number), date, reasonText(reason),
                                   settlementLines(original, open_item));
  plan.seller = readSellerData();
  plan.dunning_delay_days = settings().dunningDelayDays;
  plan.buyer = readCustomerEInvoiceData(original.customer_number);
  // A trial build with the same data that issueCancellation later hands over. Missing particulars
  // are thus found before a number is used or a line printed.
  const EInvoiceBuild build = buildEInvoice(page.record, plan.seller, plan.dunning_delay_days, plan.buyer);
  if (!build.missing.empty()) {
    plan.refusal = "Die Stornorechnung ergibt|keine vollständige E-Rechnung:|" + build.missing;
    return plan;
  }
  page.letterhead = letterheadBlock(letterhead);
  page.gap = letterheadGapOf(plan.seller);
  if (page.record.vat.empty() || page.record.vat.front().percent == 0)
    page.exemption = exemptionLines(plan.seller[SellerField::ExemptionText]);
  page.carry_over_lines = settings().carryOverLines;
  return plan;
}

// The plan must have come back without a refusal. The record inside it is changed here, as it
// receives the e-invoice's hash.
void issueCancellation(CancellationPlan& plan) {
  IssuedInvoice& record = plan.page.record;
  const auto sheets = cancellationSheets(plan.page);
  printerEndJob();
  printerSetJobTitle(std::string(kKindCancellation) + " " + utf8AsCp437(record.number));
  // The first line shows whether the printer takes the job before the number is used up.
  printLine(sheets.front().front());
  writeNumbering(plan.number, plan.last_offer);
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    if (k > 0) printerNewSheet();
    for (std::size_t i = k == 0 ? 1 : 0; i < sheets[k].size(); ++i) printLine(sheets[k][i]);
  }
  // The job's files first, then the register, then the open item: a program
  // ended between two steps leaves no open item removed without its record.
  record.einvoice_sha256 = handOverEInvoice(record, plan.seller, plan.dunning_delay_days, plan.buyer);
  printerEndJob();
  appendToRegister(record);
  dropCancelledOpenItems();
}

}  // namespace orv

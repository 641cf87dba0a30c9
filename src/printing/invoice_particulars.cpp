/*
 * Prepares the seller's and the invoice's particulars as code page 437 lines that fit the printed
 * page: address block, letterhead, exemption text, due date and delivery date. Seller fields pass
 * through printerText before their width is measured, so that one byte is one printed column. The
 * functions given their data as arguments also serve the cancellation, while letterheadGap,
 * printAboveTotals and printAfterPaymentNote look at the current document and add particulars just
 * for an invoice with e-invoicing on.
 */
#include "printing/invoice_particulars.h"

#include <cstdio>

#include "einvoice/einvoice_output.h"
#include "flow/document.h"
#include "flow/settings_file.h"
#include "printing/printing_state.h"
#include "services/dos/clock.h"
#include "services/screen/console.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr std::size_t kWidth = 79;
constexpr std::size_t kTotalsIndent = 13;  // where "Nettobetrag" starts
constexpr std::size_t kTotalsEnd = 73;     // where the amounts end

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Parts joined by `glue` on one line while they fit, else each further part on a line of its own.
void addJoined(std::vector<std::string>& out, const std::vector<std::string>& parts, const std::string& glue) {
  std::string line;
  for (const std::string& part : parts) {
    // Empty parts are skipped before any glue is added, so a missing field leaves no stray comma
    // or gap.
    if (part.empty()) continue;
    if (line.empty()) {
      line = part;
    } else if (line.size() + glue.size() + part.size() <= kWidth) {
      line += glue + part;
    } else {
      // The full line is closed and the part begins the next one. A part wider than 79 by itself
      // is not broken here.
      out.push_back(line);
      line = part;
    }
  }
  if (!line.empty()) out.push_back(line);
}

// A text broken at blanks into lines of at most `width`; a word longer than that is broken where it must.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
  std::vector<std::string> out;
  std::string rest = trimmed(text);
  while (rest.size() > width) {
    // The search includes the position just after the width, so a line may fill it exactly: at
    // width 5, "abcde fg" breaks into "abcde" and "fg". With no blank to break at, the cut at the
    // full width keeps the loop moving forward.
    auto cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut == 0) cut = width;
    out.push_back(trimmed(rest.substr(0, cut)));
    rest = trimmed(rest.substr(cut));
  }
  if (!rest.empty()) out.push_back(rest);
  return out;
}

std::string field(const SellerData& s, SellerField f) { return printerText(trimmed(s[f])); }

bool particularsOnThisPage() { return eInvoicingOn() && document().kind == DocumentKind::Invoice; }

EInvoiceDate today() {
  EInvoiceDate d;
  lineDate(dateText(), 0, d);
  return d;
}

}  // namespace

// Gives one byte for each character except the section sign, which becomes the four of "Par.".
// Widths must therefore be measured on the result, not on the input.
std::string printerText(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = decodeUtf8(utf8, i);
    // Code page 437 has the section sign only among its control characters, which printers do not print.
    if (c == U'§') {
      out += "Par.";
      continue;
    }
    // Control characters and characters without a counterpart become '?'. The result is tested
    // against 0x20 as well, because the code page also has symbols at control positions, which a
    // printer would take as commands.
    const auto byte = c >= 0x20 ? unicodeToCp437(c) : std::nullopt;
    out += byte && *byte >= 0x20 ? static_cast<char>(*byte) : '?';
  }
  return out;
}

std::vector<std::string> sellerBlockLines(const SellerData& s) {
  std::vector<std::string> out;
  // The outer trim removes the joining blank when the postcode or the city is missing.
  std::string place = trimmed(field(s, SellerField::Postcode) + " " + field(s, SellerField::City));
  const std::string country = sellerCountry(s);
  // A seller outside Germany gets the country code in front, as in "AT-1010 Wien".
  if (!place.empty() && country != "DE") place = country + "-" + place;
  // The name on a line of its own where the whole does not fit, so that the address stays together.
  const std::string name = field(s, SellerField::Name), street = field(s, SellerField::Street);
  std::vector<std::string> address;
  addJoined(address, {name, street, place}, ", ");
  if (address.size() > 1) {
    address = {name};
    addJoined(address, {street, place}, ", ");
  }
  for (const auto& line : address)
    if (!line.empty()) out.push_back(line);
  const std::string vat_id = field(s, SellerField::VatId), tax_number = field(s, SellerField::TaxNumber);
  addJoined(out,
            {vat_id.empty() ? "" : "USt-IdNr.: " + vat_id, tax_number.empty() ? "" : "Steuernummer: " + tax_number},
            "   ");
  const std::string iban = field(s, SellerField::Iban), bic = field(s, SellerField::Bic);
  addJoined(out, {iban.empty() ? "" : "IBAN: " + iban, bic.empty() ? "" : "BIC: " + bic}, "   ");
  return out;
}

// The text lines up with the totals when it fits between their margins, 73 - 13 = 60 characters. A
// longer one is wrapped over the full 79 columns from the left edge. An empty text gives no lines,
// and the callers then put an empty line there.
std::vector<std::string> exemptionLines(const std::string& utf8_text) {
  const std::string text = trimmed(printerText(utf8_text));
  if (text.empty()) return {};
  if (text.size() <= kTotalsEnd - kTotalsIndent) return {std::string(kTotalsIndent, ' ') + text};
  return wrapped(text, kWidth);
}

std::string germanDate(const EInvoiceDate& d) {
  char b[16];
  // The remainders bound the digits, so that the result always fits the 16-byte buffer.
  std::snprintf(b, sizeof b, "%02d.%02d.%04d", d.day % 100, d.month % 100, d.year % 10000);
  return b;
}

// Nothing is printed when the position lines already state the dates. Otherwise a period gives
// both its ends and a single day just that one.
std::string deliveryLine(const DeliveryDates& dates) {
  if (dates.saidByLines()) return "";
  if (dates.period()) return "Leistungszeitraum von " + germanDate(dates.first) + " bis " + germanDate(dates.last);
  return "Leistungsdatum: " + germanDate(dates.first);
}

std::string dueLine(const EInvoiceDate& due) { return "Zahlbar bis " + germanDate(due); }

Letterhead letterheadOfSeller(const SellerData& s) {
  // Cut at a blank where one is, so that no word is left halved.
  auto cut = [](const std::string& text, int width) {
    // "Muster Metallbau Nord GmbH" at width 20 is cut at the blank after "Metallbau", since "Nord"
    // would end one column too far. A single long word is cut at the width itself.
    if (static_cast<int>(text.size()) <= width) return text;
    const auto blank = text.rfind(' ', static_cast<std::size_t>(width));
    return trimmed(blank == std::string::npos || blank == 0 ? leftText(text, width) : text.substr(0, blank));
  };
  std::string phone = field(s, SellerField::Phone);
  // The prefix is added just to an existing number, so that no lone "Tel." is printed.
  if (!phone.empty()) phone = "Tel. " + phone;
  const std::string place = trimmed(field(s, SellerField::Postcode) + " " + field(s, SellerField::City));
  return {padRight(cut(field(s, SellerField::Name), 20), 20), padRight(cut(field(s, SellerField::Contact), 20), 20),
          padLeft(cut(field(s, SellerField::Street), 20), 20), padLeft(cut(place, 30), 30),
          padLeft(cut(phone, 20), 20)};
}

// A letterhead the user has changed always wins. The seller's data replace it only while it still
// equals the installation's, e-invoicing is on and a seller name is entered.
Letterhead letterheadToPrint() {
  Letterhead stored = readLetterhead();
  if (!eInvoicingOn() || stored != installationLetterhead()) return stored;
  const SellerData seller = readSellerData();
  if (trimmed(seller[SellerField::Name]).empty()) return stored;
  return letterheadOfSeller(seller);
}

std::vector<std::string> letterheadGapOf(const SellerData& seller) {
  std::vector<std::string> gap(kLetterheadGapLines);
  // The first line stays empty under the letterhead, and but for the longest block the last one above the address.
  const auto block = sellerBlockLines(seller);
  // The gap keeps its fixed number of lines, so the address below does not move. Block lines that
  // would pass its end are left out.
  for (std::size_t k = 0; k < block.size() && k + 1 < gap.size(); ++k) gap[k + 1] = block[k];
  return gap;
}

std::vector<std::string> letterheadGap() {
  // Other documents get the same number of lines, all empty, so their address stands at the same
  // height.
  if (!particularsOnThisPage()) return std::vector<std::string>(kLetterheadGapLines);
  return letterheadGapOf(readSellerData());
}

// Prints at least one line in every case, which keeps the totals apart from what stands above
// them.
void printAboveTotals() {
  std::vector<std::string> lines;
  if (particularsOnThisPage() && settings().vatPercent == 0)
    lines = exemptionLines(readSellerData()[SellerField::ExemptionText]);
  if (lines.empty()) lines.push_back("");
  for (const std::string& line : lines) printLine(line);
}

void printAfterPaymentNote(const PaymentNoteChoice& note, bool due_line) {
  if (!particularsOnThisPage()) return;
  const EInvoiceDate issued = today();
  // The due date is left out when the payment note has been printed or the caller does not want
  // it; the delivery line below does not depend on either.
  if (due_line && !note.printed) printLine(dueLine(paymentDueDate(issued, note, settings().dunningDelayDays)));
  const std::string delivery = deliveryLine(deliveryDates(printing().records, issued));
  if (!delivery.empty()) printLine(delivery);
}

}  // namespace orv

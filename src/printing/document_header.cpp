/*
 * Builds the header of a printed page as a list of lines and sends it to the printer.
 * runDocumentHeader takes the values from the shared document and printing state, has headerLines
 * assemble them and then passes control to the position list. The line builders themselves take
 * the number, date, page and carried sum as arguments, which lets a cancellation reuse them for
 * sheets of its own.
 */
#include "printing/document_header.h"

#include "flow/document.h"
#include "flow/flow.h"
#include "flow/invoice_register.h"
#include "printing/entries.h"
#include "printing/invoice_title.h"
#include "printing/position_list.h"
#include "printing/printing_state.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/screen/console.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

const std::string kRight(51, ' ');  // header texts at the right start in column 52

constexpr Utf8Literal kConfirmationLetter[] = {
    "hiermit bestätigen wir die Ausführung des von Ihnen erteilten Auf-",
    "trages  zu den  Ihnen bekannten  Bedingungen. Den  Leistungsumfang",
    "entnehmen  Sie bitte der nachfolgenden Aufstellung. Etwaige Ände-",
    "rungen  sollen Sie uns  innerhalb der  nächsten 5 Tage mitteilen.",
};

// An offer or an invoice gets a single title line, the invoice's depending on the credit note and
// reprint settings of the current document. A confirmation gets its title and the letter text, so
// its header is longer.
void addTitle(std::vector<std::string>& out, DocumentKind kind) {
  if (kind == DocumentKind::Offer) out.push_back("A N G E B O T");
  if (kind == DocumentKind::Invoice) out.push_back(invoiceTitle(document().credit_note_title, document().reprint));
  if (kind != DocumentKind::Confirmation) return;
  out.push_back(dos("AUFTRAGSBESTÄTIGUNG"));
  out.push_back("");
  out.push_back("Sehr geehrte Damen und Herren,");
  out.push_back("");
  for (Utf8Literal line : kConfirmationLetter) out.push_back(dos(line));
}

std::string columnHeading(bool dated_lines) {
  // The currency labels grow to the left; "Ges.EUR" ends in column 73 as "Ges.DM" does.
  const std::string unit_price = currencyField() + "/ME";
  const std::string total_label = "Ges." + currencyLabel();
  // Right-aligns the label in 8 columns: "Ges.EUR" has 7 characters and gets one blank, "Ges.DM"
  // has 6 and gets two. The currency label may have at most four characters, as the unsigned
  // subtraction would wrap round beyond that.
  const std::string total = std::string(8 - total_label.size(), ' ') + total_label;
  const std::string columns = "Bezeichnung                     Menge   ME " + unit_price;
  if (dated_lines) return "Datum        " + columns + "   " + total;
  // Undated lines have one blank fewer before the total, so their heading ends one column further
  // left than an invoice's.
  return "Position     " + columns + "  " + total;
}

HeaderValues currentValues() {
  const DocumentState& doc = document();
  const PrintingState& p = printing();
  HeaderValues v;
  v.kind = doc.kind;
  // Confirmations are numbered from the offer, so everything but an invoice takes the offer
  // number.
  v.number = doc.kind == DocumentKind::Invoice ? doc.invoice_number : doc.offer_number;
  v.customer_number = doc.customer_number;
  v.date = dateText();
  v.page_number = p.page_number;
  v.carried_total = p.carried_total;
  return v;
}

}  // namespace

std::string documentNumber(const std::string& date, std::int32_t number) { return documentNumberText(date, number); }

// `column` counts from 1 and must not be less: column 52 means 51 blanks in front.
std::vector<std::string> headBlockLines(const std::string& kind, const std::string& number_text, double customer_number,
                                        const std::string& date, double page_number, int column) {
  // Drops the century: "05.03.2027" gives "05.03." and "27", printed as "05.03.27". This relies on
  // the full dd.mm.yyyy form.
  const std::string short_date = leftText(date, 6) + rightText(date, 2);
  const std::string at(static_cast<std::size_t>(column - 1), ' ');
  return {at + kind + " Nr.: " + number_text,
          at + "Kundennummer: " + fourDigitPrefix(customer_number) + numberText(customer_number),
          at + kind + " vom: " + short_date, at + "Blatt/Seite : 0" + numberText(page_number)};
}

// The two empty lines at the start separate the heading from the title above. The carried sum is
// ignored on page 1, where nothing has been carried yet.
std::vector<std::string> columnHeadLines(bool dated_lines, double page_number, double carried_total) {
  std::vector<std::string> out(2, "");
  out.push_back(columnHeading(dated_lines));
  out.push_back(std::string(73, '_'));
  out.push_back("");
  if (page_number >= 2) {
    out.push_back(carryOverLine(carried_total));
    out.push_back("");
  }
  return out;
}

std::vector<std::string> headerLines(const HeaderValues& v) {
  std::vector<std::string> out =
      headBlockLines(kindText(v.kind), documentNumber(v.date, v.number), v.customer_number, v.date, v.page_number,
                     kHeadColumn);
  out.insert(out.end(), 2, "");
  addTitle(out, v.kind);
  // Invoices alone have dated position lines, so the kind also decides between the "Datum" and the
  // "Position" heading.
  for (std::string& line : columnHeadLines(v.kind == DocumentKind::Invoice, v.page_number, v.carried_total))
    out.push_back(std::move(line));
  return out;
}

// Handing over to the position list is the last step, after the whole header has gone to the
// printer.
void runDocumentHeader() {
  for (const std::string& line : headerLines(currentValues())) printText(Target::Printer, line, true);
  transferTo(positionList);
}

}  // namespace orv

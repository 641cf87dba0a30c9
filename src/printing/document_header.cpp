#include "printing/document_header.h"

#include "flow/document.h"
#include "flow/flow.h"
#include "flow/invoice_register.h"
#include "printing/entries.h"
#include "printing/invoice_title.h"
#include "printing/position_list.h"
#include "printing/printing_state.h"
#include "services/clock.h"
#include "services/console.h"
#include "services/control.h"
#include "services/cp437.h"
#include "services/currency.h"
#include "services/number_text.h"
#include "services/text_rules.h"

namespace orv {
namespace {

const std::string kRight(51, ' ');  // header texts at the right start in column 52

constexpr Utf8Literal kConfirmationLetter[] = {
    "hiermit bestätigen wir die Ausführung des von Ihnen erteilten Auf-",
    "trages  zu den  Ihnen bekannten  Bedingungen. Den  Leistungsumfang",
    "entnehmen  Sie bitte der nachfolgenden Aufstellung. Etwaige Ände-",
    "rungen  sollen Sie uns  innerhalb der  nächsten 5 Tage mitteilen.",
};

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

std::string columnHeading(DocumentKind kind) {
  // The currency labels grow to the left; "Ges.EUR" ends in column 73 as "Ges.DM" does.
  const std::string unit_price = currencyField() + "/ME";
  const std::string total_label = "Ges." + currencyLabel();
  const std::string total = std::string(8 - total_label.size(), ' ') + total_label;
  const std::string columns = "Bezeichnung                     Menge   ME " + unit_price;
  if (kind == DocumentKind::Invoice) return "Datum        " + columns + "   " + total;
  return "Position     " + columns + "  " + total;
}

HeaderValues currentValues() {
  const DocumentState& doc = document();
  const PrintingState& p = printing();
  HeaderValues v;
  v.kind = doc.kind;
  v.number = doc.kind == DocumentKind::Invoice ? doc.invoice_number : doc.offer_number;
  v.customer_number = doc.customer_number;
  v.date = dateText();
  v.page_number = p.page_number;
  v.carried_total = p.carried_total;
  return v;
}

}  // namespace

std::string documentNumber(const std::string& date, std::int32_t number) { return documentNumberText(date, number); }

std::vector<std::string> headerLines(const HeaderValues& v) {
  const std::string short_date = leftText(v.date, 6) + rightText(v.date, 2);
  std::vector<std::string> out;
  out.push_back(kRight + kindText(v.kind) + " Nr.: " + documentNumber(v.date, v.number));
  out.push_back(kRight + "Kundennummer: " + fourDigitPrefix(v.customer_number) + numberText(v.customer_number));
  out.push_back(kRight + kindText(v.kind) + " vom: " + short_date);
  out.push_back(kRight + "Blatt/Seite : 0" + numberText(v.page_number));
  out.insert(out.end(), 2, "");
  addTitle(out, v.kind);
  out.insert(out.end(), 2, "");
  out.push_back(columnHeading(v.kind));
  out.push_back(std::string(73, '_'));
  out.push_back("");
  if (v.page_number >= 2) {
    out.push_back(carryOverLine(v.carried_total));
    out.push_back("");
  }
  return out;
}

void runDocumentHeader() {
  for (const std::string& line : headerLines(currentValues())) printText(Target::Printer, line, true);
  transferTo(positionList);
}

}  // namespace orv

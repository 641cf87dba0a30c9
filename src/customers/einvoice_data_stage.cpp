#include "customers/einvoice_data_stage.h"

#include <array>

#include "einvoice/buyer_einvoice_data.h"
#include "flow/customer_einvoice_data.h"
#include "services/core/control.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/screen_model.h"
#include "services/text/cp437.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr int kFirstRow = 3;
constexpr int kLabelWidth = 27;  // the label and its dots; "= " follows
constexpr int kHintRow = kFirstRow + kBuyerFieldCount + 1;
constexpr int kQuestionRow = kHintRow + 2;

using Fields = std::array<std::string, kBuyerFieldCount>;  // UTF-8, as typed and shown

Fields fieldsOf(const CustomerEInvoiceData& d) {
  return {d.buyer_reference, d.email, eInvoiceFormatName(d.format), d.country, d.vat_id};
}

CustomerEInvoiceData dataOf(const Fields& f) {
  CustomerEInvoiceData d;
  d.buyer_reference = f[0];
  d.email = f[1];
  readEInvoiceFormat(f[2], d.format);
  d.country = upperCase(f[3]);
  for (char c : f[4])
    if (c != ' ') d.vat_id += c;
  d.vat_id = upperCase(d.vat_id);
  return d;
}

// The stored text is UTF-8; the screen shows what code page 437 has of it.
std::string shown(const std::string& utf8) { return utf8AsCp437(utf8); }

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The label on the field's row, the rest of the row blank, the cursor after it.
void labelRow(int i) {
  const int row = kFirstRow + i;
  std::string label = shown(buyerFieldLabel(static_cast<BuyerField>(i)));
  if (label.size() < kLabelWidth) label += std::string(kLabelWidth - label.size(), '.');
  printAt(1, row);
  say(std::string(kCols - 1, ' '));
  printAt(1, row);
  say(label + "= ");
}

void showFields(std::int32_t number, const Fields& fields) {
  clearScreen();
  setColors(20, 3);
  printAt(1, 1);
  say(padRight(dos(" E-Rechnung: Daten des Kunden Nr. ") + integerText(number), 76));
  setColors(7, 0);
  for (int i = 0; i < kBuyerFieldCount; ++i) {
    labelRow(i);
    say(shown(fields[static_cast<std::size_t>(i)]).substr(0, kCols - 1 - kLabelWidth - 2));
  }
  sayAt(1, kHintRow, dos("Format: Z = ZUGFeRD, X = XRechnung (für Behörden, mit Leitweg-ID)"));
}

// One field typed until it is accepted; the country typed before it is the
// one a VAT ID must begin with.
std::string takeField(int i, const std::string& country) {
  const auto field = static_cast<BuyerField>(i);
  for (;;) {
    labelRow(i);
    const std::string typed = trimmed(cp437ToUtf8(inputLine()));
    const std::string refusal = buyerFieldError(field, typed, country);
    if (refusal.empty())
      return field == BuyerField::Format ? eInvoiceFormatName(dataOf({"", "", typed}).format) : typed;
    alert(1, shown(refusal), 1, dos(" OK "));
  }
}

}  // namespace

void customerEInvoiceStage(std::int32_t number) {
  Fields fields = fieldsOf(readCustomerEInvoiceData(number));
  showFields(number, fields);
  setColors(15, 0);
  sayAt(1, kQuestionRow, dos("...diese Daten ändern???  (1=JA 0=NEIN) = "));
  if (inputInteger(true) == 0) return;
  setColors(7, 0);
  for (int i = 0; i < kBuyerFieldCount; ++i) fields[static_cast<std::size_t>(i)] = takeField(i, fields[3]);
  withHandler(
      [&] { writeCustomerEInvoiceData(number, dataOf(fields)); },
      [] { alert(1, dos("E-Rechnungsdaten nicht gespeichert:|KERECH.RDM nicht beschreibbar"), 1, dos(" OK ")); });
}

}  // namespace orv

/*
 * Compares an e-invoice's integer hundredths with the printed totals as text, so that rounding is
 * judged as the reader of the paper sees it. amountsNotAsPrinted checks the limits first, which
 * hundredthsText relies on, then the texts, then the sums.
 */
#include "einvoice/printed_amounts.h"

#include "services/text/number_text.h"

namespace orv {
namespace {

bool withinLimit(std::int64_t v) { return v >= -kMaxEInvoiceHundredths && v <= kMaxEInvoiceHundredths; }

}  // namespace

std::string hundredthsText(std::int64_t hundredths) {
  // Two digits after the point, as the printout has them; |v| is bounded, so
  // the negation cannot overflow.
  const bool negative = hundredths < 0;
  // The sign is kept apart because -5 / 100 is 0 and would lose it: -5 gives v = 5, cents "05" and
  // "-0.05".
  const std::int64_t v = negative ? -hundredths : hundredths;
  std::string cents = std::to_string(v % 100);
  if (cents.size() < 2) cents.insert(0, "0");
  return (negative ? "-" : "") + std::to_string(v / 100) + "." + cents;
}

std::string amountsNotAsPrinted(const EInvoice& inv, double net, double vat, double gross, double due) {
  const std::int64_t values[] = {inv.net, inv.vat, inv.gross, inv.due, inv.prepaid};
  for (std::int64_t v : values)
    if (!withinLimit(v)) return "Betrag zu groß für die E-Rechnung";
  std::int64_t lines = 0;
  for (const EInvoiceLine& line : inv.lines) {
    if (!withinLimit(line.amount) || !withinLimit(line.quantity) || !withinLimit(line.net_price))
      return "Betrag oder Menge zu groß für die E-Rechnung";
    lines += line.amount;
  }
  const struct {
    double printed;
    std::int64_t held;
  } kTotals[] = {{net, inv.net}, {vat, inv.vat}, {gross, inv.gross}, {due, inv.due}};
  for (const auto& t : kTotals) {
    std::string printed = formatAmount(t.printed, 2);
    if (printed == "-0.00") printed = "0.00";  // a sum a hair below zero: nothing owed either way
    if (printed != hundredthsText(t.held)) return "Beträge weichen vom Ausdruck ab";
  }
  // The prepaid amount has no printed counterpart here and is held only by this sum: 10000 + 1900
  // = 11900, less 5000 prepaid, must leave 6900 due.
  if (lines != inv.net || inv.net + inv.vat != inv.gross || inv.gross - inv.prepaid != inv.due)
    return "Beträge weichen vom Ausdruck ab";
  return "";
}

}  // namespace orv

/*
 * Builds the list of issued documents for a period and renders it as fixed-width text in code page
 * 437. outgoingBook filters the register, gives each remaining document a state and signed
 * amounts, and adds these to the sums per rate and to the total. bookLines then turns the finished
 * book into rows through line and sumLine, which share one column grid; the heading comes
 * separately from bookHeading. Amounts stay integer cents until commaCentsText prints them.
 */
#include "books/outgoing_book.h"

#include <cstdio>
#include <cstdlib>

#include "services/text/cp437.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

Utf8Literal stateText(BookState s) {
  switch (s) {
    case BookState::Open: return "offen";
    case BookState::Paid: return "bezahlt";
    case BookState::Cancelled: return "storniert";
    case BookState::CreditNote: return "Gutschr.";
    case BookState::Cancellation: return "Storno";
  }
  return "";
}

// Date 10, number 9, customer 14, net 11, VAT 10, gross 11, state 9: 80 columns.
std::string line(const std::string& date, const std::string& number, const std::string& customer,
                 const std::string& net, const std::string& vat, const std::string& gross, const std::string& state) {
  return padRight(date, 10) + " " + padRight(number, 9) + " " + padRight(customer, 14) + " " + padLeft(net, 11) + " " +
         padLeft(vat, 10) + " " + padLeft(gross, 11) + " " + padRight(state, 9);
}

// The label takes the columns of date, number and customer.
std::string sumLine(const std::string& label, const BookRateSum& s) {
  // 35 is the width of date, number and customer with their two gaps (10 + 1 + 9 + 1 + 14), so the
  // sums stand under their columns; the ten blanks at the end fill the gap and the state column.
  return padRight(label, 35) + " " + padLeft(commaCentsText(s.net), 11) + " " + padLeft(commaCentsText(s.vat), 10) +
         " " + padLeft(commaCentsText(s.gross), 11) + std::string(10, ' ');
}

}  // namespace

std::string openItemKey(const std::string& date, std::int32_t number) { return date + "#" + std::to_string(number); }

std::int32_t invoiceNumberOf(const std::string& printed) {
  const auto dash = printed.find('-');
  // At most nine digits may follow the dash, so the value fits 32 bits: "27-00042" has 8 - 2 = 6
  // characters from the dash on and passes. A missing dash or nothing after it gives 0.
  if (dash == std::string::npos || dash + 1 >= printed.size() || printed.size() - dash > 10) return 0;
  for (std::size_t i = dash + 1; i < printed.size(); ++i)
    if (printed[i] < '0' || printed[i] > '9') return 0;
  return static_cast<std::int32_t>(std::strtol(printed.c_str() + dash + 1, nullptr, 10));
}

OutgoingBook outgoingBook(const std::vector<IssuedInvoice>& issued, const BookPeriod& period,
                          const std::set<std::string>& open_items) {
  OutgoingBook book;
  book.period = period;
  std::set<std::string> cancelled;
  // This pass covers the whole register, not just the period: an invoice of March cancelled in
  // April is shown as cancelled in the March book too. It has to finish first, since a
  // cancellation may come after its invoice.
  for (const IssuedInvoice& doc : issued)
    if (doc.kind == IssuedKind::Cancellation && !doc.copy) cancelled.insert(doc.cancels);
  for (const IssuedInvoice& doc : issued) {
    if (doc.copy || !inPeriod(period, doc.date)) continue;
    // A cancellation takes off whatever its amounts' signs; the rest count as printed.
    const bool reduces = doc.kind == IssuedKind::Cancellation;
    // For a cancellation both 11900 and -11900 become -11900; a credit note keeps the sign it was
    // printed with.
    auto signedOf = [&](std::int64_t v) { return reduces ? -magnitude(v) : v; };
    BookEntry e;
    e.date = doc.date;
    e.number = doc.number;
    e.customer = doc.name;
    e.net = signedOf(doc.net);
    e.vat = signedOf(doc.vat_total);
    e.gross = signedOf(doc.gross);
    // The order decides: the document's own kind comes first, then a cancellation outranks an open
    // item, and an invoice found in neither set counts as paid.
    if (doc.kind == IssuedKind::CreditNote)
      e.state = BookState::CreditNote;
    else if (doc.kind == IssuedKind::Cancellation)
      e.state = BookState::Cancellation;
    else if (cancelled.count(doc.number))
      e.state = BookState::Cancelled;
    else if (open_items.count(openItemKey(doc.date, invoiceNumberOf(doc.number))))
      e.state = BookState::Open;
    else
      e.state = BookState::Paid;
    std::vector<IssuedVat> rates = doc.vat;
    // A document without a VAT breakdown goes under rate 0 with its whole net and VAT, so that it
    // is not missing from the sums per rate.
    if (rates.empty()) rates.push_back({0, doc.net, doc.vat_total});
    for (const IssuedVat& r : rates) {
      BookRateSum& s = book.sums[r.percent];
      s.net += signedOf(r.net);
      s.vat += signedOf(r.vat);
      s.gross += signedOf(r.net + r.vat);
    }
    book.total.net += e.net;
    book.total.vat += e.vat;
    book.total.gross += e.gross;
    book.entries.push_back(std::move(e));
  }
  return book;
}

std::string commaCentsText(std::int64_t cents) {
  char buf[32];
  // The sign is printed apart because the division drops it for small amounts: -5 gives 0 and 5,
  // printed as "-0,05".
  std::snprintf(buf, sizeof buf, "%s%lld,%02lld", cents < 0 ? "-" : "", static_cast<long long>(magnitude(cents) / 100),
                static_cast<long long>(magnitude(cents) % 100));
  return buf;
}

std::string bookHeading() {
  return line(dos("Datum"), dos("Nummer"), dos("Kunde"), dos("Netto"), dos("MwSt"), dos("Brutto"), dos("Stand"));
}

std::vector<std::string> bookLines(const OutgoingBook& book) {
  std::vector<std::string> out;
  out.reserve(book.entries.size() + book.sums.size() + 4);
  for (const BookEntry& e : book.entries)
    out.push_back(line(e.date, e.number, utf8AsCp437(e.customer), commaCentsText(e.net), commaCentsText(e.vat),
                       commaCentsText(e.gross), dos(stateText(e.state))));
  out.push_back("");
  for (const auto& [rate, s] : book.sums)
    out.push_back(sumLine(dos("Summe ") + std::to_string(rate) + dos(" % MwSt"), s));
  out.push_back(sumLine(dos("Gesamt"), book.total));
  return out;
}

}  // namespace orv

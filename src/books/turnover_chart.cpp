/*
 * Adds up the net turnover of a year by month and draws it as text bars. netPerMonth does the sums
 * in cents, and turnoverChartLines scales each month against the best one through barCells.
 */
#include "books/turnover_chart.h"

#include <algorithm>

#include "books/outgoing_book.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr char kFullBlock = '\xDB', kHalfBlock = '\xDD';

constexpr Utf8Literal kMonths[12] = {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun",
                                     "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

std::int64_t magnitude(std::int64_t v) { return v < 0 ? -v : v; }

}  // namespace

std::array<std::int64_t, 12> netPerMonth(const std::vector<IssuedInvoice>& issued, int year) {
  std::array<std::int64_t, 12> months{};
  for (const IssuedInvoice& doc : issued) {
    std::int64_t days = 0;
    // Reprints and documents whose date cannot be read are passed over.
    if (doc.copy || !parseBookDate(doc.date, days)) continue;
    int y = 0, m = 0, d = 0;
    civilOfDays(days, y, m, d);
    if (y != year) continue;
    // A cancellation is subtracted whichever sign its net carries, as in the book of issued
    // documents.
    months[static_cast<std::size_t>(m - 1)] += doc.kind == IssuedKind::Cancellation ? -magnitude(doc.net) : doc.net;
  }
  return months;
}

std::string barCells(std::int64_t value, std::int64_t max, int width) {
  std::string out;
  if (value > 0 && max > 0) {
    // Half cells, rounded: a bar never reaches past the width.
    const std::int64_t halves = std::min<std::int64_t>((value * 2 * width + max / 2) / max, 2LL * width);
    // With value 1, max 3 and width 50 this is (100 + 1) / 3 = 33 halves: 16 full blocks and one
    // half block.
    out.assign(static_cast<std::size_t>(halves / 2), kFullBlock);
    if (halves % 2) out += kHalfBlock;
  }
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

std::string monthShortName(int month) { return dos(kMonths[(month - 1) % 12]); }

std::vector<std::string> turnoverChartLines(const std::array<std::int64_t, 12>& months, int year) {
  // If no month is above zero, max is not either, and barCells then leaves every bar blank.
  const std::int64_t max = *std::max_element(months.begin(), months.end());
  std::int64_t sum = 0;
  std::vector<std::string> out;
  out.push_back(dos("Umsatz je Monat ") + std::to_string(year) + dos(" (netto, EUR)"));
  out.push_back("");
  for (int m = 1; m <= 12; ++m) {
    const std::int64_t v = months[static_cast<std::size_t>(m - 1)];
    sum += v;
    out.push_back(" " + monthShortName(m) + " " + barCells(v, max, kChartBarWidth) + " " +
                  padLeft(commaCentsText(v), 13));
  }
  out.push_back("");
  // 55 columns match a month row up to the end of its bar (1 + 3 + 1 + 50), so the yearly sum
  // stands under the amounts.
  out.push_back(padRight(dos(" Jahr"), 55) + " " + padLeft(commaCentsText(sum), 13));
  return out;
}

}  // namespace orv

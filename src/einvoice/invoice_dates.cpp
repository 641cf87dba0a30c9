#include "einvoice/invoice_dates.h"

#include "services/clock.h"
#include "services/text_rules.h"

namespace orv {
namespace {

std::int64_t dayNumber(const EInvoiceDate& d) { return daysFromCivil(d.year, d.month, d.day); }

}  // namespace

DeliveryDates deliveryDates(const std::vector<LineRecord>& records, const EInvoiceDate& issue_date) {
  DeliveryDates out;
  out.first = out.last = issue_date;
  out.every_line_dated = true;
  for (const LineRecord& rec : records) {
    if (rec.position == kDeletionMark) continue;
    EInvoiceDate date;
    const bool dated = lineDate(rec.position, issue_date.year, date);
    if (!dated) {
      if (parseNumber(rec.amount) != 0) out.every_line_dated = false;
      continue;
    }
    if (!out.from_lines || dayNumber(date) < dayNumber(out.first)) out.first = date;
    if (!out.from_lines || dayNumber(date) > dayNumber(out.last)) out.last = date;
    out.from_lines = true;
  }
  return out;
}

EInvoiceDate paymentDueDate(const EInvoiceDate& issue_date, const PaymentNoteChoice& note, int dunning_delay_days) {
  int days = dunning_delay_days;
  if (note.printed) days = note.thirty_day_line ? 30 : note.days;
  return addDays(issue_date, days);
}

}  // namespace orv

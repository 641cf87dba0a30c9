/*
 * Derives an invoice's delivery period and due date by pure date arithmetic. Both deliveryDates
 * overloads start from noDates and pass each line through takeLine, so records and issued lines
 * follow the same rules. An issued invoice's terms go through noteChoiceOf before paymentDueDate
 * can use them.
 */
#include "einvoice/invoice_dates.h"

#include "services/dos/clock.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

std::int64_t dayNumber(const EInvoiceDate& d) { return daysFromCivil(d.year, d.month, d.day); }

// One line's date field and whether it carries an amount.
void takeLine(DeliveryDates& out, const std::string& date_field, bool has_amount, const EInvoiceDate& issue_date) {
  EInvoiceDate date;
  if (!lineDate(date_field, issue_date.year, date)) {
    if (has_amount) out.every_line_dated = false;
    return;
  }
  // The invoice date set by noDates gives way to the first real date, even a later one; dates of
  // 12.03. and 05.03. then give 05.03. to 12.03. Both tests read from_lines, so it is set after
  // them.
  if (!out.from_lines || dayNumber(date) < dayNumber(out.first)) out.first = date;
  if (!out.from_lines || dayNumber(date) > dayNumber(out.last)) out.last = date;
  out.from_lines = true;
}

DeliveryDates noDates(const EInvoiceDate& issue_date) {
  DeliveryDates out;
  out.first = out.last = issue_date;
  // Starts true because takeLine can only clear it.
  out.every_line_dated = true;
  return out;
}

}  // namespace

DeliveryDates deliveryDates(const std::vector<LineRecord>& records, const EInvoiceDate& issue_date) {
  DeliveryDates out = noDates(issue_date);
  for (const LineRecord& rec : records)
    if (rec.position != kDeletionMark) takeLine(out, rec.position, parseNumber(rec.amount) != 0, issue_date);
  return out;
}

DeliveryDates deliveryDates(const std::vector<IssuedLine>& lines, const EInvoiceDate& issue_date) {
  DeliveryDates out = noDates(issue_date);
  for (const IssuedLine& l : lines) takeLine(out, l.date, l.amount != 0, issue_date);
  return out;
}

PaymentNoteChoice noteChoiceOf(const IssuedInvoice& issued) {
  PaymentNoteChoice note;
  note.printed = !issued.note.empty();
  note.percent = issued.discount_percent;
  note.days = issued.discount_days;
  note.thirty_day_line = issued.thirty_day_line;
  return note;
}

EInvoiceDate paymentDueDate(const EInvoiceDate& issue_date, const PaymentNoteChoice& note, int dunning_delay_days) {
  int days = dunning_delay_days;
  // The 30-day line outranks the discount days: 8 days with that line gives 30.
  if (note.printed) days = note.thirty_day_line ? 30 : note.days;
  return addDays(issue_date, days);
}

}  // namespace orv

#pragma once
// The dates an invoice states beside its own: when it was delivered (from the
// real dates of its lines) and when it is due. The printed page and the
// e-invoice both take them from here, so that the paper and the XML agree.
#include <vector>

#include "einvoice/einvoice.h"
#include "einvoice/invoice_builder.h"
#include "flow/invoice_register.h"
#include "flow/working_file.h"

namespace orv {

struct DeliveryDates {
  EInvoiceDate first, last;       // the earliest and the latest; equal for one date
  bool from_lines = false;        // false: no line holds a real date, both are the invoice date
  bool every_line_dated = false;  // every line with an amount holds a real date
  bool period() const { return !(first == last); }
  // The lines alone say when: one date, on every line with an amount.
  bool saidByLines() const { return from_lines && every_line_dated && !period(); }
};

// From the date fields of the records (deleted ones left out): only a real
// date counts ("KW 10", "01.-05.03." are none, see lineDate); several give
// the period from the earliest to the latest; none give the invoice date.
DeliveryDates deliveryDates(const std::vector<LineRecord>& records, const EInvoiceDate& issue_date);
// The same from an issued invoice's lines.
DeliveryDates deliveryDates(const std::vector<IssuedLine>& lines, const EInvoiceDate& issue_date);

// The due date: the invoice date plus the note's days (30 with the 30-day
// line), or plus the dunning delay when no note was printed.
EInvoiceDate paymentDueDate(const EInvoiceDate& issue_date, const PaymentNoteChoice& note, int dunning_delay_days);
// The payment note of an issued invoice as chosen at its totals.
PaymentNoteChoice noteChoiceOf(const IssuedInvoice& issued);

}  // namespace orv

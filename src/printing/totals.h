#pragma once
// The totals block that closes every printed offer, order confirmation and
// invoice: net, VAT, gross, partial payments, statistics and the payment note.
// The signs stand in column 64, the amounts end in column 73.
#include <cstdint>
#include <string>
#include <vector>

#include "einvoice/invoice_builder.h"

namespace orv {

// What the totals leave for the dunning entry and the save dialog.
struct TotalsState {
  double amount_due = 0;                   // gross less the partial payments
  bool dunning_entry_made = false;         // one entry per printed invoice
  std::vector<double> partial_payments;    // as typed, for the e-invoice
  std::vector<std::string> payment_dates;  // their date texts as typed
  PaymentNoteChoice note;                  // as printed, for the e-invoice
};
TotalsState& totalsState();
// Everything of the totals back to start-up values (restart).
void resetTotalsSubsystem();

// VAT: the rate divided by 100, times the net amount, rounded to cents.
double vatAmount(double net, std::int32_t vat_percent);
// Cash discount: amount due times percent, divided by 100, rounded to cents.
double discountAmount(double amount_due, int percent);

// The printed lines, without their line ends (code page 437).
std::string netLine(double net);
std::string vatLine(std::int32_t vat_percent, double vat);
std::string sumRule();
std::string grossLine(double amount);
// A date text longer than 24 characters is cut so the minus keeps column 64.
std::string paymentLine(const std::string& date_text, double amount);
std::string closingRule();

// Payment-terms note. days 0 is "sofort"; percent 0 is KAZ (no discount).
std::string paymentNote(int percent, int days, double amount_due);
std::string thirtyDayLine();

}  // namespace orv

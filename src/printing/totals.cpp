/*
 * Closes a document: takes the total carried over all its pages, adds VAT, takes off an invoice's
 * partial payments and asks for the payment terms, printing each result as it is settled. The
 * amount due, the payments and the note collect in one shared totals state, from which the
 * e-invoice record and the dunning entry are later filled. The order therefore matters: payments
 * come before the note, and both before the invoice is recorded. Invoices then go on to the
 * dunning entry, other documents straight to the end-of-print question.
 */
#include "printing/totals.h"

#include "einvoice/einvoice_output.h"
#include "flow/customer_file.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "flow/invoice_register.h"
#include "flow/settings_file.h"
#include "printing/document_header.h"
#include "printing/entries.h"
#include "printing/invoice_particulars.h"
#include "printing/printing_state.h"
#include "printing/saving.h"
#include "services/core/control.h"
#include "services/dos/clock.h"
#include "services/screen/console.h"
#include "services/screen/dialogs.h"
#include "services/screen/keyboard.h"
#include "services/text/cp437.h"
#include "services/text/currency.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

TotalsState totals_state;

// 13 blanks, these 45 characters and five more blanks put the minus in column 64. The prefix takes
// 21 of the 45, which leaves 24 for the date text.
constexpr int kPaymentTextWidth = 45;
constexpr std::size_t kAmountFieldWidth = 9;
constexpr const char* kPaymentPrefix = "Abschlagszahlung vom ";

std::string amountText(double v) { return shownAmount(formatAmount(v, 2)); }
std::string column(double v) { return amountColumn(amountText(v)); }

// The payment amount as typed; the first comma counts as the decimal point,
// as on the entry screens, and nothing after it waits for a later input.
double readPaymentAmount() {
  for (;;) {
    say(dos("? "));
    std::string line = inputLine();
    auto comma = line.find(',');
    if (comma != std::string::npos) line[comma] = '.';
    bool found = false;
    // The flag tells a typed 0, which is accepted, from input without a number, which beeps and
    // asks again.
    double v = parseNumber(line, found);
    if (found) return v;
    beep();
  }
}

// One partial payment: asked on the screen, printed, taken off the amount due.
void settleOnePayment(double& amount_due) {
  clearScreen();
  setColors(15, 0);
  sayAt(2, 10, dos("Verrechnung von Abschlagszahlungen:"));
  sayAt(2, 12, dos("Abschlagszahlung vom..."));
  sayAt(2, 14, dos("Datum......."));
  std::string date_text = inputLine();
  sayAt(2, 16, dos("Betrag ") + currencyLabel() + dos("..."));
  double amount = readPaymentAmount();
  // The payment line's amount field holds nine characters, as a line amount's.
  while (formatAmount(amount, 2).size() > kAmountFieldWidth) {
    alert(1, dos("Betrag ist zu groß!|Maximal 9 Stellen!"), 1, dos(" O K "));
    blankAt(2, 16, 78);
    sayAt(2, 16, dos("Betrag ") + currencyLabel() + dos("..."));
    amount = readPaymentAmount();
  }
  // Amount and date are stored as a pair: the same index in both vectors means the same payment.
  // The date text is kept as typed, with no check of its form.
  totals_state.partial_payments.push_back(amount);
  totals_state.payment_dates.push_back(date_text);
  amount_due -= amount;
  printLine(sumRule());
  printLine(paymentLine(date_text, amount));
}

// Lowers the caller's amount due payment by payment and prints what is left as a new total: a
// gross of 119.00 with payments of 50.00 and 20.00 ends in 49.00. When the question is answered
// with NEIN nothing is printed, so the first gross line stands.
void partialPayments(double& amount_due) {
  int answer = alert(2, dos("Sollen Abschlagszahlungen aufge- |führt und verrechnet werden? "), 2, dos("J A|NEIN"));
  if (answer == 2) return;
  do {
    settleOnePayment(amount_due);
    totals_state.amount_due = amount_due;
  } while (alert(2, dos("Weitere Abschlagszahlungen?"), 2, dos("J A|NEIN")) == 1);
  printLine(sumRule());
  printLine(grossLine(amount_due));
}

// Esc (or Return, as neither choice has a default) at the percent or the
// payment target leaves the note out; nothing of an earlier document is used.
void paymentTermsNote(double amount_due) {
  int wanted = alert(2, dos("Soll ein Skontohinweis angebracht werden?"), 1, dos("Hinweis JA | Hinweis NEIN"));
  // Printed whatever the answer, so the closing rule is followed by an empty line even without a
  // note.
  printLine(dos(""));
  if (wanted != 1) return;
  int rate_button =
      alert(0, dos("Wieviel Skonto innerhalb von...Tagen?|KAZ=Zahlungsfrist ohne Skonto."), 0, dos("2%|3%|4%|5%|KAZ"));
  if (rate_button < 1 || rate_button > 5) return;
  // Buttons 1 to 4 stand for 2 to 5 percent, so the third gives 4; the fifth, KAZ, gives 0, which
  // means no discount from here on.
  const int percent = rate_button <= 4 ? rate_button + 1 : 0;
  int target_button = alert(0, dos("Zahlungsziel innerhalb von...Tagen?|Auch bei KAZ angeben!"), 0,
                            dos("8 Tg.|10 Tg.|14 Tg.|30 Tg.|sofort"));
  if (target_button < 1 || target_button > 5) return;
  // In the order of the buttons: the third, "14 Tg.", reads index 2. The 0 stands for "sofort".
  static constexpr int kDays[] = {8, 10, 14, 30, 0};
  PaymentNoteChoice& note = totals_state.note;
  // The note is filled only once both choices are valid; every earlier return leaves it as the
  // reset made it, which tells the later steps that none was printed.
  note = {true, percent, kDays[target_button - 1], false, {paymentNote(percent, kDays[target_button - 1], amount_due)}};
  printLine(note.lines.back());
  // A note without discount already says "ohne Abzug", so the thirty-day line is offered only
  // beside a discount.
  if (percent == 0) return;
  if (alert(2, dos("Soll noch ...oder 30 Tage ohne Abzug|ausgedruckt werden?"), 1, dos("NEIN|JA")) == 2) {
    note.thirty_day_line = true;
    note.lines.push_back(thirtyDayLine());
    printLine(note.lines.back());
  }
}

// The invoice as printed: its e-invoice, and its record in the register,
// kept for good before the print job ends. A reprint of an issued invoice is
// recorded as its copy, with no e-invoice of its own.
void recordInvoice(double vat) {
  const DocumentState& doc = document();
  InvoiceSource source;
  // The position list fills these only while e-invoicing is on, the same condition under which
  // this function is called.
  source.records = printing().records;
  source.date = dateText();
  source.number = documentNumber(source.date, doc.invoice_number);
  source.customer_number = doc.customer_number;
  source.name = doc.name;
  source.street = doc.strasse;
  source.plz_ort = doc.plz_ort;
  source.vat_percent = settings().vatPercent;
  source.vat = vat;
  source.partial_payments = totals_state.partial_payments;
  source.payment_dates = totals_state.payment_dates;
  source.note = totals_state.note;
  source.dunning_delay_days = settings().dunningDelayDays;
  source.seller = readSellerData();
  source.buyer_data = readCustomerEInvoiceData(toInt32(doc.customer_number));
  IssuedInvoice issued = issuedInvoiceOf(source);
  issued.copy = doc.reprint;
  issued.credit_note_title = doc.credit_note_title;
  // The handover comes before the register entry because the entry carries the hash it returns. A
  // copy skips it and gets no hash here.
  if (!issued.copy)
    issued.einvoice_sha256 = handOverEInvoice(issued, source.seller, source.dunning_delay_days, source.buyer_data);
  appendToRegister(issued);
}

}  // namespace

TotalsState& totalsState() { return totals_state; }
void resetTotalsSubsystem() { totals_state = TotalsState{}; }

// Rounded before it is added to the net, so that the amount due gains no fractions of a cent: 19
// percent of 10.03 is 1.9057, taken as 1.91, and the gross is 11.94.
double vatAmount(double net, std::int32_t vat_percent) {
  return roundTo(static_cast<double>(vat_percent) / 100.0 * net, 2);
}

double discountAmount(double amount_due, int percent) { return roundTo(amount_due * percent / 100.0, 2); }

std::string netLine(double net) {
  return "             Nettobetrag                                   " + currencyField() + " =" + column(net);
}

std::string vatLine(std::int32_t vat_percent, double vat) {
  // Two blanks before a one-digit rate keep the percent sign in column 26.
  return dos("             zuzüglich") + std::string(vat_percent < 10 ? 2 : 1, ' ') + integerText(vat_percent) +
         dos("% Mehrwertsteuer                  ") + currencyField() + dos(" +") + column(vat);
}

// Columns 61 to 73, so the rule spans the sign in column 64 and the whole amount; closingRule
// covers the same columns.
std::string sumRule() { return std::string(60, ' ') + std::string(13, '-'); }

std::string grossLine(double amount) {
  return "             Gesamtbetrag                                  " + currencyField() + " =" + column(amount);
}

std::string paymentLine(const std::string& date_text, double amount) {
  std::string text = kPaymentPrefix + date_text;
  return std::string(13, ' ') + padRight(text, kPaymentTextWidth) + "     -" + column(amount);
}

std::string closingRule() { return std::string(60, ' ') + std::string(13, '='); }

// The discount is worked out on the amount passed in, which for an invoice is what the partial
// payments left: 3 percent of 119.00 gives 3.57. Percent 0 is tested first, as that text names no
// discount, and days 0 then selects the wording for payment on receipt.
std::string paymentNote(int percent, int days, double amount_due) {
  const std::string day_text = numberText(days);
  if (percent == 0) return "Zahlbar innerhalb " + day_text + " Tage ohne Abzug!";
  const std::string discount = amountText(discountAmount(amount_due, percent));
  const std::string percent_text = numberText(percent);
  const std::string deduction = " " + currencyLabel() + " Abzug";
  if (days == 0) return "Zahlung bei Rechnungserhalt, " + percent_text + " % Skonto = " + discount + deduction;
  return "Zahlbar innerhalb " + day_text + " Tage mit " + percent_text + " % Skonto = " + discount + deduction + ".";
}

std::string thirtyDayLine() { return "Oder Gesamtbetrag innerhalb von 30 Tagen ohne Abzug."; }

// Entered once the position list meets the end marker, so the carried total is complete. The fresh
// totals state also clears the dunning mark, without which a second invoice would get no dunning
// entry.
void runPrintTotals() {
  // A new document's totals: nothing of the one before counts.
  totals_state = TotalsState{};
  const DocumentState& doc = document();
  const bool invoice = doc.kind == DocumentKind::Invoice;
  // A number below 1 becomes 0, which skips both the offer count and the customer's record below.
  const std::int32_t customer = doc.customer_number >= 1 ? toInt32(doc.customer_number) : 0;

  printLine(dos(""));
  printLine(std::string(73, '-'));
  printAboveTotals();
  const double net = printing().carried_total;
  const double vat = vatAmount(net, settings().vatPercent);
  printLine(netLine(net));
  printLine(vatLine(settings().vatPercent, vat));
  printLine(sumRule());
  double amount_due = net + vat;
  totals_state.amount_due = amount_due;
  printLine(grossLine(amount_due));

  if (doc.kind == DocumentKind::Offer && customer >= 1) countOffer(customer);
  if (invoice) partialPayments(amount_due);
  totals_state.amount_due = amount_due;
  printLine(closingRule());
  // Comes after the partial payments, so it is given the amount still due, not the gross.
  if (customer >= 1) recordDocument(customer, amount_due);

  // With e-invoicing on, a credit note has no payment terms of the buyer's.
  const bool credit_note = invoice && eInvoicingOn() && amount_due < 0;
  if (!credit_note) paymentTermsNote(amount_due);
  // Needs the note settled just above: it prints the due date only where no note was printed, and
  // for a credit note the flag leaves it out.
  if (invoice) printAfterPaymentNote(totals_state.note, !credit_note);
  // Last of the printing steps, because it copies the final payments and note into the invoice's
  // record.
  if (invoice && eInvoicingOn()) recordInvoice(vat);
  clearScreen();
  transferTo(invoice ? dunningHandOff : endOfPrintQuestion);
}

}  // namespace orv

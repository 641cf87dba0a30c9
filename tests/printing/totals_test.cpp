/*
 * Checks how the end of a printed document is worked out and what it leaves behind. The first
 * tests call the arithmetic and line-building functions directly and pin cents and columns. The
 * TotalsFlow tests start at printTotals with a given net amount and scripted answers, then read
 * the printed lines, the dunning file and the customer statistics. The last group reaches the same
 * point through the real program, from the menu onwards, and compares the printer output with
 * fixtures. In both flow groups the amount left after partial payments is what the dunning entry
 * and the turnover must show.
 */
#include "printing/totals.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "entry/entry_state.h"
#include "flow/customer_file.h"
#include "flow/document.h"
#include "flow/dunning_file.h"
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "flow/settings_file.h"
#include "printing/printing_state.h"
#include "services/core/control.h"
#include "services/text/cp437.h"
#include "services/text/number_text.h"
#include "services/text/text_rules.h"
#include "support/e2e.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// 1-based column of the first `c` at or after column `from`.
int columnOf(const std::string& line, char c, int from = 1) {
  // The result is 1-based, so 0 is free to mean "not found". The start column must be at least 1,
  // because 0 would wrap in the cast.
  auto p = line.find(c, static_cast<std::size_t>(from - 1));
  return p == std::string::npos ? 0 : static_cast<int>(p) + 1;
}

// Net times rate is already the tax in cents: 99.90 * 15 = 1498.5, and the tie goes to 1498, so
// 14.98. A negative net gives negative tax.
TEST(TotalsRules, VatIsRoundedHalfToEvenOnTheRateTimesTheNet) {
  struct Case {
    double net;
    int rate;
    const char* vat;
    const char* gross;
  } cases[] = {
      {1000.00, 15, "150.00", "1150.00"},
      {99.90, 15, "14.98", "114.88"},   // 14.985 exactly: the tie goes to the even
                                        // cent
      {100.10, 15, "15.01", "115.11"},  // just below 15.015
      {100.00, 7, "7.00", "107.00"},
      {0.00, 15, "0.00", "0.00"},
      {-200.00, 15, "-30.00", "-230.00"},
  };
  for (const auto& c : cases) {
    double vat = vatAmount(c.net, c.rate);
    EXPECT_EQ(formatAmount(vat, 2), c.vat) << c.net << " at " << c.rate;
    // The gross is the net plus the rounded tax, so the printed lines add up: 99.90 + 14.98 =
    // 114.88.
    EXPECT_EQ(formatAmount(c.net + vat, 2), c.gross) << c.net << " at " << c.rate;
  }
}

// Percent times the amount due is the discount in cents, again with ties to even. 6.25 at 2
// percent gives 12.5 and becomes 0.12, while 6.75 gives 13.5 and becomes 0.14.
TEST(TotalsRules, DiscountAmounts) {
  struct Case {
    double due;
    int percent;
    const char* amount;
  } cases[] = {
      {1150.00, 3, "34.50"}, {1150.00, 2, "23.00"}, {550.00, 5, "27.50"}, {114.88, 3, "3.45"},
      {114.88, 4, "4.60"},   {6.25, 2, "0.12"},     {6.75, 2, "0.14"},    {-100.00, 2, "-2.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatAmount(discountAmount(c.due, c.percent), 2), c.amount) << c.due << " " << c.percent;
}

TEST(TotalsRules, SignsInColumn64AmountsEndingInColumn73) {
  // The sign stands in column 64 and the amount is right-aligned in the nine columns 65 to 73.
  // Small and negative amounts must not shift either.
  for (const std::string& line : {netLine(1000), grossLine(1150), grossLine(-400.5), grossLine(0.5)}) {
    EXPECT_EQ(line.size(), 73u) << line;
    EXPECT_EQ(columnOf(line, '='), 64) << line;
    EXPECT_EQ(line.substr(60, 2), "DM");
  }
  EXPECT_EQ(netLine(1000), "             Nettobetrag                                    DM =  1000.00");
  EXPECT_EQ(grossLine(-400.5), "             Gesamtbetrag                                   DM =  -400.50");
  // The 13 characters cover columns 61 to 73, exactly the width of "DM =" and the nine-column
  // amount above them.
  EXPECT_EQ(sumRule(), std::string(60, ' ') + std::string(13, '-'));
  EXPECT_EQ(closingRule(), std::string(60, ' ') + std::string(13, '='));
  // A seven-digit amount pushes the end of its line one column to the right.
  EXPECT_EQ(grossLine(1234567).size(), 74u);
}

TEST(TotalsRules, VatLineKeepsThePercentSignInColumn26) {
  EXPECT_EQ(vatLine(15, 150), cp437("             zuzüglich 15% Mehrwertsteuer                   DM +   150.00"));
  EXPECT_EQ(vatLine(7, 7), cp437("             zuzüglich  7% Mehrwertsteuer                   DM +     7.00"));
  // The rate is right-aligned in two places, so one-digit and two-digit rates leave the rest of
  // the line in position. The line is in code page 437, where the umlaut takes one byte, so byte
  // positions equal columns.
  for (int rate : {0, 7, 10, 15, 99}) {
    std::string line = vatLine(rate, 1);
    EXPECT_EQ(columnOf(line, '%'), 26) << rate;
    EXPECT_EQ(columnOf(line, '+'), 64) << rate;
    EXPECT_EQ(line.size(), 73u) << rate;
  }
}

TEST(TotalsRules, PaymentLineKeepsTheMinusInColumn64) {
  EXPECT_EQ(paymentLine("01.03.95", 500), "             Abschlagszahlung vom 01.03.95                     -   500.00");
  // The date field holds 24 characters. Anything beyond them is cut off, so the minus sign and the
  // amount stay in place whatever was typed.
  std::string longest = paymentLine(std::string(24, 'x'), 100);
  std::string longer = paymentLine(std::string(24, 'x') + "abc", 100);
  EXPECT_EQ(longer, longest);
  EXPECT_EQ(columnOf(longest, '-'), 64);
  EXPECT_EQ(paymentLine("", 12.5).size(), 73u);
  EXPECT_EQ(columnOf(paymentLine("", 12.5), '-'), 64);
}

TEST(TotalsRules, PaymentNotes) {
  struct Case {
    int percent, days;
    double due;
    const char* note;
  } cases[] = {
      {0, 14, 1150, "Zahlbar innerhalb 14 Tage ohne Abzug!"},
      {0, 0, 1150, "Zahlbar innerhalb 0 Tage ohne Abzug!"},
      {0, 30, 1150, "Zahlbar innerhalb 30 Tage ohne Abzug!"},
      {3, 10, 1150, "Zahlbar innerhalb 10 Tage mit 3 % Skonto = 34.50 DM Abzug."},
      {2, 0, 1150, "Zahlung bei Rechnungserhalt, 2 % Skonto = 23.00 DM Abzug"},
      {5, 8, 114.88, "Zahlbar innerhalb 8 Tage mit 5 % Skonto = 5.74 DM Abzug."},
  };
  // The notes are compared in full because the receipt wording, unlike the others, ends without a
  // full stop or exclamation mark.
  for (const auto& c : cases) EXPECT_EQ(paymentNote(c.percent, c.days, c.due), c.note);
  EXPECT_EQ(thirtyDayLine(), "Oder Gesamtbetrag innerhalb von 30 Tagen ohne Abzug.");
}

// The totals and what follows them, in this process: runs from printTotals
// until the flow reaches the main menu (or the keys run out).
FlowRun runFromTotals() { return runFlow(printTotals); }

std::vector<std::string> printedLines(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t at = 0;
  // The step moves the start past the line break before searching again; the order matters, since
  // the search uses the new start. Text after the last line break is not returned.
  for (auto e = bytes.find("\r\n"); e != std::string::npos; at = e + 2, e = bytes.find("\r\n", at))
    out.push_back(bytes.substr(at, e - at));
  return out;
}

// Prepares what the totals read and update: 15 percent tax, an empty dunning file and 13 blank
// customer records, numbers 0 to 12. The shared state is reset first, because it outlives a single
// test.
class TotalsFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEntrySubsystem();
    resetPrintingSubsystem();
    resetTotalsSubsystem();
    settings().vatPercent = 15;
    fp.writeHost("MDN", "0\r\n");
    fp.writeHost("MAHN.RDM", std::string(31, ' '));
    fp.writeHost("KARTEI.RDM", std::string(146 * 13, ' '));
    fp.writeHost("ADN", "12\r\n");
  }
  CustomerRecord customer(int n) { return readCustomer(n); }
  void setUpDocument(DocumentKind kind, double customer, double net) {
    orv::document().kind = kind;
    orv::document().customer_number = customer;
    orv::document().invoice_number = 12;
    // The totals take their net amount from here, so a test needs no invoice lines.
    printing().carried_total = net;
  }
  FakePlatform fp;
};

TEST_F(TotalsFlow, OfferWithoutNoteGoesStraightToTheQuestion) {
  setUpDocument(DocumentKind::Offer, 0, 99.90);
  // Skonto note: NEIN; end-of-print question: NEIN.
  fp.type("{RIGHT}{RET}{RET}");
  FlowRun r = runFromTotals();
  EXPECT_EQ(r.last(), mainMenu);
  // Without payments and without a note there are nine lines, the last one blank. Later tests
  // count from this basis.
  std::vector<std::string> want = {
      "",
      std::string(73, '-'),
      "",
      "             Nettobetrag                                    DM =    99.90",
      cp437("             zuzüglich 15% Mehrwertsteuer                   DM +    14.98"),
      sumRule(),
      "             Gesamtbetrag                                   DM =   114.88",
      closingRule(),
      "",
  };
  EXPECT_EQ(printedLines(fp.printed), want);
  EXPECT_EQ(fp.readHost("MAHN.RDM").size(), 31u);  // no dunning entry for an offer
  EXPECT_EQ(fp.readHost("MDN"), "0\r\n");
}

TEST_F(TotalsFlow, InvoiceWithTwoPartialPaymentsEntersTheAmountDue) {
  setUpDocument(DocumentKind::Invoice, 7, 1000);
  // The second amount is typed with a decimal comma and must be read as 100.00.
  fp.type(
      "{LEFT}{RET}01.03.95{RET}500{RET}{LEFT}{RET}"  // J A, first payment, another one
      "15.04.95{RET}100,00{RET}{RET}"                // second payment, no more
      "{RET}{LEFT}{RET}{RIGHT}{RIGHT}{RIGHT}{RET}"   // note: KAZ, 14 days
      "{RET}");                                      // end-of-print: NEIN
  FlowRun r = runFromTotals();
  EXPECT_EQ(r.last(), mainMenu);
  auto lines = printedLines(fp.printed);
  // With payments, a plain rule follows the gross amount and each payment. The remaining amount
  // comes after them, and only then the double rule.
  ASSERT_EQ(lines.size(), 16u) << utf8(fp.printed);
  EXPECT_EQ(lines[6], "             Gesamtbetrag                                   DM =  1150.00");
  EXPECT_EQ(lines[7], sumRule());
  EXPECT_EQ(lines[8], "             Abschlagszahlung vom 01.03.95                     -   500.00");
  EXPECT_EQ(lines[9], sumRule());
  EXPECT_EQ(lines[10], "             Abschlagszahlung vom 15.04.95                     -   100.00");
  EXPECT_EQ(lines[11], sumRule());
  EXPECT_EQ(lines[12], "             Gesamtbetrag                                   DM =   550.00");
  EXPECT_EQ(lines[13], closingRule());
  EXPECT_EQ(lines[14], "");
  EXPECT_EQ(lines[15], "Zahlbar innerhalb 14 Tage ohne Abzug!");
  // 1150.00 - 500.00 - 100.00 = 550.00.
  EXPECT_DOUBLE_EQ(totalsState().amount_due, 550.0);
  // Slot 0 is skipped; the new entry is the 31 bytes after it, and MDN rises to 1.
  EXPECT_EQ(fp.readHost("MAHN.RDM").substr(31, 31), dunningRecordBytes({"14.07.1995", 12, "550.00", 7, 0}));
  EXPECT_EQ(fp.readHost("MDN"), "1\r\n");
  EXPECT_TRUE(totalsState().dunning_entry_made);
  CustomerRecord c = customer(7);
  // The turnover is the amount due, not the gross 1150, and a whole amount is stored without
  // decimals. An invoice raises the document count and leaves the offer count blank.
  EXPECT_EQ(c.turnover, "550       ");
  EXPECT_EQ(c.documents, "1  ");
  EXPECT_EQ(c.offers, "   ");
  EXPECT_EQ(c.last_date, "14.07.1995");
}

TEST_F(TotalsFlow, AnOfferCountsForItsCustomer) {
  // Number 12 is the last record of the customer file, so this also covers its end.
  setUpDocument(DocumentKind::Offer, 12, 99.90);
  fp.type("{RIGHT}{RET}{RET}");
  EXPECT_EQ(runFromTotals().last(), mainMenu);
  CustomerRecord c = customer(12);
  EXPECT_EQ(c.offers, "1  ");
  EXPECT_EQ(c.documents, "1  ");
  EXPECT_EQ(c.turnover, "114.88    ");
  // Only the statistics of record 12 changed.
  std::string expected(146 * 13, ' ');
  // The statistics start at byte 117 of the 146-byte record: turnover at 0, documents at 13,
  // offers at 16 and the date at 19, counted from there. For customer 12 this is file offset 1869.
  expected.replace(12 * 146 + 117, 29, "114.88       1  1  14.07.1995");
  EXPECT_EQ(fp.readHost("KARTEI.RDM"), expected);
  EXPECT_EQ(fp.readHost("MAHN.RDM").size(), 31u);
}

TEST_F(TotalsFlow, EscapeAtThePercentOrTheTargetLeavesTheNoteOut) {
  // The scripts accept the note and then give up at different points: Esc at the percent, Esc at
  // the target after choosing a percent, and Return with no percent chosen. The last {RET} of each
  // is NEIN at the end-of-print question.
  for (const char* keys : {"{RET}{ESC}{RET}", "{RET}{RIGHT}{RET}{ESC}{RET}", "{RET}{RET}{RET}"}) {
    // The fake printer keeps collecting, so lines from the previous script would spoil the count.
    fp.printed.clear();
    setUpDocument(DocumentKind::Offer, 0, 100);
    fp.type(keys);  // no partial payments for offers; note JA, then Esc (or Return without default)
    FlowRun r = runFromTotals();
    EXPECT_EQ(r.last(), mainMenu) << keys;
    auto lines = printedLines(fp.printed);
    // The same nine lines as without a note: an abandoned note prints nothing, not even a part of
    // itself.
    ASSERT_EQ(lines.size(), 9u) << keys;
    EXPECT_EQ(lines.back(), "") << keys;
  }
}

TEST_F(TotalsFlow, DiscountNoteWithTheThirtyDayLine) {
  setUpDocument(DocumentKind::Confirmation, 0, 1000);
  // The answers are JA, 3 percent, 10 days, the extra line wanted, and NEIN. The gross is 1150.00,
  // so the discount is 34.50.
  fp.type("{RET}{RIGHT}{RIGHT}{RET}{RIGHT}{RIGHT}{RET}{RIGHT}{RET}{RET}");
  FlowRun r = runFromTotals();
  EXPECT_EQ(r.last(), mainMenu);
  auto lines = printedLines(fp.printed);
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[9], "Zahlbar innerhalb 10 Tage mit 3 % Skonto = 34.50 DM Abzug.");
  EXPECT_EQ(lines[10], "Oder Gesamtbetrag innerhalb von 30 Tagen ohne Abzug.");
  EXPECT_EQ(fp.readHost("MAHN.RDM").size(), 31u);  // an order confirmation makes no entry
}

TEST_F(TotalsFlow, APrinterFailureEndsTheTotalsWithoutAnEntry) {
  setUpDocument(DocumentKind::Invoice, 0, 1000);
  fp.printer_ready = false;
  // Called directly instead of through runFlow, so that the exception itself reaches the test.
  EXPECT_THROW(printTotals(), Failure);
  // The entry belongs after printing; a document that did not reach the paper must not be dunned.
  EXPECT_EQ(fp.readHost("MAHN.RDM").size(), 31u);
}

}  // namespace
}  // namespace orv::test

// ---- Through the real program: menu, customer, numbering, lines, help mode, print.

namespace orv::test {
namespace {

std::string customerRecordBytes(const std::string& anrede, const std::string& name, const std::string& strasse,
                                const std::string& plz_ort) {
  // The address fields take 100 bytes. The 46 blanks behind them include the statistics, so each
  // customer starts without counts or turnover.
  return padRight(anrede, 10) + padRight(name, 28) + padRight(strasse, 28) + padRight(plz_ort, 34) +
         std::string(46, ' ');
}

// Customers 7 and 12 among twelve, 15 percent VAT, last invoice 11 and offer 344.
void prepare(E2E& e, int vat_percent = 15) {
  // Record 0 is blank and belongs to no customer; it makes record n start at 146 * n.
  std::string file(146, ' ');
  for (int n = 1; n <= 12; ++n) {
    if (n == 7)
      file += customerRecordBytes("Herrn", "Max Mustermann", "Hauptstr. 5", "12345 Musterstadt");
    else if (n == 12)
      file += customerRecordBytes("Firma", "Beispiel GmbH", "Industrieweg 12", "54321 Beispielstadt");
    else
      file += std::string(146, ' ');
  }
  e.writeFk("KARTEI.RDM", file);
  e.writeFk("ADN", "12\r\n");
  e.writeFk("NUM", "11\r\n344\r\n");
  // The third value is the tax rate, the one setting the tests vary.
  e.writeFk("MWST", "3\r\n14\r\n" + std::to_string(vat_percent) + "\r\n27\r\n5\r\n");
}

std::string lineKeys(const std::string& pos, const std::string& text, const std::string& qty, const std::string& unit,
                     const std::string& price) {
  // A blank follows the price. The next keys are then either another position or the "-" that ends
  // the lines.
  return pos + "{RET}" + text + "{RET}" + qty + "{RET}" + unit + "{RET}" + price + "{RET} ";
}

// Up to the totals: the customer, number PLUS 1, the lines, "-", help mode 2,
// letterhead NEIN.
std::string invoiceUpToTotals(const std::string& customer, const std::string& lines) {
  // The {RET} after the customer accepts the suggested next number, so invoices become number 12.
  return "r" + customer + "{RET}" + lines + "-{RET}2{RET}";
}
// An offer: at the print start ANGEBOT ({RET}) or AUFTRAGSB ({RIGHT}{RET}).
std::string offerUpToTotals(const std::string& customer, const std::string& lines, const std::string& as) {
  // The choice between offer and order confirmation comes after the help mode and before the
  // letterhead question.
  return "a" + customer + "{RET}" + lines + "-{RET}2" + as + "{RET}";
}
// Customer 0: a typed address, not kept.
const std::string kTypedAddress =
    "0{RET}{RET}Frau{RET}Erika Beispiel{RET}Am Markt 1{RET}99999 Irgendwo{RET}{RIGHT}{RET}";

const std::string kThousand = lineKeys("01.03.95", "Arbeitsstunden", "10", "6", "100");

constexpr const char* kNoPartialPayments = "{RET}";
constexpr const char* kNoNote = "{RIGHT}{RET}";
constexpr const char* kNein = "{RET}";

std::string slot(const E2E& e, int n) { return e.readFk("MAHN.RDM").substr(static_cast<std::size_t>(31 * n), 31); }
std::string customerField(const E2E& e, int n, int offset, int width) {
  // The offset counts within one record; 117 with width 29 covers the whole statistics block.
  return e.readFk("KARTEI.RDM").substr(static_cast<std::size_t>(146 * n + offset), static_cast<std::size_t>(width));
}
bool printed(const E2E& e, const std::string& utf8_line) {
  // The line break is part of the search, so trailing text would be noticed. The start is not
  // anchored, hence the leading blanks in the expected lines.
  return e.printer.find(cp437(utf8_line) + "\r\n") != std::string::npos;
}

TEST(TotalsEndToEnd, InvoiceWithTwoPartialPayments) {
  E2E e;
  prepare(e);
  // The snapshots are taken before the date and before the amount are typed, so they show the
  // prompts still waiting for input.
  std::string keys = invoiceUpToTotals("7{RET}", kThousand) + "{LEFT}{RET}{SNAP}01.03.1995{RET}{SNAP}500{RET}" +
                     "{LEFT}{RET}15.04.1995{RET}100{RET}{RET}" + kNoNote + kNein + "q";
  ASSERT_EQ(e.run(keys), 0) << e.stderr_text;
  expectFixture("printing/fixtures/totals_partial_payments.prn", e.printer);
  EXPECT_TRUE(printed(e, "             Abschlagszahlung vom 01.03.1995                   -   500.00"));
  EXPECT_TRUE(printed(e, "             Gesamtbetrag                                   DM =   550.00"));
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_EQ(e.snaps[0].text(2, 10, 35), "Verrechnung von Abschlagszahlungen:");
  EXPECT_EQ(e.snaps[0].text(2, 12, 23), "Abschlagszahlung vom...");
  EXPECT_EQ(e.snaps[0].text(2, 14, 12), "Datum.......");
  EXPECT_EQ(e.snaps[1].text(2, 16, 14), "Betrag DM...? ");
  // The dunning entry and the statistics use the amount due.
  EXPECT_EQ(slot(e, 1), dunningRecordBytes({"14.07.1995", 12, "550.00", 7, 0}));
  EXPECT_EQ(e.readFk("MDN"), "1\r\n");
  // Turnover counts the 550 still due after both payments, not the invoiced 1150.
  EXPECT_EQ(customerField(e, 7, 117, 29), "550          1     14.07.1995");
  // The end-of-print question was answered NEIN, so the working file remains.
  EXPECT_TRUE(e.existsFk("INTER.RDM"));
}

TEST(TotalsEndToEnd, KazWithFourteenDays) {
  E2E e;
  prepare(e);
  // After the partial payments are declined, {RET} asks for a note, {LEFT}{RET} chooses the one
  // without deduction and three steps right select 14 days.
  std::string keys = invoiceUpToTotals("7{RET}", kThousand) + kNoPartialPayments + "{RET}{LEFT}{RET}" +
                     "{RIGHT}{RIGHT}{RIGHT}{RET}" + kNein + "q";
  ASSERT_EQ(e.run(keys), 0) << e.stderr_text;
  expectFixture("printing/fixtures/totals_kaz_14_days.prn", e.printer);
  EXPECT_TRUE(printed(e, "Zahlbar innerhalb 14 Tage ohne Abzug!"));
  EXPECT_EQ(slot(e, 1), dunningRecordBytes({"14.07.1995", 12, "1150.00", 7, 0}));
}

TEST(TotalsEndToEnd, KazSofortAtSevenPercentForATypedAddress) {
  E2E e;
  prepare(e, 7);
  // The customer is number 0 and the rate 7 percent: 1000.00 + 70.00 = 1070.00. {LEFT}{RET} at the
  // target selects 0 days.
  std::string keys = invoiceUpToTotals(kTypedAddress, kThousand) + kNoPartialPayments + "{RET}{LEFT}{RET}" +
                     "{LEFT}{RET}" + kNein + "q";
  ASSERT_EQ(e.run(keys), 0) << e.stderr_text;
  expectFixture("printing/fixtures/totals_kaz_sofort.prn", e.printer);
  EXPECT_TRUE(printed(e, "             zuzüglich  7% Mehrwertsteuer                   DM +    70.00"));
  EXPECT_TRUE(printed(e, "Zahlbar innerhalb 0 Tage ohne Abzug!"));
  EXPECT_EQ(slot(e, 1), dunningRecordBytes({"14.07.1995", 12, "1070.00", 0, 0}));
  // No customer record is touched for a typed address.
  EXPECT_EQ(e.readFk("KARTEI.RDM").substr(146 * 7 + 100, 46), std::string(46, ' '));
}

TEST(TotalsEndToEnd, OrderConfirmationWithThreePercentTenDaysAndTheThirtyDayLine) {
  E2E e;
  prepare(e);
  // {RIGHT}{RET} turns the offer into an order confirmation. As with offers, the next answers go
  // straight to the note, without a payment question.
  std::string keys = offerUpToTotals("7{RET}", lineKeys("1", "Montage", "10", "6", "100"), "{RIGHT}{RET}") +
                     "{RET}{RIGHT}{RIGHT}{RET}{RIGHT}{RIGHT}{RET}{RIGHT}{RET}" + kNein + "q";
  ASSERT_EQ(e.run(keys), 0) << e.stderr_text;
  expectFixture("printing/fixtures/totals_discount_30_days.prn", e.printer);
  EXPECT_TRUE(printed(e, "Zahlbar innerhalb 10 Tage mit 3 % Skonto = 34.50 DM Abzug."));
  EXPECT_TRUE(printed(e, "Oder Gesamtbetrag innerhalb von 30 Tagen ohne Abzug."));
  // An order confirmation is recorded but neither counted as an offer nor dunned.
  EXPECT_EQ(customerField(e, 7, 117, 29), "1150         1     14.07.1995");
  EXPECT_EQ(e.readFk("MAHN.RDM").size(), 31u);
  EXPECT_EQ(e.readFk("MDN"), "0\r\n");
}

TEST(TotalsEndToEnd, PaymentsAboveTheGrossAmountLeaveANegativeAmountDue) {
  E2E e;
  prepare(e);
  // 1 at 100 plus 15 percent is 115.00, and a payment of 200 leaves -85.00. The date field accepts
  // any text, here Vorkasse.
  std::string keys = invoiceUpToTotals("7{RET}", lineKeys("01.03.95", "Beratung", "1", "", "100")) +
                     "{LEFT}{RET}Vorkasse{RET}200{RET}{RET}" + kNoNote + kNein + "q";
  ASSERT_EQ(e.run(keys), 0) << e.stderr_text;
  expectFixture("printing/fixtures/totals_negative_due.prn", e.printer);
  EXPECT_TRUE(printed(e, "             Gesamtbetrag                                   DM =   -85.00"));
  // The entry is made even though nothing is owed, and it keeps the sign.
  EXPECT_EQ(slot(e, 1), dunningRecordBytes({"14.07.1995", 12, "-85.00", 7, 0}));
}

TEST(TotalsEndToEnd, AnOfferForCustomer12CountsOfferAndDocument) {
  E2E e;
  prepare(e);
  // 3 at 33,30 gives 99.90 net, the amount whose tax falls on a rounding tie, so the rule is also
  // checked through typed input.
  std::string keys =
      offerUpToTotals("12{RET}", lineKeys("1", "Ware", "3", "1", "33,30"), "{RET}") + kNoNote + kNein + "q";
  ASSERT_EQ(e.run(keys), 0) << e.stderr_text;
  expectFixture("printing/fixtures/totals_offer_customer_12.prn", e.printer);
  EXPECT_TRUE(printed(e, "             zuzüglich 15% Mehrwertsteuer                   DM +    14.98"));
  EXPECT_TRUE(printed(e, "             Gesamtbetrag                                   DM =   114.88"));
  EXPECT_EQ(customerField(e, 12, 117, 29), "114.88       1  1  14.07.1995");
  // Another filled record must stay as it was, which shows that the update hits the right one.
  EXPECT_EQ(customerField(e, 7, 117, 29), std::string(29, ' '));
  EXPECT_EQ(e.readFk("MAHN.RDM").size(), 31u);
}

TEST(TotalsEndToEnd, APrinterFailureDuringThePaymentsMakesNoEntry) {
  E2E e;
  prepare(e);
  // The printer goes offline after the gross amount is on paper, so the payment line is what
  // fails. The {RET} after the snapshot leaves the error message, and the printer is ready again
  // before q.
  std::string keys = invoiceUpToTotals("7{RET}", kThousand) + "{LEFT}{RET}{PRINTER OFFLINE}01.03.95{RET}500{RET}" +
                     "{SNAP}{RET}{PRINTER READY}q";
  ASSERT_EQ(e.run(keys), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_NE(e.snaps[0].all().find("ORVANTIKUS PC Programmfehler:"), std::string::npos) << e.snaps[0].all();
  // Dunning file, count and customer statistics are all unchanged, so none of them may be written
  // before the payments have been printed.
  EXPECT_EQ(e.readFk("MAHN.RDM").size(), 31u);
  EXPECT_EQ(e.readFk("MDN"), "0\r\n");
  EXPECT_EQ(customerField(e, 7, 117, 29), std::string(29, ' '));
}

}  // namespace
}  // namespace orv::test

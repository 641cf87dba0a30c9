// The e-invoice's amounts held against the printed ones.
#include "einvoice/printed_amounts.h"

#include <gtest/gtest.h>

#include <ostream>

namespace orv::test {
namespace {

// 5 needs its zeros filled in to read "0.05", and the sign goes before the whole number. The last
// line shows that the limit is 10^15 hundredths.
TEST(HundredthsText, ReadsAsThePrintoutsTwoDecimals) {
  EXPECT_EQ(hundredthsText(0), "0.00");
  EXPECT_EQ(hundredthsText(5), "0.05");
  EXPECT_EQ(hundredthsText(-123456), "-1234.56");
  EXPECT_EQ(hundredthsText(kMaxEInvoiceHundredths), "10000000000000.00");
}

// Net 100.00 in two lines, 19 % VAT, 50.00 paid.
EInvoice agreeing() {
  // The figures must agree among themselves, since each case below disturbs this state: 60.00 +
  // 40.00 = 100.00 net, plus 19.00 is 119.00, less 50.00 paid leaves 69.00. Quantities are in
  // hundredths too, so 200 at 20.00 makes 40.00.
  EInvoice inv;
  inv.lines = {{1, "A", "", 100, "C62", 6000, 6000}, {2, "B", "", 200, "C62", 2000, 4000}};
  inv.net = 10000;
  inv.vat = 1900;
  inv.gross = 11900;
  inv.has_prepaid = true;
  inv.prepaid = 5000;
  inv.due = 6900;
  return inv;
}

struct AmountCase {
  const char* name;
  void (*change)(EInvoice&, double& net, double& due);
  const char* why;  // "" when the amounts agree
};
void PrintTo(const AmountCase& c, std::ostream* os) { *os << c.name; }

const AmountCase kCases[] = {
    {"AsPrinted", [](EInvoice&, double&, double&) {}, ""},
    {"NetPrintedOtherwise", [](EInvoice&, double& net, double&) { net = 100.01; }, "Beträge weichen vom Ausdruck ab"},
    {"LinesNotTheNet", [](EInvoice& i, double&, double&) { i.lines[1].amount = 4001; },
     "Beträge weichen vom Ausdruck ab"},
    {"DueNotGrossLessPaid", [](EInvoice& i, double&, double& due) { i.due = 6800, due = 68; },
     "Beträge weichen vom Ausdruck ab"},
    // A 31-digit payment: the printed text is beyond any hundredths the XML can hold.
    {"HugePayment",
     [](EInvoice& i, double&, double& due) {
       due = -7777777777777777244386027896832.0;
       i.due = 50710531804191784, i.prepaid = i.gross - i.due;
     },
     "Betrag zu groß für die E-Rechnung"},
    {"HugeQuantity", [](EInvoice& i, double&, double&) { i.lines[0].quantity = kMaxEInvoiceHundredths + 1; },
     "Betrag oder Menge zu groß für die E-Rechnung"},
    {"HairBelowZeroIsZero",
     [](EInvoice& i, double& net, double& due) {
       // Two decimals of -1e-12 could come out as "-0.00", which must still match the invoice's
       // zero.
       i.lines = {};
       i.net = i.vat = i.gross = i.due = i.prepaid = 0;
       i.has_prepaid = false;
       net = -1e-12, due = 0;
     },
     ""},
};

class PrintedAmounts : public testing::TestWithParam<AmountCase> {};

TEST_P(PrintedAmounts, AreHeldAgainstTheInvoice) {
  EInvoice inv = agreeing();
  double net = 100, due = 69;
  GetParam().change(inv, net, due);
  // Read after the change has run: the case that zeroes the net needs a printed VAT and gross of
  // 0, the others keep 19 and 119.
  const double vat = inv.net == 0 ? 0 : 19, gross = inv.net == 0 ? 0 : 119;
  EXPECT_EQ(amountsNotAsPrinted(inv, net, vat, gross, due), GetParam().why);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintedAmounts, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orv::test

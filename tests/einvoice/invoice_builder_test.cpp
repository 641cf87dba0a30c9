/*
 * Checks how an invoice as typed and printed becomes e-invoice data, first the small text rules by
 * direct calls, then whole builds. A build test starts from simpleInvoice, changes the source,
 * passes it through asPrinted and hands the result to buildEInvoice. asPrinted must come after the
 * changes, since it works out the number, the VAT and the note lines from the source as it then
 * stands. Expected amounts are in cents and quantities in hundredths, so 299.00 is 29900 and 12.5
 * is 1250.
 */
#include "einvoice/invoice_builder.h"

#include <gtest/gtest.h>

#include "einvoice_test_data.h"
#include "printing/totals.h"

namespace orv::test {
namespace {

// Two-digit years are read against the year passed in: with 2027, 47 becomes 2047 but 48 becomes
// 1948. Trailing blanks must pass because line records pad the date to ten columns, while other
// trailing text is refused. 29 February reads in 2028, a leap year, and not in 2027.
TEST(EInvoiceRules, LineDates) {
  struct Case {
    const char* text;
    bool reads;
    EInvoiceDate date;
  };
  const Case cases[] = {
      {"12.01.27", true, {2027, 1, 12}},
      {"12.01.2027  ", true, {2027, 1, 12}},
      {"31.12.99", true, {1999, 12, 31}},
      {"01.01.47", true, {2047, 1, 1}},
      {"01.01.48", true, {1948, 1, 1}},
      {"29.02.28", true, {2028, 2, 29}},
      {"29.02.27", false, {}},
      {"1.2.27", false, {}},
      {"12-01-27", false, {}},
      {"", false, {}},
      {"Pos. 1", false, {}},
      {"12.01.27x", false, {}},
      {"+1.01.27", false, {}},
      {"32.01.2027", false, {}},
  };
  for (const auto& c : cases) {
    EInvoiceDate d;
    EXPECT_EQ(lineDate(c.text, 2027, d), c.reads) << c.text;
    if (c.reads) {
      EXPECT_EQ(d, c.date) << c.text;
    }
  }
}

TEST(EInvoiceRules, DatesAddDays) {
  // 19 days reach 31 January, and the other 11 give 11 February.
  EXPECT_EQ(addDays({2027, 1, 12}, 30), (EInvoiceDate{2027, 2, 11}));
  EXPECT_EQ(addDays({2028, 2, 28}, 1), (EInvoiceDate{2028, 2, 29}));
  EXPECT_EQ(addDays({2027, 12, 31}, 1), (EInvoiceDate{2028, 1, 1}));
  EXPECT_EQ(addDays({2027, 1, 12}, 0), (EInvoiceDate{2027, 1, 12}));
}

// After leading blanks, digits at the start become the postcode, four as well as five, with or
// without a blank behind them. A text that starts otherwise stays whole in the city, so D-12345
// Berlin is not split.
TEST(EInvoiceRules, PostcodeAndCity) {
  struct Case {
    const char *text, *postcode, *city;
  };
  const Case cases[] = {{"10115 Berlin", "10115", "Berlin"},
                        {"8045 Zürich", "8045", "Zürich"},
                        {"Hintertupfingen", "", "Hintertupfingen"},
                        {"  12345  ", "12345", ""},
                        {"12345Berlin", "12345", "Berlin"},
                        {"D-12345 Berlin", "", "D-12345 Berlin"},
                        {"", "", ""}};
  for (const auto& c : cases) {
    std::string postcode, city;
    splitPostcodeCity(c.text, postcode, city);
    EXPECT_EQ(postcode, c.postcode) << c.text;
    EXPECT_EQ(city, c.city) << c.text;
  }
}

TEST(EInvoiceRules, UnitCodes) {
  // A blank or unknown unit gives C62 instead of failing.
  const std::pair<const char*, const char*> cases[] = {{"Stk", "H87"}, {"lfm", "MTR"}, {"qm.", "MTK"}, {"qbm", "MTQ"},
                                                       {"mtr", "MTR"}, {"Std", "HUR"}, {"   ", "C62"}, {"xyz", "C62"}};
  for (const auto& [text, code] : cases) EXPECT_EQ(unitCode(text), code) << text;
}

// Every choice of the payment note: the printed text, the discount line and the due date.
TEST(EInvoiceBuilder, PaymentTermsAndDueDateForEveryNoteChoice) {
  // The last braces of each note are its lines, which asPrinted fills. The due date counts from 12
  // January: 8 discount days give 20 January, but with the thirty-day line the full 30 days give
  // 11 February. A note at 0 percent sets a due date without a #SKONTO# line.
  struct Case {
    PaymentNoteChoice note;
    std::string terms_end;  // after the printed note
    EInvoiceDate due;
  };
  // Gross 299.00 * 1.19 = 355.81.
  const Case cases[] = {
      {{false, 0, 0, false, {}}, "", {2027, 1, 26}},  // the dunning delay, 14 days
      {{true, 2, 8, false, {}}, "#SKONTO#TAGE=8#PROZENT=2.00#\n", {2027, 1, 20}},
      {{true, 3, 10, false, {}}, "#SKONTO#TAGE=10#PROZENT=3.00#\n", {2027, 1, 22}},
      {{true, 4, 14, false, {}}, "#SKONTO#TAGE=14#PROZENT=4.00#\n", {2027, 1, 26}},
      {{true, 5, 30, false, {}}, "#SKONTO#TAGE=30#PROZENT=5.00#\n", {2027, 2, 11}},
      {{true, 2, 0, false, {}}, "#SKONTO#TAGE=0#PROZENT=2.00#\n", {2027, 1, 12}},
      {{true, 3, 8, true, {}},
       "Oder Gesamtbetrag innerhalb von 30 Tagen ohne Abzug.\n#SKONTO#TAGE=8#PROZENT=3.00#\n",
       {2027, 2, 11}},
      {{true, 0, 14, false, {}}, "", {2027, 1, 26}},
      {{true, 0, 0, false, {}}, "", {2027, 1, 12}},
  };
  for (const auto& c : cases) {
    InvoiceSource src = simpleInvoice();
    src.note = c.note;
    const EInvoice inv = buildEInvoice(asPrinted(src)).invoice;
    std::string expected;
    // paymentNote gives CP437 and the e-invoice holds UTF-8, so the expected text is converted.
    // The order is the note, the thirty-day line, then the discount line, each ended by a line
    // break.
    if (c.note.printed) expected = cp437ToUtf8(paymentNote(c.note.percent, c.note.days, 355.81)) + "\n";
    expected += c.terms_end;
    EXPECT_EQ(inv.payment_terms, expected);
    EXPECT_EQ(inv.due_date, c.due) << inv.payment_terms;
  }
}

// Digits, points and commas in the text part never pass for the quantity or
// the price: each XML line holds the values as typed.
TEST(EInvoiceBuilder, TextsWithNumbersGiveTheTypedValues) {
  struct Case {
    std::string text;
    double quantity;
    const char* unit;
    double price;
    const char* unit_code;
  } cases[] = {
      {"Schraube 4.50 x 3,5", 12, "Stk", 0.25, "H87"},
      {"Rohr 1,5 m 2.00", 3, "lfm", 12.5, "MTR"},
      {"29,95 19.5 7", 1.5, "Std", 45.5, "HUR"},
      {std::string(23, 'x') + " Nr. 12", 1000, "qm.", 1.5, "MTK"},  // the quantity right beside "12"
      {std::string(25, 'x') + "12.00", 1234, "   ", 0.5, "C62"},    // beside "12.00"
      {"Preis 99.99", -2, "   ", 99.99, "C62"},
      {"Kies 0,5", 0.5, "qbm", 12345.5, "MTQ"},  // the price over the empty columns
  };
  for (const auto& c : cases) {
    InvoiceSource src = simpleInvoice();
    // A second line keeps the total positive: an invoice, not a credit note.
    src.records = {pricedLine("", c.text, c.quantity, c.unit, c.price), pricedLine("", "Ausgleich", 1, "", 1000)};
    const EInvoiceBuild b = buildEInvoice(asPrinted(src));
    ASSERT_EQ(b.invoice.lines.size(), 2u) << c.text;
    const EInvoiceLine& l = b.invoice.lines[0];
    EXPECT_EQ(l.name, c.text);
    EXPECT_EQ(l.quantity, static_cast<std::int64_t>(c.quantity * 100)) << c.text;
    // 99.99 has no exact binary value, so 0.5 is added before the cast to reach the nearest cent,
    // 9999. This holds for prices from zero up; a negative one would need the half subtracted.
    EXPECT_EQ(l.net_price, static_cast<std::int64_t>(c.price * 100 + 0.5)) << c.text;
    EXPECT_EQ(l.amount, amountCents(c.quantity * c.price)) << c.text;
    EXPECT_EQ(l.unit_code, c.unit_code) << c.text;
  }
}

TEST(EInvoiceBuilder, LinesTextLinesNotesAndCredits) {
  InvoiceSource src = simpleInvoice();
  // Text lines before the first priced line become one note; later ones join the description of
  // the priced line above them, without outer blanks. The deleted line gives no entry and its
  // 99.00 stays out of the net. Rabatt, 1 times -20.00, comes out as -1 times 20.00: the sign
  // moves from the price to the quantity.
  src.records = {
      textLine("Für Ihren Auftrag vom 3.1.:"),
      textLine("Lieferung frei Haus"),
      pricedLine("05.01.27", "Tür <Eiche> & \"Glas\" 'matt' So", 2, "Stk", 149.5),
      textLine("  mit Zarge  "),
      textLine("und Drücker"),
      deletedLine(pricedLine("", "Gestrichen", 1, "Stk", 99)),
      pricedLine("10.01.2027", "Gutschrift", -1, "", 50),
      pricedLine("", "Rabatt", 1, "", -20),
      pricedLine("Pos. 9", "\x15 \xC9\xCD\xBB \x01", 12.5, "qm.", 7.8),
      textLine("Danke."),
      pricedLine("", "Grundstück anteilig", 0.01, "", 1234567.89),
  };
  // pricedLine converts its text from UTF-8, but these bytes are already CP437, so the record at
  // index 8 is built again without the conversion. Its amount is 12.5 times 7.80, or 97.50.
  src.records[8] = {padRight("Pos. 9", 10), describeLine("\x15 \xC9\xCD\xBB \x01", "12.50", "qm.", "7.80"),
                    padLeft("97.50", 9)};
  const EInvoiceBuild b = buildEInvoice(asPrinted(src));
  EXPECT_EQ(b.missing, "");
  const EInvoice& inv = b.invoice;
  EXPECT_EQ(inv.notes, std::vector<std::string>{"Für Ihren Auftrag vom 3.1.:\nLieferung frei Haus"});
  ASSERT_EQ(inv.lines.size(), 5u);
  struct Expected {
    const char *name, *description, *unit;
    std::int64_t quantity, price, amount;
  };
  // In the last row 0.01 times 1234567.89 is 12345.6789; the expected 1234567 cents mean that the
  // amount is cut, not rounded up to 12345.68.
  const Expected expected[] = {
      {"Tür <Eiche> & \"Glas\" 'matt' So", "mit Zarge\nund Drücker", "H87", 200, 14950, 29900},
      {"Gutschrift", "", "C62", -100, 5000, -5000},
      {"Rabatt", "", "C62", -100, 2000, -2000},
      {"§ ╔═╗ ☺", "Danke.", "MTK", 1250, 780, 9750},
      {"Grundstück anteilig", "", "C62", 1, 123456789, 1234567},  // the price covers the unit's columns
  };
  for (std::size_t i = 0; i < 5; ++i) {
    const EInvoiceLine& l = inv.lines[i];
    // Ids run on without a gap, although a deleted line stood between the first and the second.
    EXPECT_EQ(l.id, static_cast<int>(i) + 1);
    EXPECT_EQ(l.name, expected[i].name);
    EXPECT_EQ(l.description, expected[i].description);
    EXPECT_EQ(l.unit_code, expected[i].unit);
    EXPECT_EQ(l.quantity, expected[i].quantity) << i;
    EXPECT_EQ(l.net_price, expected[i].price) << i;
    EXPECT_EQ(l.amount, expected[i].amount) << i;
  }
  EXPECT_EQ(inv.net, 29900 - 5000 - 2000 + 9750 + 1234567);
  EXPECT_EQ(inv.delivery_date, (EInvoiceDate{2027, 1, 10}));  // the latest line date, before the invoice date
  EXPECT_EQ(inv.number, "27-00042");
  EXPECT_EQ(inv.issue_date, (EInvoiceDate{2027, 1, 12}));
}

TEST(EInvoiceBuilder, DeliveryDateIsTheLatestLineDate) {
  InvoiceSource src = simpleInvoice();
  src.date = "05.01.2027";
  // Dates count with two-digit or four-digit years, on text lines too, and even after the invoice
  // date of 5 January, so 9 January wins. Text that is no date is passed over.
  src.records = {pricedLine("20.12.26", "A", 1, "", 1), pricedLine("08.01.2027", "B", 1, "", 1),
                 textLine("C", "09.01.27"), pricedLine("kein Datum", "D", 1, "", 1)};
  EXPECT_EQ(buildEInvoice(asPrinted(src)).invoice.delivery_date, (EInvoiceDate{2027, 1, 9}));
  src.records = {pricedLine("", "A", 1, "", 1), pricedLine("Pos. 2", "B", 1, "", 1)};
  EXPECT_EQ(buildEInvoice(asPrinted(src)).invoice.delivery_date,
            (EInvoiceDate{2027, 1, 5}));  // no line date: the invoice's
}

TEST(EInvoiceBuilder, TotalsPaymentsVatAndParties) {
  InvoiceSource src = simpleInvoice();
  // Net 299.00 plus 56.81 VAT is 355.81; the payments, 155.55 together, leave 200.26 due.
  src.partial_payments = {100, 55.55};
  EInvoiceBuild b = buildEInvoice(asPrinted(src));
  // A reference into b: once b is assigned again below, inv shows the second invoice, so checks on
  // the first must come before that.
  const EInvoice& inv = b.invoice;
  EXPECT_EQ(inv.net, 29900);
  EXPECT_EQ(inv.vat, 5681);
  EXPECT_EQ(inv.gross, 35581);
  EXPECT_TRUE(inv.has_prepaid);
  EXPECT_EQ(inv.prepaid, 15555);
  EXPECT_EQ(inv.due, 20026);
  EXPECT_EQ(inv.vat_category, "S");
  EXPECT_EQ(inv.exemption_reason, "");
  EXPECT_EQ(inv.buyer.id, "17");
  EXPECT_EQ(inv.buyer.name, "Bäckerei Schulze");
  EXPECT_EQ(inv.buyer.address.street, "Lindenweg 5");
  EXPECT_EQ(inv.buyer.address.postcode, "10115");
  EXPECT_EQ(inv.buyer.address.city, "Berlin");
  EXPECT_EQ(inv.buyer.address.country, "DE");
  // The seller data has blanks in the IBAN and an empty country; the blanks are dropped and the
  // country becomes DE.
  EXPECT_EQ(inv.seller.iban, "DE89370400440532013000");
  EXPECT_EQ(inv.seller.address.country, "DE");

  // At 0 percent the category changes from S to E and the reason is taken from the seller's
  // exemption text. Customer number 0 gives an empty buyer id, not the id 0.
  src.vat_percent = 0;
  src.customer_number = 0;
  src.partial_payments.clear();
  b = buildEInvoice(asPrinted(src));
  EXPECT_EQ(b.invoice.vat_category, "E");
  EXPECT_EQ(b.invoice.vat, 0);
  EXPECT_FALSE(b.invoice.has_prepaid);
  EXPECT_EQ(b.invoice.exemption_reason, src.seller[SellerField::ExemptionText]);
  EXPECT_EQ(b.invoice.buyer.id, "");
}

TEST(EInvoiceBuilder, SaysWhatIsMissing) {
  struct Case {
    // Works on a fresh, complete invoice before asPrinted, so missing has just the one gap made
    // here to report.
    std::function<void(InvoiceSource&)> change;
    std::string missing;
  };
  const Case cases[] = {
      {[](InvoiceSource& s) { s.name = "   "; }, "Name des Kunden fehlt"},
      {[](InvoiceSource& s) { s.records = {textLine("nur Text")}; }, "keine Position mit Menge und Preis"},
      {[](InvoiceSource& s) { s.seller[SellerField::VatId] = s.seller[SellerField::TaxNumber] = ""; },
       "USt-IdNr. oder Steuernummer fehlt"},
      {[](InvoiceSource& s) {
         // The rate has to change along with the text, because simpleInvoice charges 19 percent
         // and the message concerns an invoice at 0.
         s.vat_percent = 0;
         s.seller[SellerField::ExemptionText] = "";
       },
       "Text bei 0 % Umsatzsteuer fehlt"},
  };
  for (const auto& c : cases) {
    InvoiceSource src = simpleInvoice();
    c.change(src);
    EXPECT_EQ(buildEInvoice(asPrinted(src)).missing, c.missing);
  }
}

}  // namespace
}  // namespace orv::test

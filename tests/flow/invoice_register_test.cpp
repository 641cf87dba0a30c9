/*
 * Fixes the text format of the invoice register and how it is kept in REGISTER.RDM. registerRecord
 * turns an IssuedInvoice into tabbed lines closed by a SHA-256 digest, and registerRecords reads
 * them back, leaving out what is torn or damaged. The file tests build on this: an append first
 * cuts off a torn tail, and a search finds the original, not its copy. The last test covers the
 * step before, in which issuedLines gets the typed values back from fixed-width line records.
 */
#include "flow/invoice_register.h"

#include <gtest/gtest.h>

#include "flow/description_layout.h"
#include "services/text/cp437.h"
#include "services/text/sha256.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// Amounts and quantities are whole hundredths, and the sums agree: 47775 - 5000 = 42775 net, 19 %
// of it is 8127, gross 50902, less the payment of 50050 leaves 852 due. The texts contain tabs,
// line ends, backslashes, quotes and separators, so a missing escape breaks the tests that read a
// record back.
IssuedInvoice sample(const std::string& number) {
  IssuedInvoice r;
  r.number = number;
  r.date = "14.07.1995";
  r.customer_number = 3;
  r.name = "Jürgen Weiß; Co | \"Süd\"";
  r.street = "Haupt\tstraße 5\\6";
  r.plz_ort = "CH-8001 Zürich";
  r.lines = {{"01.03.1995", "Montage; 4.50 x 3,5 | Ü", true, 1050, "Std", 4550, 47775},
             {"", "Text\nüber zwei Zeilen\r", false, 0, "", 0, 0},
             {"KW 10", "Gutschrift", true, -100, "", 5000, -5000}};
  r.vat = {{19, 42775, 8127}};
  r.net = 42775;
  r.vat_total = 8127;
  r.gross = 50902;
  r.payments = {{"01.03.1995", 50050}};
  r.note = {"Zahlbar innerhalb 10 Tage mit 3 % Skonto = 0,26 EUR Abzug.", "Oder ..."};
  r.discount_percent = 3;
  r.discount_days = 10;
  r.thirty_day_line = true;
  r.due = 852;
  r.einvoice_file = "19950714-090000-001-Rechnung-95-00001.xml";
  r.einvoice_sha256 = std::string(64, 'a');
  return r;
}

TEST(RegisterRecord, ReadsBackEveryValue) {
  IssuedInvoice credit = sample("95-00002");
  credit.kind = IssuedKind::CreditNote;
  credit.copy = true;
  credit.due = -1234;
  IssuedInvoice cancellation = sample("95-00003");
  cancellation.kind = IssuedKind::Cancellation;
  cancellation.cancels = "95-00001";
  cancellation.cancels_date = "14.07.1995";
  cancellation.reason = "Falsche\tAdresse\\";
  // The default invoice at the end checks that empty fields and empty lists survive as well.
  const std::vector<IssuedInvoice> all = {sample("95-00001"), credit, cancellation, IssuedInvoice{}};
  std::string text;
  for (const auto& r : all) text += registerRecord(r);
  std::size_t whole = 0;
  EXPECT_EQ(registerRecords(text, &whole), all);
  // whole is the number of bytes up to the end of the last complete record, here the entire text.
  EXPECT_EQ(whole, text.size());
}

TEST(RegisterRecord, OneRecordIsLinesOfTabbedFieldsEndedByItsDigest) {
  const std::string rec = registerRecord(sample("95-00001"));
  EXPECT_EQ(rec.substr(0, 8), "Beleg\t1\n");
  EXPECT_NE(rec.find("\nNummer\t95-00001\n"), std::string::npos);
  // Hundredths are written with a point, 1050 as 10.50, and 10.50 * 45.50 gives 477.75. Semicolon
  // and bar need no escape because the tab separates the fields.
  EXPECT_NE(rec.find("\nZeile\t01.03.1995\tMontage; 4.50 x 3,5 | Ü\t1\t10.50\tStd\t45.50\t477.75\n"),
            std::string::npos);
  // The line feed in the text is written as a backslash and an n; a real one would end the line in
  // the middle of a field. The leading 0 marks a line without a price.
  EXPECT_NE(rec.find("\nZeile\t\tText\\nüber zwei Zeilen\\r\t0\t0.00\t\t0.00\t0.00\n"), std::string::npos);
  EXPECT_NE(rec.find("\nStrasse\tHaupt\\tstraße 5\\\\6\n"), std::string::npos);
  // 70 bytes are "Ende" with its tab (5), the 64 hex digits of the digest and the line feed.
  EXPECT_EQ(rec.substr(rec.size() - 70, 5), "Ende\t");
  EXPECT_EQ(rec.back(), '\n');
}

// A torn tail and a damaged record count differently. A tail without its complete end line is left
// out of whole, so an append can cut it off. A complete record that cannot be accepted is skipped
// but stays within whole, and the record after it is still read.
TEST(RegisterRecord, ATornOrDamagedRecordIsNotRead) {
  const std::string first = registerRecord(sample("95-00001"));
  const std::string second = registerRecord(sample("95-00002"));
  struct Case {
    const char* name;
    std::string text;
    std::size_t records, whole;
  } cases[] = {
      {"cut in the middle", first + second.substr(0, second.size() / 2), 1, first.size()},
      {"cut before the end line's line feed", first + second.substr(0, second.size() - 1), 1, first.size()},
      {"cut in the digest", first + second.substr(0, second.size() - 10), 1, first.size()},
      {"only its first line", first + "Beleg\t1\n", 1, first.size()},
      {"a byte changed", first.substr(0, 20) + "X" + first.substr(21) + second, 1, first.size() + second.size()},
      {"a damaged amount",
       [&] {
         // The digest is made anew over the changed body, so it matches. The record is refused for
         // its amount alone, which has a comma instead of the point.
         std::string body = first.substr(0, first.rfind("Ende\t"));
         body.replace(body.find("Netto\t427.75"), 12, "Netto\t427,75");
         return body + "Ende\t" + sha256Hex(body) + "\n" + second;
       }(),
       1, first.size() + second.size()},
      {"nothing whole", second.substr(0, 40), 0, 0},
      {"empty", "", 0, 0},
  };
  for (const auto& c : cases) {
    // Starts at a value that no case expects, so a call that leaves it unset is noticed.
    std::size_t whole = 99;
    const auto records = registerRecords(c.text, &whole);
    EXPECT_EQ(records.size(), c.records) << c.name;
    EXPECT_EQ(whole, c.whole) << c.name;
    for (const auto& r : records) EXPECT_EQ(r.lines.size(), 3u) << c.name;
  }
}

TEST(RegisterFile, AppendsCutsATornTailAndFindsTheOriginal) {
  FakePlatform fp;
  EXPECT_TRUE(readRegister().empty());
  appendToRegister(sample("95-00001"));
  IssuedInvoice copy = sample("95-00001");
  copy.copy = true;
  // The later date is what tells the copy from the original when findIssued is checked below.
  copy.date = "20.07.1995";
  appendToRegister(copy);
  const std::string two = fp.readHost("REGISTER.RDM");
  // A kill in the middle of a third record's write.
  const std::string third = registerRecord(sample("95-00002"));
  fp.writeHost("REGISTER.RDM", two + third.substr(0, 100));
  EXPECT_EQ(readRegister().size(), 2u);
  appendToRegister(sample("95-00003"));
  // The 100 torn bytes are gone. Had the new record been written behind them, it would have
  // continued the unfinished one.
  EXPECT_EQ(fp.readHost("REGISTER.RDM"), two + registerRecord(sample("95-00003")));
  ASSERT_TRUE(findIssued("95-00001"));
  EXPECT_EQ(findIssued("95-00001")->date, "14.07.1995");
  EXPECT_FALSE(findIssued("95-00002"));
  EXPECT_EQ(readRegister().size(), 3u);
}

TEST(IssuedLines, TheTypedValuesOfEachRecordButTheDeletedOnes) {
  // describeLine places quantity, unit and price by byte position, so the text must be in CP437,
  // with one byte per character. "Größe 2" has 7 characters but takes 9 bytes in UTF-8, which
  // would put its length off by two.
  const auto priced = [](const std::string& date, const std::string& text, const std::string& q,
                         const std::string& unit, const std::string& p, const std::string& amount) {
    return LineRecord{date, describeLine(*utf8ToCp437(text), q, unit, p), amount};
  };
  // The deleted record is passed over, while the end marker stops the reading, so the record after
  // it does not count. In the fourth record the text fills positions 1 to 30 and the quantity
  // starts at 31, with no blank between "12" and "1000.00".
  const std::vector<LineRecord> records = {
      priced("01.03.95  ", "Schraube 4.50 x 3,5 mm", "12.00", "Stk", "0.25", "     3.00"),
      {"          ", describeLine("Nur Text 1,5", "0.00", "   ", "0.00"), "     0.00"},
      {kDeletionMark, describeLine("weg", "1.00", "   ", "1.00"), "     1.00"},
      // A long quantity right beside a text that ends in digits.
      priced("KW 10     ", std::string(23, 'x') + " Nr. 12", "1000.00", "qm.", "1.50", "  1500.00"),
      priced("", "Größe 2", "-1.00", "   ", "12345.00", " -12345.00"),
      {kEndMarker, "", "     0.00"},
      priced("", "nach dem Ende", "1.00", "", "1.00", "     1.00"),
  };
  // Padding is gone from dates and units, the text is UTF-8 again, and numbers are hundredths:
  // "12.00" becomes 1200. A zero quantity gives an unpriced line with its numbers at 0.
  const std::vector<IssuedLine> expected = {
      {"01.03.95", "Schraube 4.50 x 3,5 mm", true, 1200, "Stk", 25, 300},
      {"", "Nur Text 1,5", false, 0, "", 0, 0},
      {"KW 10", std::string(23, 'x') + " Nr. 12", true, 100000, "qm.", 150, 150000},
      {"", "Größe 2", true, -100, "", 1234500, -1234500},
  };
  EXPECT_EQ(issuedLines(records), expected);
}

}  // namespace
}  // namespace orv::test

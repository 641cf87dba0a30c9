/*
 * Checks the lines that headerLines builds for the top of a printed page: the number block at the
 * right, the title, the letter text of a confirmation, the column heading, the rule and the
 * carry-over. Two tests compare whole results line by line, the other two only chosen lines and
 * the line count. Each call hands over one record of kind, number, customer, date, page and
 * amount, so the tests need no files and no order.
 */
#include "printing/document_header.h"

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace orv::test {
namespace {

// The number block starts in column 52; a change of this indent shows in every test here.
const std::string kRight(51, ' ');

TEST(DocumentHeader, InvoiceFirstPage) {
  const std::vector<std::string> expected = {
      kRight + "Rechnung Nr.: 95-00012",
      kRight + "Kundennummer: 0007",
      kRight + "Rechnung vom: 12.05.95",
      kRight + "Blatt/Seite : 01",
      "",
      "",
      "R E C H N U N G",
      "",
      "",
      "Datum        Bezeichnung                     Menge   ME  DM/ME     Ges.DM",  // over the amounts
      std::string(73, '_'),
      "",
  };
  // The amount 123.45 must stay out of the result, since a sum is carried forward only from page 2
  // on.
  EXPECT_EQ(headerLines({DocumentKind::Invoice, 12, 7, "12.05.1995", 1, 123.45}), expected);
}

TEST(DocumentHeader, ConfirmationContinuationPageWithLetterAndCarryOver) {
  const std::vector<std::string> expected = {
      kRight + "Beleg    Nr.: 95-00345",
      kRight + "Kundennummer: 0000",
      kRight + "Beleg    vom: 14.07.95",
      kRight + "Blatt/Seite : 02",
      "",
      "",
      cp437("AUFTRAGSBESTÄTIGUNG"),
      "",
      "Sehr geehrte Damen und Herren,",
      "",
      cp437("hiermit bestätigen wir die Ausführung des von Ihnen erteilten Auf-"),
      "trages  zu den  Ihnen bekannten  Bedingungen. Den  Leistungsumfang",
      cp437("entnehmen  Sie bitte der nachfolgenden Aufstellung. Etwaige Ände-"),
      cp437("rungen  sollen Sie uns  innerhalb der  nächsten 5 Tage mitteilen."),
      "",
      "",
      "Position     Bezeichnung                     Menge   ME  DM/ME    Ges.DM",
      std::string(73, '_'),
      "",
      std::string(13, ' ') + cp437("Ü b e r t r a g") + std::string(36, ' ') + "  1234.50",
      "",
  };
  // The carry-over line is 13 + 15 + 36 + 9 = 73 wide, so its amount ends where the rule ends.
  EXPECT_EQ(headerLines({DocumentKind::Confirmation, 345, 0, "14.07.1995", 2, 1234.5}), expected);
}

TEST(DocumentHeader, OfferTitleAndHeading) {
  auto lines = headerLines({DocumentKind::Offer, 345, 12.9, "01.02.1996", 1, 0});
  EXPECT_EQ(lines[0], kRight + "Angebot  Nr.: 96-00345");
  EXPECT_EQ(lines[1], kRight + "Kundennummer: 0012.9");
  EXPECT_EQ(lines[2], kRight + "Angebot  vom: 01.02.96");
  EXPECT_EQ(lines[6], "A N G E B O T");
  EXPECT_EQ(lines[9], "Position     Bezeichnung                     Menge   ME  DM/ME    Ges.DM");
  EXPECT_EQ(lines.size(), 12u);  // no carry-over on the first page
}

TEST(DocumentHeader, NumbersAndPagesWithoutWidthRule) {
  // Zeros do not simply fill up a width: 1234 gets one, but 12345 gets one as well and prints six
  // digits. A page gets one zero whatever its size, so 10 prints as 010. Customer numbers are
  // filled up to four digits.
  struct Case {
    std::int32_t number;
    double customer, page;
    const char *number_text, *customer_text, *page_text;
  } cases[] = {
      {7, 0, 1, "05-00007", "0000", "01"},
      {1234, 5, 10, "05-01234", "0005", "010"},
      {12345, 123, 2, "05-012345", "0123", "02"},
      {99, 1234, 12, "05-00099", "1234", "012"},
  };
  for (const auto& c : cases) {
    auto lines = headerLines({DocumentKind::Invoice, c.number, c.customer, "03.01.2005", c.page, 5});
    EXPECT_EQ(lines[0], kRight + "Rechnung Nr.: " + c.number_text) << c.number;
    EXPECT_EQ(lines[1], kRight + "Kundennummer: " + c.customer_text) << c.customer;
    EXPECT_EQ(lines[2], kRight + "Rechnung vom: 03.01.05");
    EXPECT_EQ(lines[3], kRight + "Blatt/Seite : " + c.page_text) << c.page;
    // Every continuation page carries the total forward under the heading.
    EXPECT_EQ(lines.size(), c.page >= 2 ? 14u : 12u) << c.page;
  }
}

}  // namespace
}  // namespace orv::test

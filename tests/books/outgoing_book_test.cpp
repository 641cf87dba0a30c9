// The book of a period from register values: its lines, their state from the
// open items and the cancellations, and the sums per rate.
#include "books/outgoing_book.h"

#include <gtest/gtest.h>

#include "books_test_data.h"
#include "support/e2e.h"

namespace orv::test {
namespace {

TEST(OutgoingBook, LinesOfThePeriodWithTheirState) {
  // Only the key for 05.03.2025 and number 3 gives "offen". Number 6 is in the set as well, yet
  // its line reads "storniert", so a cancellation outranks an open item. Number 2 is listed under
  // 04.03.2025 while its line is dated 03.03.2025, and it counts as paid: date and number must
  // both match.
  const std::set<std::string> open = {openItemKey("05.03.2025", 3), openItemKey("20.03.2025", 6),
                                      openItemKey("04.03.2025", 2)};
  const OutgoingBook book = outgoingBook(marchRegister(), monthPeriod(2025, 3), open);
  const std::vector<std::string> lines = bookLines(book);
  EXPECT_EQ(utf8(bookHeading()), "Datum      Nummer    Kunde                Netto       MwSt      Brutto Stand    ");
  // The 19 % sum takes in credit note and cancellation with their signs: 1000 - 100 + 400 - 400 =
  // 900. Customer names are cut at 14 characters.
  const std::vector<std::string> want = {
      "03.03.2025 25-00002  Bäckerei Mülle     1000,00     190,00     1190,00 bezahlt  ",
      "05.03.2025 25-00003  Zeitung Süd         200,00      14,00      214,00 offen    ",
      "10.03.2025 25-00004  Verein für Ärz      300,00       0,00      300,00 bezahlt  ",
      "14.03.2025 25-00005  Bäckerei Mülle     -100,00     -19,00     -119,00 Gutschr. ",
      "20.03.2025 25-00006  Storno AG           400,00      76,00      476,00 storniert",
      "21.03.2025 25-00007  Storno AG          -400,00     -76,00     -476,00 Storno   ",
      "",
      "Summe 0 % MwSt                           300,00       0,00      300,00          ",
      "Summe 7 % MwSt                           200,00      14,00      214,00          ",
      "Summe 19 % MwSt                          900,00     171,00     1071,00          ",
      "Gesamt                                  1400,00     185,00     1585,00          ",
  };
  ASSERT_EQ(lines.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(utf8(lines[i]), want[i]) << "line " << i + 1;
  // Measured on the code page bytes, one per column; in UTF-8 each umlaut would count twice.
  for (const auto& l : lines) EXPECT_LE(l.size(), 80u);
}

TEST(OutgoingBook, SumsPerRateAddUpToTheTotal) {
  const OutgoingBook book = outgoingBook(marchRegister(), yearPeriod(2025), {});
  BookRateSum all;
  for (const auto& [rate, s] : book.sums) all.net += s.net, all.vat += s.vat, all.gross += s.gross;
  EXPECT_EQ(all.net, book.total.net);
  EXPECT_EQ(all.vat, book.total.vat);
  EXPECT_EQ(all.gross, book.total.gross);
  // Six of the eight lies in March, the others in other months of the year.
  EXPECT_EQ(book.entries.size(), 8u);  // the reprint is no line
}

TEST(OutgoingBook, NumberOfTheOpenItem) {
  EXPECT_EQ(invoiceNumberOf("27-00042"), 42);
  EXPECT_EQ(invoiceNumberOf("27-012345"), 12345);
  // Without a dash, or with a letter among the digits, the result is 0.
  EXPECT_EQ(invoiceNumberOf("00042"), 0);
  EXPECT_EQ(invoiceNumberOf("27-0004x"), 0);
  // The sign has to be kept although the whole part, -5 / 100, is 0.
  EXPECT_EQ(commaCentsText(-5), "-0,05");
  EXPECT_EQ(commaCentsText(123456), "1234,56");
}

}  // namespace
}  // namespace orv::test

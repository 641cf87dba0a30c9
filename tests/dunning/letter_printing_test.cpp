/*
 * Checks the text of dunning letters line by line, without a printer. The body tests build the
 * expected letter from a heading, the opening shared by the three levels and a tail for the level,
 * then compare it with the whole result of reminderLines, so a missing or extra blank line fails
 * too. The head test does the same for letterHead, whose expected lines are plain ASCII and need
 * no conversion.
 */
#include "dunning/letter_printing.h"

#include <gtest/gtest.h>

#include "support/e2e.h"

namespace orv::test {
namespace {

// The amount is passed as text, so a test can choose its left padding; invoice number 42 must come
// out as 0042.
DunningRecord item(const char* amount) {
  DunningRecord r;
  r.invoice_date = "12.03.1995";
  r.invoice_number = 42;
  r.amount = amount;
  r.customer_number = 7;
  return r;
}

// Converts the produced lines so that their umlauts can be compared with the literals here.
std::vector<std::string> utf8Lines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(utf8(l));
  return out;
}

// Compared exactly, including the leading blank line and the word split at "umge-".
const std::vector<std::string> kOpening = {"",
                                           "Sehr geehrte Damen und Herren,",
                                           "",
                                           "sicherlich haben Sie übersehen das die unten aufgeführte Rechnung",
                                           "noch nicht beglichen wurde. Wir bitten hiermit höflichst um umge-",
                                           "henden Zahlungsausgleich!"};

// Takes the first list by value, so kOpening can be reused and a result can be fed back in as the
// start.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(ReminderText, LevelOneHasNoFeeLines) {
  auto expected = joined({"Zahlungserinnerung (1.Mahnung)"}, kOpening);
  expected = joined(expected, {"", "Rechnung vom 12.03.1995 Rechn.Nr.0042 Rechnungsbetrag= 1234.50", "", "", "",
                               "Mit freundlichen Grüßen"});
  // A fee of 5 is passed here too, yet level one must show neither fee nor total.
  EXPECT_EQ(utf8Lines(reminderLines(1, item("  1234.50"), 5)), expected);
}

TEST(ReminderText, LevelTwoChargesOneFee) {
  auto expected = joined({"2.Mahnung!"}, kOpening);
  // One fee: 1234.50 + 5 = 1239.50. The fee is printed with a comma, the total with a point.
  expected = joined(expected, {"", "Rechnung vom 12.03.1995 Rechn.Nr.0042 Rechnungsbetrag= 1234.50", "",
                               "zuzüglich bisherige Mahngebühren in Höhe von 5,00 DM", "",
                               "Gesamtbetrag der Fälligkeiten = 1239.50 DM", "", "", "Mit freundlichen Grüßen"});
  EXPECT_EQ(utf8Lines(reminderLines(2, item("  1234.50"), 5)), expected);
}

TEST(ReminderText, LevelThreeThreatensAndChargesTwoFees) {
  auto expected = joined({"3.Mahnung!"}, kOpening);
  // The warning follows the opening without a blank line. Two fees of 5 make 10,00, hence 1244.50.
  expected = joined(expected, {"Sollten wir innerhalb  der nächsten 10 Tage noch keinen Zahlungs-",
                               "ausgleich feststellen können, sehen wir uns  leider gezwungen die",
                               "Außenstände  gerichtlich  einzuholen. Ersparen  Sie Sich weitere,",
                               "unnötige Kosten, da die Zinsen zu Ihren Lasten gehen!", "",
                               "Rechnung vom 12.03.1995 Rechn.Nr.0042 Rechnungsbetrag= 1234.50", "",
                               "zuzüglich bisherige Mahngebühren in Höhe von 10,00 DM", "",
                               "Gesamtbetrag der Fälligkeiten = 1244.50 DM", "", "", "Mit freundlichen Grüßen"});
  EXPECT_EQ(utf8Lines(reminderLines(3, item("  1234.50"), 5)), expected);
}

TEST(ReminderText, FeeOfZeroStillPrintsTheFeeAndTotalLines) {
  auto lines = utf8Lines(reminderLines(3, item("     7.05"), 0));
  // Counted from the end, where the closing is size() - 1, so the text above doesn't matter.
  EXPECT_EQ(lines[lines.size() - 6], "zuzüglich bisherige Mahngebühren in Höhe von 0,00 DM");
  EXPECT_EQ(lines[lines.size() - 4], "Gesamtbetrag der Fälligkeiten = 7.05 DM");
  EXPECT_EQ(lines[lines.size() - 8], "Rechnung vom 12.03.1995 Rechn.Nr.0042 Rechnungsbetrag= 7.05");
}

TEST(LetterBodyHead, CustomerNumberAndDateLine) {
  const std::string right(49, ' ');
  EXPECT_EQ(letterHead(DocumentKind::Reminder, 0, "14.07.1995"),
            (std::vector<std::string>{"", right + "Kundennummer: 0000", right + "Mahnung  vom: 14.07.1995", "", "", "",
                                      "", ""}));
  auto letter = letterHead(DocumentKind::Letter, 1234, "14.07.1995");
  EXPECT_EQ(letter[1], right + "Kundennummer: 1234");
  EXPECT_EQ(letter[2], right + "D a t u m   : 14.07.1995");
  EXPECT_EQ(letterHead(DocumentKind::Letter, 12, "x")[1], right + "Kundennummer: 0012");
  // Only the whole part is padded to four digits; the fraction is kept.
  EXPECT_EQ(letterHead(DocumentKind::Letter, 12.9, "x")[1], right + "Kundennummer: 0012.9");
}

}  // namespace
}  // namespace orv::test

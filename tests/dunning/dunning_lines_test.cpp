/*
 * Hand-built dunning records and plain numbers go into the text functions, and the results are
 * compared character by character. No data file, screen or printer takes part, so a failure here
 * points to the formatting itself.
 */
#include <gtest/gtest.h>

#include "dunning/dunning_management.h"

namespace orv::test {
namespace {

// The lines take the amount text over as it stands, so callers that build a line pad it to nine
// characters, as in "  1234.50".
DunningRecord item(const char* date, std::int32_t invoice, const char* amount, std::int32_t customer,
                   std::uint16_t count) {
  DunningRecord r;
  r.invoice_date = date;
  r.invoice_number = invoice;
  r.amount = amount;
  r.customer_number = customer;
  r.dunning_count = count;
  return r;
}

TEST(DunningLines, ScreenLineOfTheExampleIsSeventyCharacters) {
  std::string line = screenListLine(3, item("12.03.1995", 42, "  1234.50", 7, 0));
  EXPECT_EQ(line, " Nr.  3 vom 12.03.1995 Rechn.Nr.0042 Kdn.Nr.0007 DM=   1234.50...(M=0)");
  EXPECT_EQ(line.size(), 70u);
}

TEST(DunningLines, PrinterAndReminderLines) {
  DunningRecord r = item("01.02.1995", 1234, "    12.00", 12, 3);
  // Unlike the screen line, the printer line has no leading blank and no brackets around the
  // count; the reminder line also drops the slot padding and the count.
  EXPECT_EQ(printerListLine(50, r), "Nr. 50 vom 01.02.1995 Rechn.Nr.1234 Kdn.Nr.0012 DM=     12.00...M=3");
  EXPECT_EQ(reminderItemLine(50, r), "Nr.50 vom 01.02.1995 Rechn.Nr.1234 Kdn.Nr.0012 DM=     12.00");
}

TEST(DunningLines, SlotPrefixesAndFourDigitNumbers) {
  struct Case {
    std::int32_t n;
    const char* prefix;
    const char* four;
  };
  // The prefix fills numbers up to three columns; 98765 shows that longer numbers are not cut.
  for (Case c : {Case{0, "  ", "0000"}, Case{5, "  ", "0005"}, Case{7, "  ", "0007"}, Case{42, " ", "0042"},
                 Case{50, " ", "0050"}, Case{123, "", "0123"}, Case{500, "", "0500"}, Case{1234, "", "1234"},
                 Case{98765, "", "98765"}}) {
    EXPECT_EQ(slotPrefix(c.n), c.prefix) << c.n;
    EXPECT_EQ(fourDigitNumber(c.n), c.four) << c.n;
  }
}

TEST(DunningLines, FreeSlotShowsDashes) {
  DunningRecord r = item("--.--.----", 0, "------,--", 0, 0);
  EXPECT_TRUE(isFreeSlot(r));
  EXPECT_EQ(screenListLine(2, r), " Nr.  2 vom --.--.---- Rechn.Nr.0000 Kdn.Nr.0000 DM= ------,--...(M=0)");
  EXPECT_FALSE(isFreeSlot(item("12.03.1995", 1, "1.00", 1, 0)));
}

TEST(DunningLines, RemindedSoFar) {
  EXPECT_EQ(remindedSoFarText(0), "Bisher noch nicht gemahnt");
  EXPECT_EQ(remindedSoFarText(1), "Bisher 1.Mahnung!");
  EXPECT_EQ(remindedSoFarText(2), "Bisher 1. und 2.Mahnung!");
  EXPECT_EQ(remindedSoFarText(3), "Bereits 3 mal gemahnt!!");
  // 65535 is the largest value the 16-bit count can hold.
  EXPECT_EQ(remindedSoFarText(65535), "Bereits 3 mal gemahnt!!");
}

}  // namespace
}  // namespace orv::test

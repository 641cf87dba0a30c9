/*
 * Drives the dunning management from the main menu to a printed reminder and compares printer
 * bytes, screens and data files. Each test writes MAHN.RDM with its items and MDN with their
 * number, opens the list with kListAll, chooses 2 and types a slot number. From there the path
 * depends on the item: its count selects the letter level, a count of 3 or more brings a question
 * first, and a customer number without a record asks for an address. Reading the files back shows
 * which counts were raised and what stayed as it was.
 */
#include <gtest/gtest.h>

#include "dunning/dunning_test_data.h"
#include "support/e2e.h"

namespace orv::test {
namespace {

// Leads from the main menu to the list of open items, where 2 asks for the number of the slot to
// remind.
const std::string kListAll = "m{RIGHT}{RET}{RET}";
const std::string kPromptText = "Weiter blättern=1   Ende=0   Mahnung schreiben=2   quittieren=5";

// The fee is the fifth line of MWST; the other four stay the same.
std::string settingsWithFee(int fee) { return "3\r\n14\r\n19\r\n27\r\n" + std::to_string(fee) + "\r\n"; }

struct ReminderCase {
  const char* name;
  // The count stored in the item before the run. The letter is one level higher, but not above
  // level 3.
  std::uint16_t count_before;
  int fee;
  const char* achtung_keys;  // the answer to "ACHTUNG!" for items reminded three times
  const char* letterhead_keys;
  const char* fixture;
};
// How gtest and ctest name the case.
void PrintTo(const ReminderCase& c, std::ostream* os) { *os << c.name; }

class ReminderLetter : public ::testing::TestWithParam<ReminderCase> {};

TEST_P(ReminderLetter, PrintsTheLevelAndRaisesBothCounts) {
  const ReminderCase& c = GetParam();
  E2E e;
  installThreeCustomers(e);
  e.writeFk("MWST", settingsWithFee(c.fee));
  std::string other = slotBytes("01.06.1995", 41, "99.00", 1, 0);
  // Slot 2 belongs to customer 3, so a mix-up of slot number and customer number would show.
  std::string item = slotBytes("12.03.1995", 42, "1234.50", 3, c.count_before);
  e.writeFk("MAHN.RDM", dunningFile({other, item}));
  e.writeFk("MDN", "2\r\n");
  std::string kartei_before = e.readFk("KARTEI.RDM");
  std::string keys = kListAll + "2" + "2{RET}" + c.achtung_keys + c.letterhead_keys + "{SNAP}{RET}q";
  EXPECT_EQ(e.run(keys, "14.07.1995", "10:11:12"), 0) << e.stderr_text;
  expectFixture(std::string("dunning/fixtures/") + c.fixture, e.printer);
  // The item's count went up by one, everything else of the file stayed.
  std::string file = e.readFk("MAHN.RDM");
  EXPECT_EQ(file, dunningFile({other, slotBytes("12.03.1995", 42, "1234.50", 3, c.count_before + 1)}));
  // So did the customer's reminder count, and nothing else of the customer file.
  std::string kartei = e.readFk("KARTEI.RDM");
  ASSERT_EQ(kartei.size(), kartei_before.size());
  // The reminder count starts 127 bytes into the record, after fields of 10, 28, 28, 34, 15, 2 and
  // 10 bytes, and is 3 wide. Customer 3 begins at 3 * 146 because a blank record 0 comes first.
  // The 2 stored there becomes 3 whatever the count of the item was.
  EXPECT_EQ(kartei.substr(3 * 146 + 127, 3), "3  ");
  EXPECT_EQ(kartei.substr(0, 3 * 146 + 127), kartei_before.substr(0, 3 * 146 + 127));
  EXPECT_EQ(kartei.substr(3 * 146 + 130), kartei_before.substr(3 * 146 + 130));
  // After the letter the dunning management starts afresh.
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_EQ(e.snaps[0].text(1, 16, 11), "Hinweise...");
  EXPECT_NE(e.snaps[0].all().find("Wollen Sie beenden oder"), std::string::npos);
}

// Level 1 uses one fixture for the fees 5 and 0, since a first reminder charges nothing. Levels 2
// and 3 need one for each fee.
INSTANTIATE_TEST_SUITE_P(
    Levels, ReminderLetter,
    ::testing::Values(ReminderCase{"level1", 0, 5, "", "{RET}", "reminder_level1.prn"},
                      ReminderCase{"level1Fee0", 0, 0, "", "{RET}", "reminder_level1.prn"},
                      ReminderCase{"level2Fee5", 1, 5, "", "{RET}", "reminder_level2_fee5.prn"},
                      ReminderCase{"level3Fee5", 2, 5, "", "{RET}", "reminder_level3_fee5.prn"},
                      ReminderCase{"level2Fee0", 1, 0, "", "{RET}", "reminder_level2_fee0.prn"},
                      ReminderCase{"level3Fee0", 2, 0, "", "{RET}", "reminder_level3_fee0.prn"},
                      // Once more at level 3 after "ACHTUNG!": the same letter.
                      ReminderCase{"level3Again", 3, 5, "{RIGHT}{RET}", "{RET}", "reminder_level3_fee5.prn"},
                      ReminderCase{"level1Letterhead", 0, 5, "", "{RIGHT}{RET}", "reminder_level1_letterhead.prn"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReminderFlow, ScreenOfAnItemRemindedThreeTimesAndZurueck) {
  // Each answer gets its own E2E, because a run already raises the count in its file. RETURN and
  // ESC both have to mean going back.
  for (const char* answer : {"{RET}", "{ESC}"}) {
    E2E e;
    installThreeCustomers(e);
    e.writeFk("MAHN.RDM", dunningFile({slotBytes("12.03.1995", 42, "1234.50", 3, 3)}));
    e.writeFk("MDN", "1\r\n");
    std::string kartei_before = e.readFk("KARTEI.RDM");
    EXPECT_EQ(e.run(kListAll + "2" + "1{RET}{SNAP}" + answer + "{SNAP}{RET}q"), 0);
    ASSERT_EQ(e.snaps.size(), 2u);
    const Snapshot& s = e.snaps[0];
    EXPECT_EQ(s.text(2, 3, 15), "Gemahnt wird...");
    // The row is checked over all 80 columns, so nothing of the list may remain behind the 60
    // characters of the item.
    EXPECT_EQ(s.text(1, 5, 80), " Nr.1 vom 12.03.1995 Rechn.Nr.0042 Kdn.Nr.0003 DM=   1234.50" + std::string(20, ' '));
    EXPECT_EQ(s.text(2, 6, 23), "Bereits 3 mal gemahnt!!");
    EXPECT_EQ(s.text(1, 9, 11), " Frau      ");
    EXPECT_EQ(s.text(1, 10, 29), " Erika Mustermann            ");
    EXPECT_EQ(s.text(1, 11, 15), " Hauptstraße 3 ");
    EXPECT_EQ(s.text(1, 12, 18), " 33333 Musterstadt");
    EXPECT_NE(s.all().find("ACHTUNG!"), std::string::npos);
    EXPECT_NE(s.all().find("Kunde ist bereits 3 x gemahnt."), std::string::npos);
    EXPECT_NE(s.all().find("nochm.3.Mahng"), std::string::npos);
    // Back: a fresh start, no letter, yet the count raised before the question stays.
    EXPECT_EQ(e.snaps[1].text(1, 16, 11), "Hinweise...") << answer;
    EXPECT_TRUE(e.printer.empty()) << answer;
    // The item goes from 3 to 4 while the count of the customer stays at 2, so the two are not
    // raised at the same moment. Moving either write to the other side of the question changes
    // this result.
    EXPECT_EQ(slotOf(e.readFk("MAHN.RDM"), 1), slotBytes("12.03.1995", 42, "1234.50", 3, 4)) << answer;
    EXPECT_EQ(e.readFk("KARTEI.RDM"), kartei_before) << answer;
  }
}

TEST(ReminderFlow, ItemWithoutCustomerTakesATypedAddressAndTouchesNoRecord) {
  E2E e;
  installThreeCustomers(e);
  // Customer number 0 marks an item without a stored customer.
  e.writeFk("MAHN.RDM", dunningFile({slotBytes("01.06.1995", 77, "50.00", 0, 1)}));
  e.writeFk("MDN", "1\r\n");
  std::string kartei_before = e.readFk("KARTEI.RDM"), adn_before = e.readFk("ADN");
  // The second {SNAP} stands before the {RET} that ends the last field, to catch the filled form
  // while it is still on the screen.
  std::string keys =
      kListAll + "2" + "1{RET}{SNAP}Herrn{RET}Karl Muster{RET}Große Gasse 5{RET}12345 Dorf{SNAP}{RET}{RET}{RET}q";
  EXPECT_EQ(e.run(keys, "14.07.1995", "10:11:12"), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 2u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(2, 5, 59), "Nr.1 vom 01.06.1995 Rechn.Nr.0077 Kdn.Nr.0000 DM=     50.00");
  EXPECT_EQ(s.text(2, 6, 17), "Bisher 1.Mahnung!");
  EXPECT_EQ(s.text(2, 7, 51), ">>>Kunde nicht gespeichert, bitte Adresse eingeben:");
  EXPECT_EQ(s.text(1, 9, 11), " Anrede....");
  // Typing starts directly behind the 11 characters of the label.
  EXPECT_EQ(s.cursor_col, 12);
  EXPECT_EQ(s.cursor_row, 9);
  const Snapshot& t = e.snaps[1];
  EXPECT_EQ(t.text(1, 10, 22), " Name......Karl Muster");
  EXPECT_EQ(t.text(1, 11, 24), " Straße....Große Gasse 5");
  EXPECT_EQ(t.text(1, 12, 21), " PLZ/Ort...12345 Dorf");
  expectFixture("dunning/fixtures/reminder_typed_address.prn", e.printer);
  EXPECT_EQ(e.readFk("KARTEI.RDM"), kartei_before);
  EXPECT_EQ(e.readFk("ADN"), adn_before);
  EXPECT_EQ(slotOf(e.readFk("MAHN.RDM"), 1), slotBytes("01.06.1995", 77, "50.00", 0, 2));
}

TEST(ReminderFlow, NumbersThatNameNoOpenItemAskAgain) {
  E2E e;
  installThreeCustomers(e);
  // Slot 2 is free although it lies within the count of 3, so a check of the range alone would let
  // it through.
  std::string file = dunningFile(
      {slotBytes("12.03.1995", 42, "1234.50", 3, 0), freeSlotBytes(), slotBytes("13.03.1995", 43, "1.00", 3, 0)});
  e.writeFk("MAHN.RDM", file + freeSlotBytes());  // slot 4 lies beyond the count, free
  e.writeFk("MDN", "3\r\n");
  std::string keys = kListAll;
  // These are a number below the range, one just past the count, a free slot and one far past the
  // end. Each takes a snapshot at the alert and one after it, so number i owns snapshots 2i and 2i
  // + 1, and the final 0 owns snapshot 8.
  for (const char* n : {"-1", "4", "2", "999999"}) keys += std::string("2") + n + "{RET}{SNAP}{RET}{SNAP}";
  keys += "20{RET}{SNAP}{RET}q";
  EXPECT_EQ(e.run(keys), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 9u);
  for (int i = 0; i < 4; ++i) {
    const Snapshot& at_alert = e.snaps[static_cast<std::size_t>(2 * i)];
    const Snapshot& after = e.snaps[static_cast<std::size_t>(2 * i + 1)];
    EXPECT_NE(at_alert.all().find("Mahndatenzeile existiert nicht!"), std::string::npos) << i;
    EXPECT_NE(at_alert.all().find("ZURÜCK"), std::string::npos) << i;
    EXPECT_EQ(after.text(1, 24, 80), " " + kPromptText + std::string(16, ' ')) << i;
    EXPECT_EQ(after.text(2, 5, 7), " Nr.  1") << i;
    EXPECT_EQ(after.text(2, 9, 20), "DATEIENDE ERREICHT !") << i;
  }
  // 0 at the number: a fresh start.
  EXPECT_EQ(e.snaps[8].text(1, 16, 11), "Hinweise...");
  // Refused numbers must not change a byte, neither in the slots nor in their count.
  EXPECT_EQ(e.readFk("MAHN.RDM"), file + freeSlotBytes());
  EXPECT_EQ(e.readFk("MDN"), "3\r\n");
  EXPECT_TRUE(e.printer.empty());
}

TEST(ReminderFlow, NegativeCustomerNumberCountsAsNoStoredCustomer) {
  E2E e;
  installThreeCustomers(e);
  // Taken as a record number, -5 would lead to offset -5 * 146 = -730, before the start of the
  // customer file.
  e.writeFk("MAHN.RDM", dunningFile({slotBytes("01.06.1995", 77, "50.00", -5, 0)}));
  e.writeFk("MDN", "1\r\n");
  std::string kartei_before = e.readFk("KARTEI.RDM");
  // The keys end while the address is awaited, hence this exit code. The script has one {SNAP};
  // the second snapshot comes from the run ending for lack of keys.
  EXPECT_EQ(e.run(kListAll + "21{RET}{SNAP}"), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_EQ(e.snaps[0].text(2, 7, 51), ">>>Kunde nicht gespeichert, bitte Adresse eingeben:");
  EXPECT_EQ(e.readFk("KARTEI.RDM"), kartei_before);
}

TEST(ReminderFlow, CountStopsAtItsLargestValue) {
  E2E e;
  installThreeCustomers(e);
  // 65535 is the largest count that fits into two bytes. One more would wrap to 0, and the next
  // reminder would be a first one again.
  e.writeFk("MAHN.RDM", dunningFile({slotBytes("12.03.1995", 42, "1234.50", 3, 65535)}));
  e.writeFk("MDN", "1\r\n");
  EXPECT_EQ(e.run(kListAll + "21{RET}{SNAP}{RET}{RET}q"), 0);
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_NE(e.snaps[0].all().find("ACHTUNG!"), std::string::npos);
  EXPECT_EQ(slotOf(e.readFk("MAHN.RDM"), 1), slotBytes("12.03.1995", 42, "1234.50", 3, 65535));
}

}  // namespace
}  // namespace orv::test

/*
 * Drives the dunning list from the main menu with scripted keys and checks what reaches the
 * screen, the printer and the data file. The slots in MAHN.RDM and their number in MDN are
 * prepared before the run, and {SNAP} steps keep screens for the checks after it. A script that
 * leaves through q at the main menu gives status 0; one that runs out inside the list gives
 * kExitScriptUsedUp and leaves one snapshot more than its {SNAP} steps. List lines stand on rows 5
 * to 22, and the end message comes two rows below the last line.
 */
#include <gtest/gtest.h>

#include "dunning/dunning_test_data.h"
#include "support/e2e.h"
#include "support/key_steps.h"

namespace orv::test {
namespace {

// Menu key M and the answers to the two questions: the list on the screen (2)
// or on the printer (3), then all items (1) or the overdue ones (2).
const std::string kListAll = "m" + pickButton(2) + pickButton(1);
const std::string kPrintAll = "m" + pickButton(3) + pickButton(1);
const std::string kListOverdue = "m" + pickButton(2) + pickButton(2);
const std::string kPrintOverdue = "m" + pickButton(3) + pickButton(2);
const std::string kPromptText = "Weiter blättern=1   Ende=0   Mahnung schreiben=2   quittieren=5";

// The count is passed apart from the slots so that a test can make the two disagree, as with two
// slots and a count of 3.
void install(E2E& e, const std::vector<std::string>& slots, int slot_count) {
  e.writeFk("MAHN.RDM", dunningFile(slots));
  e.writeFk("MDN", std::to_string(slot_count) + "\r\n");
}

// Slots 1 to n with invoices 101, 102, ... for customer 7 on 01.07.1995.
std::vector<std::string> numberedSlots(int n) {
  std::vector<std::string> slots;
  // Slot number, invoice and amount rise together (slot 19 has invoice 119 and 19.00), so a line
  // on the screen shows which slot it came from.
  for (int i = 1; i <= n; ++i) slots.push_back(slotBytes("01.07.1995", 100 + i, std::to_string(i) + ".00", 7, 0));
  return slots;
}

// Builds the expected line without the program's own formatter. The invoice needs three digits
// because the leading 0 is fixed text, and the amount at most nine characters because the unsigned
// 9 - a.size() would wrap around. "19.00" gets four blanks in front.
std::string listLine(int slot, int invoice, const char* amount) {
  std::string s = std::to_string(slot);
  std::string prefix = slot < 10 ? "  " : slot < 100 ? " " : "";
  std::string a = amount;
  return " Nr." + prefix + s + " vom 01.07.1995 Rechn.Nr.0" + std::to_string(invoice) +
         " Kdn.Nr.0007 DM= " + std::string(9 - a.size(), ' ') + a + "...(M=0)";
}

TEST(DunningManagementFlow, HintScreenTitleAndFirstQuestion) {
  E2E e;
  install(e, {}, 0);
  // {RET} at the first question takes ENDE, which leads back to the main menu, where q leaves the
  // program.
  EXPECT_EQ(e.run("m{SNAP}{RET}{SNAP}q"), 0);
  ASSERT_EQ(e.snaps.size(), 2u);
  const Snapshot& s = e.snaps[0];
  // The title and its 61 blanks reach column 76, the last column whose colour is checked below.
  EXPECT_EQ(s.text(1, 1, 80), " Mahnverwaltung" + std::string(61, ' ') + "    ");
  EXPECT_EQ(s.colorAt(1, 1), "43");
  EXPECT_EQ(s.colorAt(76, 1), "43");
  EXPECT_EQ(s.text(1, 16, 11), "Hinweise...");
  EXPECT_EQ(s.colorAt(1, 16), "80");
  EXPECT_EQ(s.text(1, 17, 72), "Wenn Sie die Mahnlise ausgeben wollen, können Sie dieses unter dem Punkt");
  EXPECT_EQ(s.text(1, 23, 71), "Durch Auswahl des Buttons VERZUG werden nur die Mahndaten angezeigt bzw");
  EXPECT_EQ(s.text(1, 24, 39), "ausgedruckt die in Zahlungsverzug sind.");
  EXPECT_EQ(s.text(1, 25, 80), std::string(80, ' '));
  EXPECT_NE(s.all().find("Wollen Sie beenden oder"), std::string::npos);
  EXPECT_NE(s.all().find("die Mahnliste sehen..."), std::string::npos);
  EXPECT_NE(s.all().find("DRUCKER"), std::string::npos);
  // ENDE: the main menu.
  EXPECT_EQ(e.snaps[1].text(1, 1, 14), "E= Einstellung");
}

TEST(DunningManagementFlow, ListsAllEntriesThenTheFileEnd) {
  E2E e;
  install(
      e,
      {slotBytes("12.03.1995", 42, "1234.50", 7, 0), freeSlotBytes(), slotBytes("01.07.1995", 1234, "5.00", 1234, 2)},
      3);
  EXPECT_EQ(e.run(kListAll + "{SNAP}1{SNAP}0{SNAP}q"), 0);
  ASSERT_EQ(e.snaps.size(), 3u);
  const Snapshot& s = e.snaps[0];
  // No date is passed to run here, so 14.07.1995 is its default day. It stands in columns 62 to
  // 71.
  EXPECT_EQ(s.text(1, 1, 80), " Mahnverwaltung" + std::string(46, ' ') + "14.07.1995" + std::string(9, ' '));
  EXPECT_EQ(s.text(2, 3, 17), "Ihre Mahndaten...");
  EXPECT_EQ(s.text(1, 5, 80),
            "  Nr.  1 vom 12.03.1995 Rechn.Nr.0042 Kdn.Nr.0007 DM=   1234.50...(M=0)" + std::string(9, ' '));
  EXPECT_EQ(s.text(2, 6, 70), " Nr.  2 vom --.--.---- Rechn.Nr.0000 Kdn.Nr.0000 DM= ------,--...(M=0)");
  EXPECT_EQ(s.text(2, 7, 70), " Nr.  3 vom 01.07.1995 Rechn.Nr.1234 Kdn.Nr.1234 DM=      5.00...(M=2)");
  // The colour goes by the row, 03 on odd and 07 on even rows, and not by whether the slot is
  // free.
  EXPECT_EQ(s.colorAt(2, 5), "03");
  EXPECT_EQ(s.colorAt(71, 5), "03");
  EXPECT_EQ(s.colorAt(2, 6), "07");
  EXPECT_EQ(s.colorAt(2, 7), "03");
  EXPECT_EQ(s.text(1, 8, 80), std::string(80, ' '));
  // Three entries fill rows 5 to 7, row 8 stays blank and the message follows on row 9.
  EXPECT_EQ(s.text(2, 9, 20), "DATEIENDE ERREICHT !");
  EXPECT_EQ(s.text(2, 24, 63), kPromptText);
  EXPECT_EQ(s.colorAt(2, 24), "f0");
  // "1" at the end of the file: the end again, on the row below the first list row.
  const Snapshot& t = e.snaps[1];
  // The new page has no entries, so its message lands on row 6, over the start of the line for
  // slot 2.
  EXPECT_EQ(t.text(2, 6, 20), "DATEIENDE ERREICHT !");
  EXPECT_EQ(t.text(22, 6, 50), s.text(22, 6, 50));  // the end message covers only 20 columns
  EXPECT_EQ(t.text(2, 5, 70), s.text(2, 5, 70));    // rows the new page does not reach stay
  // This is still the message of the first page, since paging does not clear the list area.
  EXPECT_EQ(t.text(2, 9, 20), "DATEIENDE ERREICHT !");
  EXPECT_EQ(t.text(2, 24, 63), kPromptText);
  EXPECT_EQ(e.snaps[2].text(1, 1, 14), "E= Einstellung");  // 0: the main menu
  EXPECT_TRUE(e.printer.empty());
}

TEST(DunningManagementFlow, EscapeAtBothQuestionsListsAllOnTheScreen) {
  E2E e;
  install(e, numberedSlots(2), 2);
  // {ESC} gives the same answers as buttons 2 and 1 in kListAll.
  EXPECT_EQ(e.run("m{ESC}{ESC}{SNAP}"), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_EQ(e.snaps[0].text(1, 5, 71), " " + listLine(1, 101, "1.00"));
  EXPECT_EQ(e.snaps[0].text(2, 8, 20), "DATEIENDE ERREICHT !");
  EXPECT_TRUE(e.printer.empty());
}

TEST(DunningManagementFlow, EighteenLinesAPageAndTheNineteenthOnRowFive) {
  E2E e;
  install(e, numberedSlots(20), 20);
  // x and 9 have no meaning at the prompt; the 1 after the second snapshot turns the page.
  EXPECT_EQ(e.run(kListAll + "{SNAP}x9{SNAP}1{SNAP}"), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 4u);
  const Snapshot& s = e.snaps[0];
  for (int row = 5; row <= 22; ++row) {
    int slot = row - 4;
    std::string amount = std::to_string(slot) + ".00";
    EXPECT_EQ(s.text(2, row, 70), listLine(slot, 100 + slot, amount.c_str())) << row;
    EXPECT_EQ(s.colorAt(2, row), row % 2 == 0 ? "07" : "03") << row;
  }
  // Row 23 stays blank because the page is full while two entries are still to come.
  EXPECT_EQ(s.text(2, 23, 20), std::string(20, ' '));
  EXPECT_EQ(s.text(2, 24, 63), kPromptText);
  EXPECT_EQ(e.snaps[1].all(), s.all());  // other keys are ignored
  // The second page draws slots 19 and 20 over rows 5 and 6 and the end message over the start of
  // row 8. The untouched rows still show the first page, so row 9 holds slot 5 and row 22 slot 18.
  const Snapshot& t = e.snaps[2];
  EXPECT_EQ(t.text(2, 5, 70), listLine(19, 119, "19.00"));
  EXPECT_EQ(t.text(2, 6, 70), listLine(20, 120, "20.00"));
  EXPECT_EQ(t.text(2, 7, 70), listLine(3, 103, "3.00"));  // the end message covers only 20 columns
  EXPECT_EQ(t.text(2, 8, 20), "DATEIENDE ERREICHT !");
  EXPECT_EQ(t.text(2, 9, 70), listLine(5, 105, "5.00"));
  EXPECT_EQ(t.text(2, 22, 70), listLine(18, 118, "18.00"));
}

struct OverdueExample {
  const char* name;
  std::vector<const char*> dates;  // the invoice dates of slots 1, 2, ...
  const char* today;
  std::vector<int> listed;  // the slots an overdue listing shows, in order
};
// How gtest and ctest name the case.
void PrintTo(const OverdueExample& c, std::ostream* os) { *os << c.name; }

class OverdueListing : public ::testing::TestWithParam<OverdueExample> {};

TEST_P(OverdueListing, ShowsExactlyTheOverdueSlots) {
  const OverdueExample& x = GetParam();
  E2E e;
  std::vector<std::string> slots;
  // "free" is a marker for an empty slot, not a date; the loop over the listed slots turns it back
  // into the dashes shown on the screen.
  for (const char* d : x.dates)
    slots.push_back(std::string(d) == "free" ? freeSlotBytes() : slotBytes(d, 42, "10.00", 7, 0));
  install(e, slots, static_cast<int>(slots.size()));
  EXPECT_EQ(e.run(kListOverdue + "{SNAP}", x.today), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(2, 3, 51), "Ihre Mahndaten  (Ausgabe nur Zahlungsverzug-Daten!)");
  int row = 5;
  for (int slot : x.listed) {
    std::string date = std::string(x.dates[static_cast<std::size_t>(slot - 1)]) == "free"
                           ? "--.--.----"
                           : x.dates[static_cast<std::size_t>(slot - 1)];
    // The two fixed blanks fit slot numbers below 10 only, so an example must stay within nine
    // dates.
    EXPECT_EQ(s.text(2, row, 22), " Nr.  " + std::to_string(slot) + " vom " + date) << row;
    ++row;
  }
  // A blank row followed by the end message proves that no further slot was listed. With an empty
  // list this means rows 5 and 6.
  EXPECT_EQ(s.text(2, row, 70), std::string(70, ' '));
  EXPECT_EQ(s.text(2, row + 1, 20), "DATEIENDE ERREICHT !");
}

// Within a year the limit lies at 14 days: 15.01. is listed on 29.01., while 01.07. is not on
// 14.07., 13 days later. Across a change of year the expected slots do not follow the elapsed
// days: 56 days from 15.11.1995 are listed, but 21 days from 20.12.1995 and 367 days from
// 10.01.1995 are not. A free slot can be listed too, depending on the current date.
INSTANTIATE_TEST_SUITE_P(
    Examples, OverdueListing,
    ::testing::Values(OverdueExample{"twentyDays", {"20.04.1995"}, "10.05.1995", {1}},
                      OverdueExample{"nineDays", {"01.05.1995"}, "10.05.1995", {}},
                      OverdueExample{"yearChangeNotSquared", {"20.12.1995"}, "10.01.1996", {}},
                      OverdueExample{"yearChangeSquared", {"15.11.1995"}, "10.01.1996", {1}},
                      OverdueExample{"yearLaterSquaredToFour", {"10.01.1995"}, "12.01.1996", {}},
                      OverdueExample{"centuryTwoDigitYears", {"15.11.1999"}, "10.01.2000", {}},
                      OverdueExample{
                          "januaryAfterOtherEntries", {"10.03.1995", "20.04.1995", "15.01.1995"}, "29.01.1995", {3}},
                      OverdueExample{"freeSlotSquaredListed", {"01.07.1995", "free"}, "14.07.1995", {2}},
                      OverdueExample{"freeSlotInYearZero", {"free"}, "05.01.2000", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Twelve items, some of them overdue on 14.07.1995 with the delay of 14 days.
std::vector<std::string> mixedSlots() {
  // Slot 1 is exactly 14 days old and overdue, slot 2 with 13 days is not, nor are slots 5 and 11.
  // Invoice numbers have one to four digits, and 100000.00 fills the nine columns of the amount.
  return {slotBytes("30.06.1995", 7, "1234.50", 7, 0),         slotBytes("01.07.1995", 42, "99.95", 12, 1),
          slotBytes("12.03.1995", 123, "0.50", 0, 2),          freeSlotBytes(),
          slotBytes("13.07.1995", 1234, "100000.00", 1234, 0), slotBytes("01.06.1995", 9, "17.00", 3, 0),
          slotBytes("02.06.1995", 10, "18.00", 3, 0),          slotBytes("03.06.1995", 11, "19.00", 3, 0),
          slotBytes("04.06.1995", 12, "20.00", 3, 0),          slotBytes("05.06.1995", 13, "21.00", 3, 3),
          slotBytes("14.07.1995", 14, "22.00", 3, 0),          slotBytes("20.12.1994", 15, "23.00", 3, 0)};
}

TEST(DunningManagementFlow, PrintedListOfAllEntriesHasNoHeading) {
  E2E e;
  install(e, mixedSlots(), 12);
  // The list is printed while it is shown, so the 0 that ends it is enough to complete the output.
  EXPECT_EQ(e.run(kPrintAll + "0q", "14.07.1995", "10:11:12"), 0);
  expectFixture("dunning/fixtures/list_all.prn", e.printer);
}

TEST(DunningManagementFlow, PrintedOverdueListHasItsHeadingOnce) {
  E2E e;
  install(e, mixedSlots(), 12);
  EXPECT_EQ(e.run(kPrintOverdue + "{SNAP}0q", "14.07.1995", "10:11:12"), 0);
  expectFixture("dunning/fixtures/list_overdue.prn", e.printer);
  // The same slots on the screen.
  const Snapshot& s = e.snaps[0];
  // Nine slots are listed on rows 5 to 13; slots 2, 5 and 11 are left out without a gap, which
  // puts the end message on row 15.
  EXPECT_EQ(s.text(2, 5, 7), " Nr.  1");
  EXPECT_EQ(s.text(2, 6, 7), " Nr.  3");
  EXPECT_EQ(s.text(2, 7, 7), " Nr.  4");
  EXPECT_EQ(s.text(2, 8, 7), " Nr.  6");
  EXPECT_EQ(s.text(2, 12, 7), " Nr. 10");
  EXPECT_EQ(s.text(2, 13, 7), " Nr. 12");
  EXPECT_EQ(s.text(2, 15, 20), "DATEIENDE ERREICHT !");
}

TEST(DunningManagementFlow, PrintedListAcrossPagesFollowsOnWithoutBreaks) {
  E2E e;
  install(e, numberedSlots(20), 20);
  // These are three keys: 1 for the second page, 0 to end the list and q to leave the main menu.
  EXPECT_EQ(e.run(kPrintAll + "10q"), 0);
  std::string expected;
  // The twenty lines must follow one another directly, although the screen stops after the
  // eighteenth; a page break, heading or end message on the printer would fail the comparison.
  for (int i = 1; i <= 20; ++i) {
    std::string a = std::to_string(i) + ".00";
    expected += "Nr." + std::string(i < 10 ? "  " : " ") + std::to_string(i) + " vom 01.07.1995 Rechn.Nr.0" +
                std::to_string(100 + i) + " Kdn.Nr.0007 DM= " + std::string(9 - a.size(), ' ') + a + "...M=0\r\n";
  }
  EXPECT_EQ(e.printer, expected);
}

TEST(DunningManagementFlow, MissingSlotCounterFileBringsTheErrorAlert) {
  E2E e;
  e.removeFk("MDN");
  // {ESC} at the alert ends the program with status 0, so no snapshot is added beyond the scripted
  // one.
  EXPECT_EQ(e.run(kListAll + "{SNAP}{ESC}"), 0);
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_NE(e.snaps[0].all().find("ORVANTIKUS PC Programmfehler:"), std::string::npos);
}

TEST(DunningManagementFlow, SlotCountBeyondTheFileBringsTheErrorAlert) {
  E2E e;
  install(e, numberedSlots(2), 3);
  EXPECT_EQ(e.run(kListAll + "{SNAP}{ESC}"), 0);
  ASSERT_EQ(e.snaps.size(), 1u);
  EXPECT_NE(e.snaps[0].all().find("ORVANTIKUS PC Programmfehler:"), std::string::npos);
  // Slots 1 and 2 are already drawn when the third, which the file does not hold, is reached; the
  // list stays visible behind the alert.
  EXPECT_EQ(e.snaps[0].text(2, 6, 7), " Nr.  2");
}

TEST(AcquittalFlow, FreesTheSlotByteForByteAndKeepsTheListingPosition) {
  E2E e;
  std::vector<std::string> slots = {slotBytes("12.03.1995", 42, "1234.50", 7, 2),
                                    slotBytes("13.03.1995", 43, "99.00", 8, 1),
                                    slotBytes("14.03.1995", 44, "1.00", 9, 0)};
  install(e, slots, 3);
  std::string before = e.readFk("MAHN.RDM");
  // 5 opens the question and 2{RET} names the slot to free. The 1 that follows checks that the
  // listing still stands at the end of the file.
  EXPECT_EQ(e.run(kListAll + "5{SNAP}2{RET}{SNAP}1{SNAP}0q"), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 3u);
  const Snapshot& ask = e.snaps[0];
  EXPECT_EQ(ask.text(2, 24, 71), "Welche Zeile soll gelöscht (quittiert werden) KEINE ÄNDERUNG MÖGLICH...");
  EXPECT_EQ(ask.colorAt(2, 24), "40");
  // The question fills columns 2 to 72, so the input begins right after it.
  EXPECT_EQ(ask.cursor_col, 73);
  // The prompt row is blanked, the line of the freed item stays as it was shown.
  const Snapshot& done = e.snaps[1];
  EXPECT_EQ(done.text(2, 24, 63), kPromptText);
  // The prompt ends at column 64, so these columns would show the rest of the longer question if
  // the row were not blanked first.
  EXPECT_EQ(done.text(65, 24, 14), std::string(14, ' '));
  EXPECT_EQ(done.text(2, 6, 70), " Nr.  2 vom 13.03.1995 Rechn.Nr.0043 Kdn.Nr.0008 DM=     99.00...(M=1)");
  EXPECT_EQ(e.snaps[2].text(2, 6, 20), "DATEIENDE ERREICHT !");
  std::string after = e.readFk("MAHN.RDM");
  // Comparing the whole file also catches a write at a wrong offset, which would damage a
  // neighbouring slot.
  EXPECT_EQ(after, dunningFile({slots[0], freeSlotBytes(), slots[2]}));
  EXPECT_EQ(after.substr(0, 31), before.substr(0, 31));
}

TEST(AcquittalFlow, UnknownNumbersAskAgainAndZeroFreesNothing) {
  E2E e;
  install(e, numberedSlots(3), 3);
  std::string before = e.readFk("MAHN.RDM");
  // 54 is the key 5 and then the number 4, one above the slot count. The {RET} after each alert
  // closes it and brings the question back, and 0 finally leaves it without a change.
  EXPECT_EQ(e.run(kListAll + "54{RET}{SNAP}{RET}-1{RET}{SNAP}{RET}{SNAP}0{RET}{SNAP}0q"), 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 4u);
  for (int i : {0, 1}) {
    EXPECT_NE(e.snaps[static_cast<std::size_t>(i)].all().find("Mahndatenzeile existiert nicht!"), std::string::npos);
    EXPECT_NE(e.snaps[static_cast<std::size_t>(i)].all().find("ZURÜCK"), std::string::npos);
  }
  // After the alert the question comes again.
  EXPECT_EQ(e.snaps[2].text(2, 24, 20), "Welche Zeile soll ge");
  EXPECT_EQ(e.snaps[3].text(2, 24, 63), kPromptText);
  EXPECT_EQ(e.readFk("MAHN.RDM"), before);
}

TEST(AcquittalFlow, ListingGoesOnAfterThePageShownBeforeTheAcquittal) {
  E2E e;
  install(e, numberedSlots(20), 20);
  // Slot 19 is freed while the page with slots 1 to 18 is showing, so a number need not be on the
  // screen. The next page still begins with 19 and already shows it as free.
  EXPECT_EQ(e.run(kListAll + "519{RET}1{SNAP}"), kExitScriptUsedUp) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_EQ(e.snaps[0].text(2, 5, 70), " Nr. 19 vom --.--.---- Rechn.Nr.0000 Kdn.Nr.0000 DM= ------,--...(M=0)");
  EXPECT_EQ(e.snaps[0].text(2, 6, 70), listLine(20, 120, "20.00"));
  EXPECT_EQ(slotOf(e.readFk("MAHN.RDM"), 19), freeSlotBytes());
}

}  // namespace
}  // namespace orv::test

/*
 * Types whole lines into the position entry and checks the 69-byte records in INTER.RDM, the
 * counters and running total in entryState(), and the screen. Lines go to records from 1 on; a
 * minus as the position stores the end marker behind them and hands over to helpMode by a thrown
 * Transfer. enter() expects that ending, while enterUntilKeysRunOut() stops in mid-entry so that
 * the screen can be read. Entry state outlives a run, so a second document in the same test needs
 * a reset first, while continuing the same one needs the state kept.
 */
#include "entry/position_entry.h"

#include <gtest/gtest.h>

#include "entry/entry_state.h"
#include "flow/document.h"
#include "flow/flow.h"
#include "services/core/control.h"
#include "services/platform.h"
#include "services/screen/console.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// 10 for the position, 50 for the description and 9 for the amount. Within the description the
// quantity ends at column 37, the unit fills 39 to 41 and the price ends at 49, leaving column 50
// blank.
constexpr int kLen = 69;

// The keys of one line: position, text, quantity, unit, price, then the space bar.
std::string line(const std::string& pos, const std::string& text, const std::string& qty, const std::string& unit,
                 const std::string& price, const std::string& confirm = " ") {
  return pos + "{RET}" + text + "{RET}" + qty + "{RET}" + unit + "{RET}" + price + "{RET}" + confirm;
}

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

class PositionEntry : public ::testing::Test {
 protected:
  FakePlatform fp;

  void SetUp() override {
    resetEntrySubsystem();
    document().kind = DocumentKind::Invoice;
  }
  void TearDown() override { resetEntrySubsystem(); }

  // Runs entry until it hands over to the help mode.
  void enter(const std::string& keys) {
    fp.type(keys);
    try {
      positionEntry();
      // Entry has no normal way back. KeysExhausted is not caught here, so a script that is too
      // short fails the test as well.
      ADD_FAILURE() << "position entry returned";
    } catch (const Transfer& t) {
      EXPECT_EQ(t.next, &helpMode);
    }
  }
  // Runs entry until the keys run out (to look at the screen of that moment).
  void enterUntilKeysRunOut(const std::string& keys) {
    fp.type(keys);
    EXPECT_THROW(positionEntry(), KeysExhausted);
  }
  std::string file() const { return fp.readHost("INTER.RDM"); }
  // n counts from 0. A record that would start past the end of the file makes substr throw, which
  // fails the test.
  std::string record(int n) const { return file().substr(static_cast<std::size_t>(n * kLen), kLen); }
  static std::string text(int col, int row, int len) {
    std::string r;
    for (int c = col; c < col + len; ++c) r += static_cast<char>(screen().at(c, row).ch);
    return r;
  }
  // Searches row by row, so a text broken over two rows is not found.
  static bool onScreen(const std::string& s) {
    for (int r = 1; r <= kRows; ++r)
      if (text(1, r, kCols).find(s) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PositionEntry, ThreeLinesAndTheEndMarkerGoToRecordsOneToFour) {
  // Slot 0 and the rest of an older, longer document must stay as they are.
  std::string old = std::string(kLen, 'Z') + std::string(5 * kLen, 'O');
  fp.writeHost("INTER.RDM", old);
  enter(line("01.03.", "Arbeit", "12,5", "1", "2,40") + line("02.03.", "Anfahrt pauschal", "", "", "") +
        line("03.03.", "Gutschrift", "1", "", "-5") + "-{RET}");

  // 6 + 26 = 32 places come before 12.50, which therefore ends at column 37; the sizes asserted
  // below guard this hand-made layout.
  std::string priced = "Arbeit" + blanks(26) + "12.50 Stk    2.40 ";
  std::string text_line = "Anfahrt pauschal" + blanks(34);
  std::string negative = "Gutschrift" + blanks(23) + "1.00" + blanks(7) + "-5.00 ";
  ASSERT_EQ(priced.size(), 50u);
  ASSERT_EQ(negative.size(), 50u);
  EXPECT_EQ(record(0), std::string(kLen, 'Z'));
  EXPECT_EQ(record(1), "01.03.    " + priced + "    30.00");
  EXPECT_EQ(record(2), "02.03.    " + text_line + "     0.00");
  EXPECT_EQ(record(3), "03.03.    " + negative + "    -5.00");
  // The end marker carries the description built last.
  EXPECT_EQ(record(4), "----------" + negative + "     0.00");
  EXPECT_EQ(record(5), std::string(kLen, 'O'));
  EXPECT_EQ(file().size(), old.size());

  EXPECT_EQ(entryState().line_counter, 3);
  EXPECT_EQ(entryState().record_number, 4);
  // 30.00 + 0.00 - 5.00; the line without quantity and price adds nothing.
  EXPECT_DOUBLE_EQ(entryState().running_total, 25);
  EXPECT_EQ(text(61, 22, 5), "25.00");
  EXPECT_EQ(text(49, 24, 8), "Zeile: 3");
  EXPECT_EQ(screen().at(61, 22).fg, 8);
  EXPECT_EQ(screen().at(49, 24).fg, 8);
}

TEST_F(PositionEntry, MinusAsTheFirstPositionStoresADocumentWithoutLines) {
  enter("-{RET}");
  EXPECT_EQ(record(1), "----------" + blanks(50) + "     0.00");
  // Record 0 takes up its 69 bytes though nothing was stored in it.
  EXPECT_EQ(file().size(), 2u * kLen);
  EXPECT_EQ(entryState().line_counter, 0);
  EXPECT_EQ(entryState().record_number, 1);
  EXPECT_EQ(text(49, 24, 8), "Zeile: 0");
  EXPECT_EQ(text(61, 22, 4), "0.00");
}

TEST_F(PositionEntry, MinusWithABlankEndsButOtherTextsAreLines) {
  // One blank after the minus still ends the document, two blanks make it an ordinary position.
  enter(line("-  ", "a", "", "", "") + line("--", "b", "", "", "") + "- {RET}");
  EXPECT_EQ(record(1).substr(0, 11), "-         a");
  EXPECT_EQ(record(2).substr(0, 11), "--        b");
  EXPECT_EQ(record(3).substr(0, 10), "----------");
}

TEST_F(PositionEntry, FDiscardsTheWholeLine) {
  // Other keys are ignored at the confirmation; F and f start again from the position.
  enter(line("01.03.", "Falsch", "2", "1", "10", "xF") + line("01.03.", "Richtig", "", "", "") +
        line("02.03.", "Auch falsch", "1", "", "1", "f") + "-{RET}");
  EXPECT_EQ(record(1).substr(0, 20), "01.03.    Richtig   ");
  EXPECT_EQ(record(2).substr(0, 10), "----------");
  EXPECT_EQ(entryState().line_counter, 1);
  // 2 x 10 and 1 x 1 were thrown away with their lines, so nothing of them reaches the total.
  EXPECT_DOUBLE_EQ(entryState().running_total, 0);
}

TEST_F(PositionEntry, LongDescriptionBringsTheAlertAndIsAskedAgain) {
  enterUntilKeysRunOut("01.03.{RET}" + std::string(31, 'x') + "{RET}");
  EXPECT_TRUE(onScreen("Eingabetext ist zu lang!"));
  EXPECT_TRUE(onScreen("Maximal 30 Stellen!"));

  resetEntrySubsystem();
  document().kind = DocumentKind::Invoice;
  // Once the alert is closed and 30 characters are taken, three {RET} leave quantity, unit and
  // price empty; the blank then confirms the line.
  enter("01.03.{RET}" + std::string(31, 'x') + "{RET}{RET}" + std::string(30, 'y') + "{RET}{RET}{RET}{RET} -{RET}");
  EXPECT_EQ(record(1).substr(10, 31), std::string(30, 'y') + " ");
  EXPECT_EQ(record(2).substr(0, 10), "----------");

  // The refused text does not show through the one typed again.
  resetEntrySubsystem();
  enterUntilKeysRunOut("01.03.{RET}" + std::string(31, 'x') + "{RET}{RET}yy");
  // 4 cells of label and 32 of input, enough to cover the 31 characters refused before.
  EXPECT_EQ(text(19, 8, 36), "BEZ yy" + blanks(30));
}

TEST_F(PositionEntry, UnitAnswersOutsideTheTableAreAskedAgain) {
  // "1 " and 7 are both refused without an alert, so no extra {RET} is typed; a blank after a
  // valid digit is enough for a refusal.
  enter(line("1", "Fliesen", "4", "1 {RET}7{RET}3", "25") + "-{RET}");
  EXPECT_EQ(record(1).substr(10 + 38, 3), "qm.");
  EXPECT_EQ(record(1).substr(60), "   100.00");
  // The hint row is blank again after the answer.
  EXPECT_EQ(text(3, 12, 56).find("Stk"), std::string::npos);
}

TEST_F(PositionEntry, OnlyTheFirstCommaOfQuantityAndPriceIsAPoint) {
  // The second comma ends the number: 1,234,5 counts as 1.234 and 1,5,0 as 1.5. The record shows
  // them rounded to two decimals.
  enter(line("1", "Kabel", "1,234,5", "5", "1,5,0") + "-{RET}");
  // 1.234 x 1.5 = 1.851, kept unrounded in the total.
  EXPECT_EQ(record(1).substr(10, 50), "Kabel" + blanks(28) + "1.23 mtr    1.50 ");
  EXPECT_EQ(record(1).substr(60), "     1.85");
  EXPECT_DOUBLE_EQ(entryState().running_total, 1.234 * 1.5);
}

TEST_F(PositionEntry, LongPositionIsStoredCutAndShownAsTyped) {
  enter(line("Pos-1234567890", "", "", "", "") + "-{RET}");
  EXPECT_EQ(record(1).substr(0, 10), "Pos-123456");
  // The description starts at column 16, over the 14th character.
  EXPECT_EQ(text(3, 18, 13), "Pos-123456789");
}

TEST_F(PositionEntry, QuantityThatWouldCoverTheTextIsRefused) {
  std::string text30(30, 't');
  // 12345.00 has 8 characters and would start at column 30, on the last character of the text.
  enterUntilKeysRunOut("1{RET}" + text30 + "{RET}12345{RET}");
  EXPECT_TRUE(onScreen("Menge ist zu lang!"));

  resetEntrySubsystem();
  document().kind = DocumentKind::Invoice;
  // 1234.00 is one character shorter and starts at column 31, directly behind the text.
  enter("1{RET}" + text30 + "{RET}12345{RET}{RET}1234{RET}{RET}1{RET} -{RET}");
  EXPECT_EQ(record(1).substr(10, 50), text30 + "1234.00" + blanks(8) + "1.00 ");
  // With a shorter text the same quantity ends at 37.
  resetEntrySubsystem();
  document().kind = DocumentKind::Invoice;
  enter(line("1", "Sand", "12345", "4", "2") + "-{RET}");
  EXPECT_EQ(record(1).substr(10, 50), "Sand" + blanks(25) + "12345.00 qbm    2.00 ");
}

TEST_F(PositionEntry, PriceThatWouldCoverTheUnitIsRefused) {
  // 123456.00 needs the 9 columns 41 to 49, and column 41 holds the last letter of the unit.
  enterUntilKeysRunOut("1{RET}Maschine{RET}1{RET}1{RET}123456{RET}");
  EXPECT_TRUE(onScreen("Preis ist zu lang!"));

  resetEntrySubsystem();
  document().kind = DocumentKind::Invoice;
  // Asked again: 12345 fits, starting on the blank at 42.
  enter("1{RET}Maschine{RET}1{RET}1{RET}123456{RET}{RET}12345{RET} -{RET}");
  EXPECT_EQ(record(1).substr(10, 50), "Maschine" + blanks(25) + "1.00 Stk12345.00 ");
  // Without a unit the longer price has room.
  resetEntrySubsystem();
  document().kind = DocumentKind::Invoice;
  enter(line("1", "Maschine", "1", "", "123456") + "-{RET}");
  EXPECT_EQ(record(1).substr(10, 50), "Maschine" + blanks(25) + "1.00   123456.00 ");
  EXPECT_EQ(record(1).substr(60), "123456.00");
}

TEST_F(PositionEntry, AmountTooLargeForItsFieldIsRefused) {
  // 1000 x 1000 gives 1000000.00, 10 characters for a field of 9.
  enterUntilKeysRunOut("1{RET}Halle{RET}1000{RET}{RET}1000{RET}");
  EXPECT_TRUE(onScreen("Betrag ist zu gro\xE1!"));  // ß in code page 437

  resetEntrySubsystem();
  document().kind = DocumentKind::Invoice;
  // After this alert only the price is asked again; the quantity of 1000 stands, and 1000 x 999.99
  // just fits.
  enter("1{RET}Halle{RET}1000{RET}{RET}1000{RET}{RET}999,99{RET} -{RET}");
  EXPECT_EQ(record(1).substr(60), "999990.00");
  resetEntrySubsystem();
  document().kind = DocumentKind::Invoice;
  // The minus sign takes a place too: -100000.00 has 10 characters, -99990.00 has 9.
  enter("1{RET}Abzug{RET}-1000{RET}{RET}100{RET}{RET}99,99{RET} -{RET}");
  EXPECT_EQ(record(1).substr(60), "-99990.00");
}

TEST_F(PositionEntry, PromptsAndTheLastEntryDisplay) {
  enterUntilKeysRunOut("01.03.{RET}");
  EXPECT_EQ(text(3, 8, 4), "DAT ");
  EXPECT_EQ(text(19, 8, 4), "BEZ ");
  // The position field shows ten places; the six typed characters leave four dashes.
  EXPECT_EQ(text(3, 8, 16), "DAT 01.03.----  ");

  resetEntrySubsystem();
  document().kind = DocumentKind::Offer;
  // The second position is typed so that entry has stored the first line, shown it as the last
  // entry and moved on to the next description.
  enterUntilKeysRunOut(line("1", "Rohr", "3", "2", "4,5") + "2{RET}");
  EXPECT_EQ(text(3, 8, 4), "POS ");
  EXPECT_EQ(text(3, 12, 17), "...letzte Eingabe");
  EXPECT_EQ(text(3, 14, 8), "Position");
  EXPECT_EQ(text(16, 14, 49), "Bezeichnung                    Menge   ME   DM/ME");
  EXPECT_EQ(text(68, 14, 6), "Ges.DM");
  EXPECT_EQ(text(3, 15, 67), std::string(67, '_'));
  EXPECT_EQ(text(3, 18, 1), "1");
  EXPECT_EQ(text(16, 18, 50), "Rohr" + blanks(29) + "3.00 lfm    4.50 ");
  EXPECT_EQ(text(68, 18, 5), "13.50");
  EXPECT_EQ(screen().at(16, 18).fg, 7);
  EXPECT_EQ(text(61, 22, 5), "13.50");
  EXPECT_EQ(text(49, 24, 8), "Zeile: 1");
  EXPECT_EQ(text(19, 8, 4), "BEZ ");  // the next line is being asked
}

TEST_F(PositionEntry, ConfirmationPromptAndClock) {
  // The empty confirmation ends the script while entry waits for the space bar or F.
  enterUntilKeysRunOut(line("1", "Rohr", "3", "2", "4,5", ""));
  EXPECT_EQ(text(3, 10, 51), "OK = Leertaste      FEHLER = Taste 'F'             ");
  EXPECT_EQ(screen().at(3, 10).fg, 4);
  EXPECT_EQ(text(71, 24, 5), "09:05");
  EXPECT_EQ(text(60, 8, 6), "DM/EH.");

  resetEntrySubsystem();
  enterUntilKeysRunOut("1{RET}Rohr{RET}3{RET}");
  EXPECT_EQ(text(19, 10, 8), "ANZAHL: ");
  EXPECT_EQ(text(40, 10, 12), "EINHEIT NR: ");
  EXPECT_EQ(text(3, 12, 53), "1=Stk  2=lfm  3=qm  4=qbm  5=mtr  6=Std  RETURN=keine");
}

TEST_F(PositionEntry, ShorterTotalsAndAmountsLeaveNothingOfLongerOnes) {
  // The total goes 1234.00, 4.00, 5.00 and the amounts 1234.00, -1230.00, 1.00, so the last values
  // are shorter than ones that stood there before.
  enterUntilKeysRunOut(line("1", "a", "1234", "", "1") + line("2", "b", "1", "", "-1230") +
                       line("3", "c", "1", "", "1"));
  EXPECT_EQ(text(61, 22, 15), "5.00" + blanks(11));
  EXPECT_EQ(text(68, 18, 8), "1.00" + blanks(4));
}

TEST_F(PositionEntry, KeepsTheScreenItFindsAndSavesTheSnapshot) {
  // Continuing entry runs on the screen the help mode put back.
  printAt(2, 1);
  say(dos("Rechnung"));
  printAt(3, 3);
  say(dos("Herr"));
  enter(line("1", "x", "", "", "") + "-{RET}");
  EXPECT_EQ(text(2, 1, 8), "Rechnung");
  EXPECT_EQ(text(3, 3, 4), "Herr");
  const AreaImage* s = entryState().snapshot;
  EXPECT_EQ(s[0].col, 1);
  EXPECT_EQ(s[0].row, 1);
  EXPECT_EQ(s[0].rows, 7);
  EXPECT_EQ(s[1].row, 18);
  EXPECT_EQ(s[1].rows, 8);  // cut at the bottom of the screen
  EXPECT_EQ(s[2].col, 2);
  EXPECT_EQ(s[2].row, 13);
  // The snapshot holds what is on screen: put back on a cleared screen it shows it again.
  clearScreen();
  restoreArea(1, 1, s[0]);
  restoreArea(1, 250, s[1]);
  restoreArea(10, 180, s[2]);
  // Row 1 lies in the area of s[0], rows 24 and 18 within the rows of s[1].
  EXPECT_EQ(text(2, 1, 8), "Rechnung");
  EXPECT_EQ(text(49, 24, 8), "Zeile: 1");
  EXPECT_EQ(text(3, 18, 1), "1");
}

TEST_F(PositionEntry, ContinuingReplacesTheEndMarker) {
  enter(line("1", "eins", "", "", "") + "-{RET}");
  // The end marker is in record 2 and record_number stands at 2. Taken back to 1, the next line
  // goes to record 2 over the marker and the new marker to record 3; without this the old marker
  // would stay between the two lines. line_counter is not touched and goes on to 2.
  entryState().record_number -= 1;  // what continuing entry does
  enter(line("2", "zwei", "", "", "") + "-{RET}");
  EXPECT_EQ(record(1).substr(0, 14), "1         eins");
  EXPECT_EQ(record(2).substr(0, 14), "2         zwei");
  EXPECT_EQ(record(3).substr(0, 10), "----------");
  EXPECT_EQ(entryState().line_counter, 2);
}

}  // namespace
}  // namespace orv::test

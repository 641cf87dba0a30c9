/*
 * Tests the help mode that follows position entry: its menu, the line browser, changing and
 * appending lines, and the same screens for a loaded document. The running total rule is called
 * directly; the other tests drive the whole program with key scripts and compare screen snapshots
 * and the document file. That file consists of 69-byte records, with record 0 unused by the lines
 * and an end marker last, so a line's number is also its record number. Tests that need an
 * unchanged reference run the same entry keys a second time without the edit.
 */
#include "entry/help_mode.h"

#include <gtest/gtest.h>

#include "printing/document_keys.h"
#include "support/e2e.h"

namespace orv::test {
namespace {

// ---- the running total rule --------------------------------------------------

TEST(RunningTotalChange, OldAmountOffNewAmountOnDeletedLinesCountNothing) {
  // A position of "###" marks a deleted line. The old amount is taken from the stored record's
  // text, the new one from the number passed in.
  const LineRecord priced{"1         ", std::string(50, ' '), "    30.00"};
  const LineRecord deleted{"###       ", std::string(50, ' '), "    30.00"};
  const LineRecord typed_priced{"2", "", "5.00"};
  const LineRecord typed_deleted{"###", "", "5.00"};
  // A null old record means the line is appended, so nothing is taken off. The result is 5.004
  // although the record's text says 5.00, so the argument counts.
  EXPECT_DOUBLE_EQ(runningTotalChange(nullptr, typed_priced, 5.004), 5.004);  // appended, unrounded
  // Replacing 30.00 by 5 changes the total by 5 - 30 = -25. Deleting the line gives -30, and
  // bringing back a deleted one gives the full 5, as its old amount had already stopped counting.
  EXPECT_DOUBLE_EQ(runningTotalChange(&priced, typed_priced, 5), -25);
  EXPECT_DOUBLE_EQ(runningTotalChange(&priced, typed_deleted, 5), -30);
  EXPECT_DOUBLE_EQ(runningTotalChange(&deleted, typed_priced, 5), 5);
  EXPECT_DOUBLE_EQ(runningTotalChange(&deleted, typed_deleted, 5), 0);
  EXPECT_DOUBLE_EQ(runningTotalChange(nullptr, typed_deleted, 5), 0);
}

// ---- end to end --------------------------------------------------------------

std::string record(const std::string& file, int n) { return file.substr(static_cast<std::size_t>(n) * 69, 69); }
// Highest record number in the file. Record 0 is left out but the end marker is counted, so five
// lines give 6, and 6 is also the number of the marker's record.
int records(const std::string& file) { return static_cast<int>(file.size() / 69) - 1; }

// Ten dashes fill the whole position field, so comparing the first 10 bytes is enough to recognise
// the marker.
const std::string kEndRecordStart = "----------";

// Three lines, the second a text line without amount.
const std::string kThreeLines = lineKeys({"1.7.", "Fliesen verlegen", "12,5", "3", "2,40"}) +
                                lineKeys({"2.7.", "Anfahrt", "", "", ""}) +
                                lineKeys({"3.7.", "Material", "2", "1", "10"});

TEST(HelpModeFlow, MenuAfterEntry) {
  E2E e;
  EXPECT_EQ(e.run(documentKeys('r', kThreeLines) + "{SNAP}"), kExitScriptUsedUp);
  const Snapshot& s = e.snaps[0];
  // 9 + 54 + 10 + 7 = 80 characters, which puts "Hilfemodus" at column 64. Later tests read that
  // spot to recognise the help menu.
  EXPECT_EQ(s.text(1, 1, 80), " Rechnung" + std::string(54, ' ') + "Hilfemodus" + std::string(7, ' '));
  EXPECT_EQ(s.colorAt(1, 1), "43");
  EXPECT_EQ(s.colorAt(74, 1), "43");
  EXPECT_EQ(s.text(2, 5, 29), "1= Bisherige Eingaben ansehen");
  EXPECT_EQ(s.text(2, 7, 30), "2= Eingabe beenden und drucken");
  EXPECT_EQ(s.text(2, 9, 18), "3= Eingabe beenden");
  EXPECT_EQ(s.text(2, 11, 21), "0= Zurück zur Eingabe");
  EXPECT_EQ(s.colorAt(2, 11), "f0");
}

TEST(HelpModeFlow, BrowserShowsThreeLinesAndTheEndMark) {
  E2E e;
  // Key 1 opens the browser from the menu; inside it, key 5 asks for the line to change.
  EXPECT_EQ(e.run(documentKeys('r', kThreeLines) + "1{SNAP}5{SNAP}"), kExitScriptUsedUp);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(1, 1, 80),
            " Rechnung" + std::string(15, ' ') + "1= weiterblättern   0= zurück    5= ändern" + std::string(14, ' '));
  EXPECT_EQ(s.text(3, 3, 5), "Datum");
  EXPECT_EQ(s.text(20, 3, 32), "Bezeichnung / Menge / ME / DM-ME");
  EXPECT_EQ(s.text(70, 3, 9), "Betrag DM");
  // Number, position from column 4, description from 20, amount field from 70.
  EXPECT_EQ(s.text(1, 6, 80),
            " 1 1.7." + std::string(12, ' ') + "Fliesen verlegen                12.50 qm.    2.40 " + "    30.00  ");
  // The stored record has an amount of 0.00, but a line without amount is shown with the field
  // left blank.
  EXPECT_EQ(s.text(1, 8, 80), " 2 2.7." + std::string(12, ' ') + "Anfahrt" + std::string(54, ' '));  // text line
  EXPECT_EQ(s.text(1, 10, 80),
            " 3 3.7." + std::string(12, ' ') + "Material                         2.00 Stk   10.00 " + "    20.00  ");
  for (int row : {6, 8, 10}) {
    EXPECT_EQ(s.colorAt(2, row), "67") << row;
    EXPECT_EQ(s.colorAt(4, row), "f0") << row;
  }
  EXPECT_EQ(s.text(1, 12, 80), std::string(80, ' '));
  // The end mark stands two rows below the first free row: three lines fill rows 6, 8 and 10, the
  // next would go to 12, and the mark is on 14.
  EXPECT_EQ(s.text(58, 14, 10), " >DAT.END<");
  // Key 5 asks on the row where the next line would have stood.
  const Snapshot& q = e.snaps[1];
  EXPECT_EQ(q.text(20, 12, 44), "Ändern von Zeile (0=ENDE/ANFÜGEN) Nummer: ? ");
  EXPECT_EQ(q.colorAt(20, 12), "40");
  // The question starts at column 20 and is 44 characters long, so input begins at 64.
  EXPECT_EQ(q.cursor_col, 64);
  EXPECT_EQ(q.cursor_row, 12);
}

TEST(HelpModeFlow, NineLinesFillAPageThenEndOfDocumentKeys) {
  E2E e;
  // The first 1 opens the browser, the second turns the page and the third runs into the end of
  // the document. {RET} closes that alert and 0 leaves for the menu.
  EXPECT_EQ(e.run(documentKeys('a', numberedLineKeys(9)) + "1{SNAP}1{SNAP}1{SNAP}{RET}{SNAP}0{SNAP}"),
            kExitScriptUsedUp);
  const Snapshot& first = e.snaps[0];
  EXPECT_EQ(first.text(3, 3, 8), "Position");
  // Lines take every second row from 6 to 22, which makes nine to a page. The ninth fills it, so
  // the end mark has to move to a page of its own.
  EXPECT_EQ(first.text(1, 22, 30), " 9 9" + std::string(15, ' ') + "Posten 9   ");
  EXPECT_EQ(first.text(20, 24, 6), ">>>>>" + std::string(" "));
  EXPECT_EQ(first.all().find("DAT.END"), std::string::npos);
  // The following page has shorter heads and only the end mark.
  const Snapshot& next = e.snaps[1];
  EXPECT_EQ(next.text(3, 3, 8), "Position");
  // The "B" is the first letter of "Betrag DM", which starts at column 20 + 39 = 59 here instead
  // of 70.
  EXPECT_EQ(next.text(20, 3, 40), "Bezeichnung" + std::string(28, ' ') + "B");
  EXPECT_EQ(next.text(59, 3, 9), "Betrag DM");
  EXPECT_EQ(next.text(1, 6, 80), std::string(80, ' '));
  EXPECT_EQ(next.text(58, 8, 10), " >DAT.END<");
  // Key 1 at the end: the alert, then the keys again; key 0 the menu.
  EXPECT_NE(e.snaps[2].all().find("Dateiende erreicht!"), std::string::npos);
  EXPECT_EQ(e.snaps[3].text(58, 8, 10), " >DAT.END<");
  EXPECT_EQ(e.snaps[4].text(64, 1, 10), "Hilfemodus");
}

TEST(HelpModeFlow, LineNumbersFromTenStartInColumnOne) {
  E2E e;
  // Twelve lines give a full page of nine and a second page with 10 to 12, where the numbers take
  // up two columns.
  EXPECT_EQ(e.run(documentKeys('r', numberedLineKeys(12)) + "1{SNAP}1{SNAP}"), kExitScriptUsedUp);
  EXPECT_EQ(e.snaps[0].text(1, 22, 4), " 9 9");
  EXPECT_EQ(e.snaps[0].colorAt(2, 22), "67");
  EXPECT_EQ(e.snaps[0].colorAt(1, 22), "00");  // nothing written there
  const Snapshot& s = e.snaps[1];
  EXPECT_EQ(s.text(3, 3, 5), "Datum");
  EXPECT_EQ(s.text(1, 6, 6), "10 10 ");
  EXPECT_EQ(s.text(1, 10, 6), "12 12 ");
  EXPECT_EQ(s.colorAt(1, 10), "67");
  EXPECT_EQ(s.colorAt(2, 10), "67");
  EXPECT_EQ(s.text(58, 14, 10), " >DAT.END<");
}

TEST(HelpModeFlow, PageKeyZeroBackToMenu) {
  E2E e;
  // Ten lines are needed so that the browser stops at a full page. The x isn't one of its keys and
  // must be ignored, after which 0 returns to the menu.
  EXPECT_EQ(e.run(documentKeys('r', numberedLineKeys(10)) + "1x0{SNAP}"), kExitScriptUsedUp);
  EXPECT_EQ(e.snaps[0].text(2, 5, 29), "1= Bisherige Eingaben ansehen");
}

// Line 2 of five replaced: "X", "Neu", 3 lfm at 4,00.
const std::string kNewLine2 = "X{RET}Neu{RET}3{RET}2{RET}4{RET} ";
// The record those keys must produce: unit key 2 stands for lfm, and 3 * 4.00 gives 12.00. Name,
// blanks and figures add up to the 50 bytes of the description field.
const std::string kNewRecord = lineRecord("X", "Neu" + std::string(30, ' ') + "3.00 lfm    4.00 ", "12.00");

TEST(HelpModeFlow, ChangingLineTwoReplacesOnlyThatRecord) {
  E2E before;
  // The same five lines entered without any change, as the reference for the records that must
  // stay as they were.
  EXPECT_EQ(before.run(documentKeys('r', numberedLineKeys(5))), kExitScriptUsedUp);
  E2E e;
  EXPECT_EQ(e.run(documentKeys('r', numberedLineKeys(5)) + "15{SNAP}2{RET}{SNAP}" + kNewLine2 + "{SNAP}"),
            kExitScriptUsedUp);
  const std::string old_file = before.readFk("INTER.RDM"), file = e.readFk("INTER.RDM");
  // Still five lines and the marker: a change overwrites its record in place and adds none.
  ASSERT_EQ(records(file), 6);
  for (int n : {1, 3, 4, 5, 6}) EXPECT_EQ(record(file, n), record(old_file, n)) << n;
  EXPECT_EQ(record(file, 2), kNewRecord);
  EXPECT_EQ(record(file, 6).substr(0, 10), kEndRecordStart);
  // The editor screen with the line as it was.
  const Snapshot& s = e.snaps[1];
  EXPECT_EQ(s.text(1, 1, 80), "   Speichertext ändern" + std::string(58, ' '));
  EXPECT_EQ(s.colorAt(1, 1), "43");
  EXPECT_EQ(s.text(4, 6, 18), "Bisherige Eingabe:");
  EXPECT_EQ(s.text(4, 8, 10), "2         ");
  EXPECT_EQ(s.text(20, 8, 8), "Posten 2");
  EXPECT_EQ(s.text(70, 8, 9), "     2.50");
  EXPECT_EQ(s.colorAt(20, 8), "70");
  EXPECT_EQ(s.text(1, 10, 17), ">>>>Neue Eingabe:");
  EXPECT_EQ(s.text(1, 12, 10), "D/P ------");
  EXPECT_EQ(s.text(1, 20, 24), "Zeile Löschen?   D/P=###");
  EXPECT_EQ(s.cursor_col, 5);
  EXPECT_EQ(s.cursor_row, 12);
  // Afterwards the help menu.
  EXPECT_EQ(e.snaps[2].text(64, 1, 10), "Hilfemodus");
}

TEST(HelpModeFlow, NumbersBeyondTheLastLineAreAskedAgain) {
  E2E e;
  // 6 is the end marker, 9 lies beyond the file; asked again on row 16.
  EXPECT_EQ(e.run(documentKeys('r', numberedLineKeys(5)) + "156{RET}{SNAP}9{RET}{SNAP}2{RET}" + kNewLine2),
            kExitScriptUsedUp);
  // The text is read two columns past the prompt, so the refused digit must have been wiped. Row
  // 16 is the first free row below five lines.
  EXPECT_EQ(e.snaps[0].text(20, 16, 46), "Ändern von Zeile (0=ENDE/ANFÜGEN) Nummer: ?   ");
  EXPECT_EQ(e.snaps[1].text(20, 16, 46), "Ändern von Zeile (0=ENDE/ANFÜGEN) Nummer: ?   ");
  const std::string file = e.readFk("INTER.RDM");
  EXPECT_EQ(records(file), 6);
  EXPECT_EQ(record(file, 2), kNewRecord);
  EXPECT_EQ(record(file, 6).substr(0, 10), kEndRecordStart);
}

TEST(HelpModeFlow, AppendingToFiveLinesWritesRecordsSixAndSeven) {
  // Two ways to append: 0 brings up a question whose right button adds a line, while -1 goes
  // straight to the editor. Both must leave the same file.
  for (const char* ask : {"0{RET}{RIGHT}{RET}", "-1{RET}"}) {
    E2E e;
    EXPECT_EQ(e.run(documentKeys('r', numberedLineKeys(5)) + "15" + ask + "{SNAP}" + kNewLine2 + "{SNAP}"),
              kExitScriptUsedUp);
    const std::string file = e.readFk("INTER.RDM");
    // The new line takes the place of the old marker at record 6, and a new marker follows as
    // record 7.
    ASSERT_EQ(records(file), 7) << ask;
    EXPECT_EQ(record(file, 6), kNewRecord);
    // The end marker with the appended line's description and amount.
    EXPECT_EQ(record(file, 7), kEndRecordStart + kNewRecord.substr(10));
    EXPECT_EQ(e.snaps[0].text(1, 1, 80), "   Eine Zeile anfügen" + std::string(59, ' '));
    // An appended line has no earlier version, so the rows that show the old entry when changing
    // stay empty.
    EXPECT_EQ(e.snaps[0].text(1, 6, 80), std::string(80, ' '));
    EXPECT_EQ(e.snaps[0].text(1, 8, 80), std::string(80, ' '));
    EXPECT_EQ(e.snaps[1].text(64, 1, 10), "Hilfemodus");
  }
}

TEST(HelpModeFlow, ZeroThenZurueckChangesNothing) {
  E2E before;
  EXPECT_EQ(before.run(documentKeys('r', numberedLineKeys(5))), kExitScriptUsedUp);
  E2E e;
  // {RET} takes the default button of the question, which returns to the menu. The file must equal
  // the reference byte for byte.
  EXPECT_EQ(e.run(documentKeys('r', numberedLineKeys(5)) + "150{RET}{SNAP}{RET}{SNAP}"), kExitScriptUsedUp);
  EXPECT_NE(e.snaps[0].all().find("Zurück zum Menue oder"), std::string::npos);
  EXPECT_NE(e.snaps[0].all().find("eine weitere Zeile"), std::string::npos);
  EXPECT_EQ(e.snaps[1].text(64, 1, 10), "Hilfemodus");
  EXPECT_EQ(e.readFk("INTER.RDM"), before.readFk("INTER.RDM"));
}

TEST(HelpModeFlow, DeletionMarkStaysVisibleInTheBrowser) {
  E2E e;
  // ### goes into the position and the four empty answers skip description, quantity, unit and
  // price; the blank confirms. The next 1 opens the browser again.
  EXPECT_EQ(e.run(documentKeys('r', numberedLineKeys(5)) + "153{RET}###{RET}{RET}{RET}{RET}{RET} 1{SNAP}"),
            kExitScriptUsedUp);
  const std::string file = e.readFk("INTER.RDM");
  EXPECT_EQ(record(file, 3), lineRecord("###", "", "0.00"));
  EXPECT_EQ(e.snaps[0].text(1, 10, 20), " 3 ###" + std::string(14, ' '));
  EXPECT_EQ(e.snaps[0].text(1, 12, 12), " 4 4        ");
}

TEST(HelpModeFlow, FGoesBackToTheDescriptionKeepingTheNewPosition) {
  E2E e;
  // After F the script goes on with the description and not with a position, which works because
  // "P" is kept. The second attempt gives 2 * 5.00 = 10.00.
  const std::string keys = "152{RET}P{RET}Erst{RET}1{RET}1{RET}5{RET}{SNAP}F{SNAP}Zweit{RET}2{RET}1{RET}5{RET} ";
  EXPECT_EQ(e.run(documentKeys('r', numberedLineKeys(5)) + keys), kExitScriptUsedUp);
  const Snapshot& confirm = e.snaps[0];
  EXPECT_EQ(confirm.text(3, 16, 57), "OK = Leertaste      FEHLER = Taste 'F'                   ");
  EXPECT_EQ(confirm.colorAt(3, 16), "40");
  EXPECT_EQ(e.snaps[1].cursor_col, 24);  // after "BEZ " on row 12
  EXPECT_EQ(e.snaps[1].cursor_row, 12);
  EXPECT_EQ(record(e.readFk("INTER.RDM"), 2),
            lineRecord("P", "Zweit" + std::string(28, ' ') + "2.00 Stk    5.00 ", "10.00"));
}

TEST(HelpModeFlow, DescriptionTooLongInTheEditorIsAskedAgain) {
  E2E e;
  // 31 characters are one too many. The {RET} after the snapshot closes the alert, and "Kurz" is
  // typed into the description field, which has been cleared.
  const std::string keys = "152{RET}P{RET}" + std::string(31, 'x') + "{RET}{SNAP}{RET}{SNAP}Kurz{RET}{RET}{RET}{RET} ";
  EXPECT_EQ(e.run(documentKeys('r', numberedLineKeys(5)) + keys), kExitScriptUsedUp);
  EXPECT_NE(e.snaps[0].all().find("Eingabetext ist zu lang!"), std::string::npos);
  EXPECT_EQ(e.snaps[1].text(20, 12, 10), "BEZ       ");
  EXPECT_EQ(record(e.readFk("INTER.RDM"), 2), lineRecord("P", "Kurz", "0.00"));
}

TEST(HelpModeFlow, ContinuingEntryReplacesTheEndMarker) {
  E2E e;
  const std::string keys =
      documentKeys('r', kThreeLines) + "0{SNAP}" + lineKeys({"4.7.", "Nachtrag", "1", "6", "7"}) + "-{RET}";
  EXPECT_EQ(e.run(keys), kExitScriptUsedUp);
  // The entry screen as it was left, with the lower input box.
  const Snapshot& s = e.snaps[0];
  // The four blanks behind the hint reach column 80 and prove that the help title at column 64 is
  // gone.
  EXPECT_EQ(s.text(49, 1, 32), "DAT'-'= ENDE oder Hilfemodus    ");
  EXPECT_EQ(s.text(2, 1, 8), "Rechnung");
  EXPECT_EQ(s.text(3, 3, 5), "Herrn");
  EXPECT_EQ(s.text(49, 24, 8), "Zeile: 3");
  // 12.5 * 2.40 plus 2 * 10.00 makes 50.00; the total has to survive the trip through the help
  // mode.
  EXPECT_EQ(s.text(61, 22, 5), "50.00");
  EXPECT_EQ(s.text(3, 8, 4), "DAT ");
  const std::string file = e.readFk("INTER.RDM");
  // Three lines, the added one and the marker. The added line must land on record 4, where the
  // first marker stood.
  ASSERT_EQ(records(file), 5);
  EXPECT_EQ(record(file, 3).substr(0, 10), "3.7.      ");
  EXPECT_EQ(record(file, 4).substr(0, 18), "4.7.      Nachtrag");
  EXPECT_EQ(record(file, 5).substr(0, 10), kEndRecordStart);
}

TEST(HelpModeFlow, ContinuingAfterAnAppendKeepsTheAppendedLine) {
  E2E e;
  const std::string keys = documentKeys('r', kThreeLines) + "15-1{RET}" + kNewLine2 + "0" +
                           lineKeys({"5.7.", "Nachtrag", "1", "6", "7"}) + "{SNAP}-{RET}";
  EXPECT_EQ(e.run(keys), kExitScriptUsedUp);
  const std::string file = e.readFk("INTER.RDM");
  // Entry has to go on behind the appended line at record 4. If it went by the number of lines
  // typed on the entry screen, it would overwrite that line.
  ASSERT_EQ(records(file), 6);
  EXPECT_EQ(record(file, 4), kNewRecord);
  EXPECT_EQ(record(file, 5).substr(0, 18), "5.7.      Nachtrag");
  EXPECT_EQ(record(file, 6).substr(0, 10), kEndRecordStart);
  // Three typed lines, one appended, one more typed; 50 + 12 + 7 DM.
  EXPECT_EQ(e.snaps[0].text(49, 24, 8), "Zeile: 5");
  EXPECT_EQ(e.snaps[0].text(61, 22, 5), "69.00");
}

TEST(HelpModeFlow, AChangedLineTakesItsOldAmountOffTheRunningTotal) {
  E2E e;
  // Line 1 (30.00) becomes 12.00: 50 - 30 + 12, then a line of 7.00.
  const std::string keys = documentKeys('r', kThreeLines) + "151{RET}" + kNewLine2 + "0" +
                           lineKeys({"4.7.", "Nachtrag", "1", "6", "7"}) + "{SNAP}";
  EXPECT_EQ(e.run(keys), kExitScriptUsedUp);
  EXPECT_EQ(e.snaps[0].text(61, 22, 6), "39.00 ");
  // Three typed lines and one more: the changed line doesn't raise the count, unlike an appended
  // one.
  EXPECT_EQ(e.snaps[0].text(49, 24, 8), "Zeile: 4");
}

TEST(HelpModeFlow, KeyThreeEndsInTheMainMenu) {
  E2E e;
  EXPECT_EQ(e.run(documentKeys('r', kThreeLines) + "3{SNAP}"), kExitScriptUsedUp);
  EXPECT_EQ(e.snaps[0].text(1, 1, 14), "E= Einstellung");
}

// ---- loaded mode -------------------------------------------------------------

const std::string kSaved = std::string(69, ' ') + lineRecord("1.6.", "Gespeichert", "    11.00") +
                           lineRecord("2.6.", "Text", "     0.00") + lineRecord("----------", "", "0.00");
// The name is typed without its extension; the file the tests provide is R_ALT.RDX.
const std::string kLoad = "l{HOME}R_ALT{RET}";

TEST(HelpModeFlow, LoadedModeMenuAndItsUnofferedKeys) {
  E2E e;
  e.writeFk("R_ALT.RDX", kSaved);
  // Keys 0 and 2 belong to the menu after entry and aren't offered for a loaded document.
  EXPECT_EQ(e.run(kLoad + "{SNAP}02{SNAP}"), kExitScriptUsedUp);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(2, 1, 18), "Speichertext laden");
  EXPECT_EQ(s.text(2, 7, 34), "   und anschließend drucken       ");
  EXPECT_EQ(s.text(2, 9, 12), "3= Beenden  ");
  EXPECT_EQ(s.text(2, 11, 21), std::string(21, ' '));
  EXPECT_EQ(s.text(2, 15, 54), "Nach Auswahl von 1 können Sie den bisher gespeicherten");
  EXPECT_EQ(s.text(2, 16, 54), "Text noch ändern oder ergänzen. Vor dem Ausdrucken ge-");
  EXPECT_EQ(s.text(2, 17, 44), "langen Sie automatisch in die Adresseingabe!");
  EXPECT_EQ(s.colorAt(2, 15), "80");
  // 0 and 2 do nothing: the same screen, nothing printed, nothing written.
  EXPECT_EQ(e.snaps[1].all(), s.all());
  EXPECT_EQ(e.printer, "");
  EXPECT_FALSE(e.existsFk("INTER.RDM"));
  EXPECT_EQ(e.readFk("R_ALT.RDX"), kSaved);
}

TEST(HelpModeFlow, LoadedDocumentChangedInPlaceThenPrintedAsInvoice) {
  E2E e;
  e.writeFk("R_ALT.RDX", kSaved);
  const std::string keys = kLoad + "1{SNAP}52{RET}" + kNewLine2 + "1{SNAP}1{SNAP}{LEFT}{LEFT}{RET}" +
                           "0{RET}{RET}Frau{RET}Eva Schulz{RET}Weg 1{RET}99999 Dorf{RET}{RIGHT}{RET}{RET}{RET}";
  EXPECT_EQ(e.run(keys), kExitScriptUsedUp);
  // The browser of a loaded document has no first column head.
  EXPECT_EQ(e.snaps[0].text(3, 3, 8), "        ");
  EXPECT_EQ(e.snaps[0].text(1, 6, 30), " 1 1.6." + std::string(12, ' ') + "Gespeichert");
  EXPECT_EQ(e.snaps[1].text(1, 8, 20), " 2 X" + std::string(15, ' ') + "N");
  EXPECT_NE(e.snaps[2].all().find("Soll die Datei ausgedruckt"), std::string::npos);
  EXPECT_NE(e.snaps[2].all().find("RECHNUNG"), std::string::npos);
  // The saved file was changed in place; the working file was never touched.
  EXPECT_EQ(record(e.readFk("R_ALT.RDX"), 2), kNewRecord);
  // A loaded document is edited in its own file, so no working file may appear.
  EXPECT_FALSE(e.existsFk("INTER.RDM"));
  // Printed from the saved document with the new invoice number.
  bool totals = false;
  const std::string printed = untilTotals(e.printer, totals);
  EXPECT_TRUE(totals);
  EXPECT_NE(printed.find("Frau\r\nEva Schulz\r\nWeg 1\r\n\r\n99999 Dorf\r\n"), std::string::npos);
  EXPECT_NE(printed.find("Rechnung Nr.: 95-00001\r\n"), std::string::npos);
  EXPECT_NE(printed.find("1.6.         Gespeichert" + std::string(40, ' ') + "    11.00\r\n"), std::string::npos);
  EXPECT_NE(printed.find("X            Neu"), std::string::npos);
}

TEST(HelpModeFlow, SavedDocumentWithoutEndMarkerEndsInTheErrorAlert) {
  E2E e;
  // Keeps record 0 and the two lines and cuts off the marker, so the browser runs past the end of
  // the file and has to report it.
  e.writeFk("R_ALT.RDX", kSaved.substr(0, 3 * 69));
  EXPECT_EQ(e.run(kLoad + "1{SNAP}"), kExitScriptUsedUp);
  EXPECT_NE(e.snaps[0].all().find("ORVANTIKUS PC Programmfehler:"), std::string::npos);
}

TEST(HelpModeFlow, PrintQuestionEndeLeavesForTheMainMenu) {
  E2E e;
  e.writeFk("R_ALT.RDX", kSaved);
  // Leaving the browser with 0 also leads to the print question for a loaded document. Its default
  // button ends without printing.
  EXPECT_EQ(e.run(kLoad + "10{RET}{SNAP}"), kExitScriptUsedUp);
  EXPECT_EQ(e.snaps[0].text(1, 1, 14), "E= Einstellung");
  EXPECT_EQ(e.printer, "");
}

}  // namespace
}  // namespace orv::test

/*
 * Runs the program on key scripts and checks the address manager by its screens, its files and its
 * printer output. Each script enters with "d" from the main menu, and {SNAP} keeps the screen of
 * that moment in e.snaps, counted from 0. A script that ends with "q" at the main menu gives
 * status 0. One that runs out of keys gives kExitScriptUsedUp and one more snapshot than it has
 * {SNAP} marks. Most tests start from five installed customers and compare KARTEI.RDM afterwards.
 */
#include <gtest/gtest.h>

#include "customers/customer_test_data.h"
#include "support/e2e.h"
#include "support/key_steps.h"

namespace orv::test {
namespace {

using namespace customer_data;

// 79 characters on the screen, though more bytes here, as ä takes two in UTF-8. Comparisons over
// 80 columns therefore add one blank.
const char* const kMenuLine = " 1=Adr ändern  2=Neue Adr  3=Adr ansehen  4=Ausdrucken  0=Beenden  6=Stammdaten";

// Adds two addresses and breaks off a third. The second has four empty fields and is still stored,
// since the program asks only whether the entries are right.
TEST(AddressManagerFlow, NewAddressesFromAnEmptyFile) {
  E2E e;
  // Longer than the field on purpose: of the 40 characters the record keeps 28, up to "Vierzig
  // Zeichen langer Kunde".
  std::string forty = "Vierzig Zeichen langer Kundenname 123456";
  int st = e.run("d{SNAP}2{SNAP}Herrn{RET}" + forty + "{RET}Hauptstr. 1{RET}12345 Berlin{RET}{SNAP}1{SNAP}" +
                 "2{SNAP}{RET}{RET}{RET}{RET}1{SNAP}2{RET}{RET}{RET}{RET}0{SNAP}0q");
  EXPECT_EQ(st, 0) << e.stderr_text;
  // Main screen, empty form, question, main screen with one address, second form, then the main
  // screen after the second and after the refused third address.
  ASSERT_EQ(e.snaps.size(), 7u);
  const Snapshot& main = e.snaps[0];
  // text() takes column, row and length. The title has 34 characters, 45 blanks carry it to column
  // 79, and the last blank is column 80.
  EXPECT_EQ(main.text(1, 1, 80), " Kundenkartei -Adressenverwaltung-" + std::string(45, ' ') + " ");
  EXPECT_EQ(main.colorAt(1, 1), "43");
  EXPECT_EQ(main.colorAt(79, 1), "43");
  EXPECT_EQ(main.text(1, 2, 80), std::string(kMenuLine) + " ");
  EXPECT_EQ(main.colorAt(2, 2), "13");
  EXPECT_EQ(main.text(1, 23, 80), std::string(80, '_'));
  // The date in the footer is part of the expected text, so the run needs a fixed clock.
  EXPECT_EQ(main.text(1, 24, 77), "Korlund Software * ORVANTIKUS PC 3.x * 14.07.1995 * Karteiinhalt = 0 Adressen");
  EXPECT_EQ(main.colorAt(1, 24), "80");

  const Snapshot& form = e.snaps[1];
  EXPECT_EQ(form.text(1, 2, 79), std::string(79, ' '));
  EXPECT_EQ(form.text(1, 3, 23), " neue Adresse eingeben ");
  EXPECT_EQ(form.text(1, 5, 40), " Die letzte gespeicherte Adressdatei war");
  EXPECT_EQ(form.text(1, 6, 37), " die Nummer 0. Die jetzt eingegebene ");
  EXPECT_EQ(form.text(1, 7, 35), " Adresse wird unter 1 gespeichert. ");
  EXPECT_EQ(form.text(1, 10, 23), " Anrede.....---------- ");
  EXPECT_EQ(form.text(1, 11, 41), " Name.......---------------------------- ");
  EXPECT_EQ(form.text(1, 12, 41), " Straße.....---------------------------- ");
  EXPECT_EQ(form.text(1, 14, 46), " PLZ/Ort....--------------------------------- ");
  // The label " Anrede....." fills columns 1 to 12, so typing starts at column 13.
  EXPECT_EQ(form.cursor_col, 13);
  EXPECT_EQ(form.cursor_row, 10);
  EXPECT_EQ(e.snaps[2].text(1, 20, 59), " Sind alle Angaben richtig?       1= JA  0= NEIN           ");
  EXPECT_EQ(e.snaps[3].text(1, 24, 77),
            "Korlund Software * ORVANTIKUS PC 3.x * 14.07.1995 * Karteiinhalt = 1 Adressen");
  EXPECT_EQ(e.snaps[4].text(1, 6, 36), " die Nummer 1. Die jetzt eingegebene");
  EXPECT_EQ(e.snaps[4].text(1, 7, 34), " Adresse wird unter 2 gespeichert.");
  // The text before the count is 52 characters long, so the count starts at column 53.
  EXPECT_EQ(e.snaps[5].text(53, 24, 25), "Karteiinhalt = 2 Adressen");
  // The third address was answered with "0": nothing stored.
  EXPECT_EQ(e.snaps[6].text(53, 24, 25), "Karteiinhalt = 2 Adressen");

  std::string file = e.readFk("KARTEI.RDM");
  // Record 0 is the blank one from the installation, and customer n starts at n * 146. Two
  // customers therefore make three records, with the first at 146 and the second at 292.
  ASSERT_EQ(file.size(), 3u * 146);
  EXPECT_EQ(file.substr(146, 146), record("Herrn", forty.substr(0, 28), "Hauptstr. 1", "12345 Berlin", ""));
  // The second customer was entered with empty fields, so its record is all blanks but still
  // counts in ADN.
  EXPECT_EQ(file.substr(292, 146), std::string(146, ' '));
  EXPECT_EQ(e.readFk("ADN"), "2\r\n");
}

// Follows a change from the number prompt through the old values to the empty form. The number of
// customers must stay 5, as a change writes over a record and adds none.
TEST(AddressManagerFlow, ChangingCustomerTwoOfFiveKeepsItsStatistics) {
  E2E e;
  installFive(e);
  int st = e.run(
      "d1{SNAP}2{RET}{SNAP}1{SNAP}Frau Dr.{RET}Erika Neu{RET}Ring 7{RET}99999 "
      "Neustadt{RET}1{SNAP}0q");
  EXPECT_EQ(st, 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 4u);
  const Snapshot& ask = e.snaps[0];
  EXPECT_EQ(ask.text(1, 3, 27), " vorhandene Adresse ändern ");
  EXPECT_EQ(ask.text(1, 5, 51), " Welche Adressdatei soll geändert werden? Bitte nur");
  EXPECT_EQ(ask.text(1, 6, 51), " Kundennummer eingeben, die auch abgespeichert ist!");
  EXPECT_EQ(ask.text(1, 7, 6), " Nr.? ");
  const Snapshot& shown = e.snaps[1];
  EXPECT_EQ(shown.text(1, 10, 23), " Anrede.....Frau       ");
  EXPECT_EQ(shown.text(1, 11, 40), " Name.......Erika Müller                ");
  EXPECT_EQ(shown.text(1, 12, 40), " Straße.....Lindenweg 22                ");
  EXPECT_EQ(shown.text(1, 14, 46), " PLZ/Ort....80331 München                     ");
  EXPECT_EQ(shown.colorAt(13, 11), "80");
  EXPECT_EQ(shown.text(1, 20, 57), " Sollen die Angaben geändert werden?  1= JA  0= NEIN     ");
  EXPECT_EQ(shown.colorAt(2, 20), "f0");
  // The entry form offers no old values: every field is typed anew.
  EXPECT_EQ(e.snaps[2].text(1, 10, 23), " Anrede.....---------- ");
  EXPECT_EQ(e.snaps[3].text(53, 24, 25), "Karteiinhalt = 5 Adressen");

  std::vector<std::string> expected = fiveCustomers();
  // The vector starts with customer 1, so index 1 is customer 2. The first 100 bytes are the new
  // address; the other 46 must be those from before the change.
  expected[1] =
      record("Frau Dr.", "Erika Neu", "Ring 7", "99999 Neustadt", "").substr(0, 100) + expected[1].substr(100);
  EXPECT_EQ(e.readFk("KARTEI.RDM"), customerFile(expected));
  EXPECT_EQ(e.readFk("ADN"), "5\r\n");
}

// One number outside the five customers, with the alert it must raise and the screen that must
// follow.
struct OutsideCase {
  const char* name;
  const char* path;  // keys from the main screen to the number prompt
  const char* number;
  const char* after;       // keys after the number, before the check
  const char* alert_text;  // shown in the alert
  const char* then_text;   // shown after the alert is closed
};
// How gtest and ctest name the case.
void PrintTo(const OutsideCase& c, std::ostream* os) { *os << c.name; }

// One test body serves the change, view and label prompts, which differ only in their keys and
// texts.
class AddressManagerNumbers : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(AddressManagerNumbers, GiveTheirAlert) {
  const OutsideCase& c = GetParam();
  E2E e;
  installFive(e);
  // The first snapshot shows the alert; {RET} closes it and the second shows where the program
  // went. The third is the one taken when the keys run out.
  int st = e.run(std::string("d") + c.path + c.number + "{RET}" + c.after + "{SNAP}{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 3u);
  // On a failure the whole screen is printed, as the wrong text alone would not tell where the
  // script went astray.
  EXPECT_NE(e.snaps[0].all().find(c.alert_text), std::string::npos) << e.snaps[0].all();
  EXPECT_NE(e.snaps[0].all().find("ZURÜCK"), std::string::npos);
  EXPECT_NE(e.snaps[1].all().find(c.then_text), std::string::npos) << e.snaps[1].all();
  // A refused number must change no record and print nothing.
  EXPECT_EQ(e.readFk("KARTEI.RDM"), customerFile(fiveCustomers()));
  EXPECT_EQ(e.printer, "");
}

// First line of the alert for zero and negative numbers. Numbers above the last customer have
// texts of their own, which differ between changing, viewing and printing labels.
const char* const kFehler = "Sie haben eine Kundennummer eingegeben,";

// With five customers, 6 is the first number too high and 0 the last one too low. After the label
// alert, 6 leads back to the label question, whereas 0 leads to the address menu.
INSTANTIATE_TEST_SUITE_P(
    Outside, AddressManagerNumbers,
    ::testing::Values(OutsideCase{"changeAbove", "1", "6", "", "Nummer existiert nicht!", kMenuLine},
                      OutsideCase{"changeZero", "1", "0", "", kFehler, kMenuLine},
                      OutsideCase{"changeNegative", "1", "-3", "", kFehler, kMenuLine},
                      OutsideCase{"viewAbove", "3", "6", "", "Ende Ihrer Kundenkartei erreicht!", kMenuLine},
                      OutsideCase{"viewZero", "3", "0", "", kFehler, kMenuLine},
                      OutsideCase{"labelsAbove", "4{RET}{RET}", "6", "{RET}", "Oder Nummer existiert nicht.",
                                  "Alles OK zum Ausdrucken?"},
                      OutsideCase{"labelsZero", "4{RET}{RET}", "0", "{RET}", kFehler, kMenuLine}),
    [](const auto& info) { return std::string(info.param.name); });

// The label printout's first question: its buttons in code page 437, as every
// other alert's, and ZURÜCK back to the address menu.
TEST(AddressManagerFlow, LabelQuestionShowsItsButtonsAndGoesBack) {
  E2E e;
  installFive(e);
  // No button is highlighted at first.
  int st = e.run("d4{SNAP}" + pickButton(2, 0) + "{SNAP}0q");
  EXPECT_EQ(st, 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 2u);
  // Rows 12 to 14 are compared as a whole, blanks included, so the position of the buttons is
  // tested along with their text.
  EXPECT_EQ(e.snaps[0].block(12, 14), R"(                          ?    Alles OK zum Ausdrucken?

                                 O K      ZURÜCK)");
  EXPECT_EQ(e.snaps[1].text(1, 2, 80), std::string(kMenuLine) + " ");
}

TEST(AddressManagerFlow, FehlerAlertShowsItsWholeMessage) {
  E2E e;
  installFive(e);
  // The keys are "1" for change and "0" as the customer number, not the number ten.
  int st = e.run("d10{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_GE(e.snaps.size(), 1u);
  std::string all = e.snaps[0].all();
  for (const char* line :
       {"F e h l e r", "Sie haben eine Kundennummer eingegeben,", "die nicht vorhanden ist!", "ZURÜCK"})
    EXPECT_NE(all.find(line), std::string::npos) << line;
}

// Starts at customer 4, so that one space shows the last customer and the next one runs past the
// end.
TEST(AddressManagerFlow, ViewPagesWithTheSpaceBarToTheEnd) {
  E2E e;
  installFive(e);
  int st = e.run("d3{SNAP}4{RET}{SNAP}x{SNAP} {SNAP} {SNAP}{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  // Prompt, customer 4, customer 4 again after "x", customer 5, the end alert, the main screen,
  // and the snapshot at the end of the keys.
  ASSERT_EQ(e.snaps.size(), 7u);
  const Snapshot& ask = e.snaps[0];
  EXPECT_EQ(ask.text(1, 3, 37), " Adressdatei auf Bildschirm ausgeben ");
  EXPECT_EQ(ask.text(1, 6, 61), " Ihre Kundendatei können Sie über den Bildschirm ausgeben. Ab");
  EXPECT_EQ(ask.text(1, 9, 31), " geben, die auch vorhanden ist.");
  EXPECT_EQ(ask.text(1, 11, 17), " Ausgabe ab Nr.? ");
  const Snapshot& four = e.snaps[1];
  EXPECT_EQ(four.text(2, 15, 36), "Herrn Dr.                   KdnNr.4 ");
  EXPECT_EQ(four.text(2, 16, 29), "Peter Weiß                   ");
  EXPECT_EQ(four.text(2, 17, 28), "Große Str. 17               ");
  EXPECT_EQ(four.text(2, 19, 34), "20095 Hamburg                     ");
  EXPECT_EQ(four.colorAt(2, 15), "70");
  EXPECT_EQ(four.colorAt(40, 19), "70");  // the 39 blanks
  EXPECT_EQ(four.text(2, 22, 31), "Leertaste= Weiter       0= Ende");
  EXPECT_EQ(four.colorAt(2, 22), "f0");
  EXPECT_EQ(e.snaps[2].text(2, 15, 36), "Herrn Dr.                   KdnNr.4 ");  // "x" is ignored
  const Snapshot& five = e.snaps[3];
  EXPECT_EQ(five.text(2, 15, 36), "Familie                     KdnNr.5 ");
  EXPECT_EQ(five.text(2, 16, 12), "Özdemir     ");
  EXPECT_NE(e.snaps[4].all().find("Ende Ihrer Kundenkartei erreicht!"), std::string::npos);
  // Running off the end while paging must not be reported as a wrong number.
  EXPECT_EQ(e.snaps[4].all().find("Nummer existiert nicht"), std::string::npos);
  EXPECT_EQ(e.snaps[5].text(1, 2, 79), kMenuLine);
}

// One way through the label printout: the keys after "d", the expected printer output and the
// number of empty lines shown on the screen.
struct LabelCase {
  const char* name;
  const char* keys;
  const char* fixture;
  const char* lines_text;  // at (35,6) of the first snapshot
};
// How gtest and ctest name the case.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class AddressLabels : public ::testing::TestWithParam<LabelCase> {};

// Compares the printed bytes with a stored file, so the empty lines between labels are tested as
// well as the addresses.
TEST_P(AddressLabels, PrintTheChosenRecordsWithEmptyLines) {
  const LabelCase& c = GetParam();
  E2E e;
  installFive(e);
  int st = e.run(std::string("d") + c.keys);
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  ASSERT_GE(e.snaps.size(), 2u);
  EXPECT_EQ(e.snaps[0].text(1, 6, 29), " Ausdruck ab Kundennummer: ? ");
  EXPECT_EQ(e.snaps[0].text(35, 6, 20), c.lines_text);
  // Row 5 held the explanation on the first label screen; it must be blank once printing is
  // offered.
  EXPECT_EQ(e.snaps[0].text(1, 5, 58), std::string(58, ' '));
  EXPECT_EQ(e.snaps[0].text(1, 21, 33), " LEERTASTE= Weiter        0= Ende");
  EXPECT_EQ(e.snaps[0].colorAt(2, 9), "80");
  // back() is the snapshot taken when the keys ran out, so the printout must have ended in the
  // address menu by then.
  EXPECT_EQ(e.snaps.back().text(1, 2, 79), kMenuLine);
  expectFixture(std::string("customers/fixtures/") + c.fixture, e.printer);
  EXPECT_EQ(e.readFk("KARTEI.RDM"), customerFile(fiveCustomers()));
}

// "oneLine" and "escapeLines" share one fixture: leaving the alert with Escape must print exactly
// what choosing one empty line prints.
INSTANTIATE_TEST_SUITE_P(Labels, AddressLabels,
                         ::testing::Values(
                             // Three empty lines, customers 2 and 3, ended with "0".
                             LabelCase{"threeLines", "4{RET}{RIGHT}{RET}2{RET}{RET}{SNAP} 0{SNAP}",
                                       "labels_3_lines.prn", "...mit 3 Freizeilen "},
                             // One empty line, customers 4 and 5, then the end of the file, the
                             // label screen again and ZURÜCK.
                             LabelCase{"oneLine", "4{RET}{LEFT}{RET}4{RET}{RET}{SNAP}  {RET}{LEFT}{RET}{SNAP}",
                                       "labels_1_line.prn", "...mit 1 Freizeilen "},
                             // The empty-lines alert left with Escape counts as one empty line.
                             LabelCase{"escapeLines", "4{RET}{ESC}4{RET}{RET}{SNAP}  {RET}{LEFT}{RET}{SNAP}",
                                       "labels_1_line.prn", "...mit 1 Freizeilen "}),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks the explanation on the label screen, which the later steps of the printout cover, and the
// way back with ZURÜCK.
TEST(AddressManagerFlow, LabelScreenTexts) {
  E2E e;
  installFive(e);
  int st = e.run("d4{SNAP}{LEFT}{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 3u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(1, 3, 21), " Adressen ausdrucken ");
  EXPECT_EQ(s.text(1, 5, 57), " Die Adressen können, zum Beispiel für Aufkleber, mittels");
  EXPECT_EQ(s.text(1, 8, 57), " end der  Größe Ihrer Aufkleber die Anzahl der Leerzeilen");
  EXPECT_NE(s.all().find("Alles OK zum Ausdrucken?"), std::string::npos);
  // ZURÜCK at the first question: back to the main screen, nothing printed.
  EXPECT_EQ(e.snaps[1].text(1, 2, 79), kMenuLine);
  EXPECT_EQ(e.printer, "");
}

// The printer goes offline just before the last {RET} that starts the printout, so the failure
// comes while printing and not at an earlier question.
TEST(AddressManagerFlow, PrinterFailureGivesTheErrorAlertAndLosesNothing) {
  E2E e;
  installFive(e);
  int st = e.run("d4{RET}{RET}1{RET}{PRINTER OFFLINE}{RET}{SNAP}{RET}{SNAP}{PRINTER READY}2{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  // Error alert, address menu, form for a new address, and the end of the keys.
  ASSERT_EQ(e.snaps.size(), 4u);
  EXPECT_NE(e.snaps[0].all().find("F e h l e r"), std::string::npos) << e.snaps[0].all();
  EXPECT_EQ(e.snaps[1].text(1, 2, 79), kMenuLine);
  // The manager works on: a new address is offered under number 6.
  EXPECT_EQ(e.snaps[2].text(1, 7, 34), " Adresse wird unter 6 gespeichert.");
  EXPECT_EQ(e.printer, "");
  // The form was opened but never filled in, so both the records and the counter stay at five
  // customers.
  EXPECT_EQ(e.readFk("KARTEI.RDM"), customerFile(fiveCustomers()));
  EXPECT_EQ(e.readFk("ADN"), "5\r\n");
}

// The parameter is the content of ADN, except for the word "missing", which removes the file.
class AddressCounterBroken : public ::testing::TestWithParam<const char*> {};

// Opens the address manager twice. Each attempt must give its alert, and a single {RET} must lead
// back to a main menu that still takes keys, as the final "q" shows.
TEST_P(AddressCounterBroken, AlertsOnceAndReturnsToTheMainMenu) {
  E2E e;
  installFive(e);
  if (std::string(GetParam()) == "missing")
    e.removeFk("ADN");
  else
    e.writeFk("ADN", GetParam());
  int st = e.run("d{SNAP}{RET}{SNAP}d{SNAP}{RET}q");
  EXPECT_EQ(st, 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 3u);
  EXPECT_NE(e.snaps[0].all().find("F e h l e r"), std::string::npos);
  EXPECT_NE(e.snaps[1].all().find("E= Einstellung"), std::string::npos) << e.snaps[1].all();
  EXPECT_NE(e.snaps[2].all().find("F e h l e r"), std::string::npos);
  // The records must survive a counter that cannot be used.
  EXPECT_EQ(e.readFk("KARTEI.RDM"), customerFile(fiveCustomers()));
}

INSTANTIATE_TEST_SUITE_P(Counter, AddressCounterBroken, ::testing::Values("missing", "x\r\n", "-2\r\n"),
                         [](const auto& info) {
                           // Names go by position, since a value such as "-2\r\n" holds characters
                           // that gtest does not accept in a test name. A value added or moved
                           // above needs its name changed here.
                           return std::string(info.index == 0 ? "missing" : info.index == 1 ? "text" : "negative");
                         });

// Key 6 only shows an alert, key 7 belongs to no function, and 0 leaves the address manager.
TEST(AddressManagerFlow, MasterDataAlertAndLeavingWithZero) {
  E2E e;
  installFive(e);
  int st = e.run("d6{SNAP}{RET}{SNAP}7{SNAP}0{SNAP}q");
  EXPECT_EQ(st, 0) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 4u);
  std::string all = e.snaps[0].all();
  EXPECT_NE(all.find("Kunden-Stammdatenverwaltung in dieser"), std::string::npos) << all;
  EXPECT_NE(all.find("  Version zur Zeit nicht verfügbar!"), std::string::npos);
  EXPECT_EQ(e.snaps[1].text(1, 2, 79), kMenuLine);
  // Compares the whole screen, so an ignored key may not leave a trace anywhere.
  EXPECT_EQ(e.snaps[2].rows, e.snaps[1].rows);  // other keys are ignored
  // "0" restarts: the title screen runs and the main menu follows.
  EXPECT_NE(e.snaps[3].all().find("E= Einstellung"), std::string::npos) << e.snaps[3].all();
}

}  // namespace
}  // namespace orv::test

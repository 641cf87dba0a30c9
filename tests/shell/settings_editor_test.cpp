#include <gtest/gtest.h>

#include "flow/flow.h"
#include "services/core/control.h"
#include "services/platform.h"
#include "services/text/cp437.h"
#include "support/cases.h"
#include "support/e2e.h"
#include "support/fake_platform.h"
#include "support/key_steps.h"

namespace orv::test {
namespace {

const std::string kOldSettings = "1\r\n14\r\n19\r\n27\r\n5\r\n";  // drive 1, to see the 3 written

std::string oldLetterhead() {
  // Bytes before record 1 that the program never touches.
  return std::string(110, 'Z') + "Alte Firma          " + "Zweite Zeile        " + "       Altweg 3, Hof" +
         std::string(16, ' ') + "12345 Altstadt" + "    Tel. 0123/456789";
}

// The answers of the first stage after "Daten ändern???" with yes.
std::string settingsAnswers(const std::string& yes, const std::string& date) {
  return yes + "{RET}7.5{RET}16{RET}30{RET}25{RET}" + date + "{RET}";
}

TEST(SettingsEditorFlow, ScreensOfBothStages) {
  E2E e;
  int st = e.run("e{SNAP}0{RET}{SNAP}0{RET}");
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  ASSERT_GE(e.snaps.size(), 2u);
  const Snapshot& first = e.snaps[0];
  const Snapshot& second = e.snaps[1];
  expectFixture("shell/fixtures/settings_editor_first_stage.txt", first.all());
  expectFixture("shell/fixtures/settings_editor_second_stage.txt", second.all());
  EXPECT_EQ(first.colorAt(1, 1), "43");   // 20 counts as 4
  EXPECT_EQ(first.colorAt(76, 1), "43");  // the bar is 76 wide
  EXPECT_EQ(first.colorAt(77, 1), "00");
  EXPECT_EQ(first.colorAt(1, 15), "80");  // hints
  EXPECT_EQ(first.colorAt(1, 23), "80");
  EXPECT_EQ(first.colorAt(46, 2), "70");  // values
  EXPECT_EQ(first.colorAt(1, 10), "f0");  // the question
  EXPECT_EQ(first.cursor_col, 36);
  EXPECT_EQ(first.cursor_row, 10);
  EXPECT_EQ(second.colorAt(46, 3), "70");
  EXPECT_EQ(second.colorAt(1, 24), "80");
  EXPECT_EQ(second.colorAt(1, 10), "f0");
  EXPECT_EQ(second.cursor_col, 45);
  EXPECT_EQ(second.cursor_row, 10);
}

// Both exits end at the menu; the title screen shows itself by its pauses of
// 50 ticks, which the direct way to the menu does not take.
TEST(SettingsEditorFlow, AnswersZeroAndZeroWriteNothingAndShowTheTitleScreen) {
  E2E e;
  e.writeFk("MWST", kOldSettings);
  e.writeFk("BRIEF.RDM", oldLetterhead());
  int st = e.run("e0{RET}0{RET}" + kKeepPlatformChoices + "{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_EQ(e.snaps[0].text(1, 1, 14), "E= Einstellung");
  EXPECT_EQ(e.snaps[0].text(36, 18, 8), "09:00:05");
  EXPECT_EQ(e.readFk("MWST"), kOldSettings);
  EXPECT_EQ(e.readFk("BRIEF.RDM"), oldLetterhead());

  st = e.run("e0{RET}1{RET}{RET}{RET}{RET}{RET}{RET}" + kKeepPlatformChoices + "{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  EXPECT_EQ(e.snaps[0].text(1, 1, 14), "E= Einstellung");
  EXPECT_EQ(e.snaps[0].text(36, 18, 8), "09:00:03");
}

class SettingsEditorYes : public ::testing::TestWithParam<const char*> {};

// Any answer but 0 changes the settings; the fee 7.5 is stored as 7 and the
// first line becomes 3. The editor opened again shows what was stored.
TEST_P(SettingsEditorYes, StoresTheTypedValues) {
  E2E e;
  e.writeFk("MWST", kOldSettings);
  int st = e.run("e" + settingsAnswers(GetParam(), "") + "0{RET}" + kKeepPlatformChoices + "e{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  EXPECT_EQ(e.readFk("MWST"), "3\r\n30\r\n16\r\n25\r\n7\r\n");
  ASSERT_EQ(e.snaps.size(), 2u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(1, 2, 47), "Bisherige Mahngebühr (2./3.Mahnung) je  DM = 7 ");
  EXPECT_EQ(s.text(1, 3, 47), "Bisheriger Mehrwertsteuersatz in Prozent   = 16");
  EXPECT_EQ(s.text(1, 4, 47), "Mahnung nach...Tagen (automat.Mahnverfahr.)= 30");
  EXPECT_EQ(s.text(1, 6, 47), "Bisher Übertrag nach...ausgedruckten Zeilen= 25");
  EXPECT_EQ(s.text(1, 7, 55), "Bisheriges Systemdatum Ihres Computers     = 14.07.1995");
}

INSTANTIATE_TEST_SUITE_P(SettingsEditor, SettingsEditorYes, ::testing::Values("1", "2", "-1"));

class SettingsEditorVatRate : public ::testing::TestWithParam<const char*> {};

// A rate below 0 or above 100 % is refused with the alert and asked again on
// its row; the rate typed then is stored.
TEST_P(SettingsEditorVatRate, OutsideZeroToHundredIsRefused) {
  E2E e;
  e.writeFk("MWST", kOldSettings);
  const std::string keys =
      "e1{RET}8{RET}" + std::string(GetParam()) + "{RET}{SNAP}{RET}{SNAP}19{RET}30{RET}25{RET}{RET}";
  EXPECT_EQ(e.run(keys), kExitScriptUsedUp) << e.stderr_text;
  ASSERT_GE(e.snaps.size(), 2u);
  EXPECT_NE(e.snaps[0].all().find("Mehrwertsteuersatz ungültig!"), std::string::npos) << e.snaps[0].all();
  EXPECT_NE(e.snaps[0].all().find("Erlaubt sind 0 bis 100 Prozent."), std::string::npos) << e.snaps[0].all();
  EXPECT_NE(e.snaps[0].all().find(" O K "), std::string::npos) << e.snaps[0].all();
  EXPECT_EQ(e.snaps[1].text(1, 3, 50), "Neuer Mehrwertsteuersatz in Prozent........= ?    ");
  EXPECT_EQ(e.readFk("MWST"), "3\r\n30\r\n19\r\n25\r\n8\r\n");
}

INSTANTIATE_TEST_SUITE_P(SettingsEditor, SettingsEditorVatRate, ::testing::Values("-5", "101", "99999999999"));

TEST(SettingsEditorFlow, PromptsStandOnTheRowsOfTheirValues) {
  E2E e;
  e.writeFk("MWST", "3\r\n14\r\n19\r\n27\r\n12345\r\n");
  int st = e.run("e1{RET}8{SNAP}{RET}16{RET}30{RET}25{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 3u);
  // The old value is blanked, so it does not mix with the typed one.
  EXPECT_EQ(e.snaps[0].text(1, 2, 52), "Neuer Betrag der Mahngeb.(2./3.Mahnung) je = ? 8    ");
  const Snapshot& s = e.snaps[1];
  EXPECT_EQ(s.text(1, 3, 50), "Neuer Mehrwertsteuersatz in Prozent........= ? 16 ");
  EXPECT_EQ(s.text(1, 4, 50), "Neuer Verzugszeitraum. Mahnung nach...Tagen= ? 30 ");
  EXPECT_EQ(s.text(1, 5, 53), "Bisheriges Speicher-Laufwerk (A,B,Festpl.) =  Festpl.");
  EXPECT_EQ(s.text(1, 6, 50), "Neuer Übertrag nach...ausgedruckten Zeilen = ? 25 ");
  EXPECT_EQ(s.rows[6], "Neues Sytemdatum Ihres Computers, Achtung!" + std::string(38, ' '));
  EXPECT_EQ(s.text(1, 8, 47), "stellt sich bei eingebauter Funkuhr selbst!= ? ");
  EXPECT_EQ(s.cursor_col, 48);
  EXPECT_EQ(s.cursor_row, 8);
}

struct DateCase {
  const char* typed;
  const char* shown;
};
// How gtest and ctest name the case.
void PrintTo(const DateCase& c, std::ostream* os) { *os << "typed \"" << c.typed << "\""; }

class SettingsEditorDate : public ::testing::TestWithParam<DateCase> {};

// The typed date moves the program's clock; the next start without a given
// date still has it, as a PC keeps its date.
TEST_P(SettingsEditorDate, SetsTheProgramsDate) {
  E2E e;
  int st = e.run("e" + settingsAnswers("1", GetParam().typed) + "0{RET}" + kKeepPlatformChoices + "{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_EQ(e.snaps[0].text(35, 20, 10), GetParam().shown);
  if (std::string(GetParam().shown) == "14.07.1995") return;  // unchanged: nothing is kept
  st = e.run("{SNAP}", "", "");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_EQ(e.snaps[0].text(35, 20, 10), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(SettingsEditor, SettingsEditorDate,
                         ::testing::Values(DateCase{"1.1.96", "01.01.1996"}, DateCase{"1.1.70", "01.01.2070"},
                                           DateCase{"14.07.85", "14.07.1985"}, DateCase{"29.02.2000", "29.02.2000"},
                                           DateCase{"31.02.1995", "14.07.1995"}, DateCase{"", "14.07.1995"},
                                           DateCase{"1.13.96", "14.07.1995"}),
                         [](const auto& info) { return caseName("typed_" + std::string(info.param.typed)); });

TEST(SettingsEditorFlow, LetterheadLinesAreStoredAsTheFileFormatSays) {
  E2E e;
  e.writeFk("BRIEF.RDM", oldLetterhead());
  int st = e.run(
      "e0{RET}1{RET}Georg Mustermann, Inhaber{RET}Im-und Export GmbH{RET}Weg 1, Hof{RET}"
      "1234 Musterstadt, OT Nord{RET}{RET}" +
      kKeepPlatformChoices + "{SNAP}e0{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  std::string expected = std::string(110, 'Z') +             // untouched
                         "Georg Mustermann, In" +            // 25 typed, the first 20 kept
                         "Im-und Export GmbH  " +            // left-aligned
                         "          Weg 1, Hof" +            // right-aligned
                         "     1234 Musterstadt, OT Nord" +  // right-aligned in 30
                         std::string(20, ' ');               // an empty line
  EXPECT_EQ(e.readFk("BRIEF.RDM"), expected);
  ASSERT_EQ(e.snaps.size(), 3u);
  EXPECT_EQ(e.snaps[0].text(1, 1, 14), "E= Einstellung");
  EXPECT_EQ(e.snaps[0].text(36, 18, 8), "09:00:03");  // the menu without the title screen
  const Snapshot& s = e.snaps[1];
  EXPECT_EQ(s.rows[1], std::string(80, ' '));
  EXPECT_EQ(s.text(1, 3, 65), "Bisheriger Name (1)....................... = Georg Mustermann, In");
  EXPECT_EQ(s.text(1, 5, 65), "Bisherige  Straße bzw Postfachnummer...... =           Weg 1, Hof");
  EXPECT_EQ(s.text(1, 6, 75), "Bisherige Ortsangabe...................... =      1234 Musterstadt, OT Nord");
  EXPECT_EQ(s.text(1, 7, 65), "Bisherige Telefon/Fax Angabe.............. = " + std::string(20, ' '));
}

TEST(SettingsEditorFlow, NewLetterheadLinesFollowEachOther) {
  E2E e;
  int st = e.run("e0{RET}1{RET}Eins{RET}Zwei{RET}Drei{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.rows[2], "Neuer Name (1).............................= Eins" + std::string(31, ' '));
  EXPECT_EQ(s.rows[3], "Neuer Name (2).............................= Zwei" + std::string(31, ' '));
  EXPECT_EQ(s.rows[4], "Neue Straße bzw Postfachnummer.............= Drei" + std::string(31, ' '));
  EXPECT_EQ(s.text(1, 6, 45), "Bisherige Ortsangabe...................... = ");
  EXPECT_EQ(s.colorAt(1, 3), "f0");
}

struct BrokenLetterhead {
  const char* name;
  int size;  // -1: the file is missing
};
// How gtest and ctest name the case.
void PrintTo(const BrokenLetterhead& c, std::ostream* os) { *os << c.name; }

class SettingsEditorLetterheadFailure : public ::testing::TestWithParam<BrokenLetterhead> {};

// The editor cannot create the letterhead: the global error alert follows, and
// the settings answered before are already saved.
TEST_P(SettingsEditorLetterheadFailure, BringsTheGlobalErrorAlert) {
  E2E e;
  if (GetParam().size < 0)
    e.removeFk("BRIEF.RDM");
  else
    e.writeFk("BRIEF.RDM", std::string(static_cast<std::size_t>(GetParam().size), ' '));
  int st = e.run("e" + settingsAnswers("1", "") + "{SNAP}{ESC}");
  EXPECT_EQ(st, 0);
  ASSERT_EQ(e.snaps.size(), 1u);
  std::string all = e.snaps[0].all();
  EXPECT_NE(all.find("ORVANTIKUS PC Programmfehler:"), std::string::npos) << all;
  EXPECT_EQ(e.readFk("MWST"), "3\r\n30\r\n16\r\n25\r\n7\r\n");
  EXPECT_TRUE(e.existsFk("BRIEF.RDM"));
  EXPECT_EQ(e.readFk("BRIEF.RDM").size(), static_cast<std::size_t>(std::max(GetParam().size, 0)));
}

INSTANTIATE_TEST_SUITE_P(SettingsEditor, SettingsEditorLetterheadFailure,
                         ::testing::Values(BrokenLetterhead{"missing", -1}, BrokenLetterhead{"short", 219}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a settings file the editor fails at once, with its hints on the
// screen; the failure goes on to the global error alert.
TEST(SettingsEditorFlow, AMissingSettingsFileFailsAfterTheHints) {
  FakePlatform fp;
  EXPECT_THROW(settingsEditor(), Failure);
  auto rowText = [](int r, int len) {
    std::string out;
    for (int c = 1; c <= len; ++c) out += static_cast<char>(screen().at(c, r).ch);
    return out;
  };
  EXPECT_EQ(rowText(1, 14), " Einstellungen");
  EXPECT_EQ(rowText(15, 11), "Hinweise...");
  EXPECT_EQ(rowText(23, 56), cp437("Eingabe der Uhrzeit bitte mit Punkten: z.B.:  14.07.1985"));
  EXPECT_EQ(rowText(2, 10), std::string(10, ' '));
}

}  // namespace
}  // namespace orv::test

#include "shell/file_utilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "flow/document.h"
#include "flow/flow.h"
#include "flow/main_menu.h"
#include "services/core/control.h"
#include "services/platform.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"
#include "shell/main_menu.h"
#include "support/e2e.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

namespace fs = std::filesystem;

std::string row(const ScreenModel& s, int r) {
  std::string out;
  for (int c = 1; c <= kCols; ++c) out += static_cast<char>(s.at(c, r).ch);
  return out;
}

// Runs a menu function in process until it transfers control; gives the entry.
Entry transferOf(void (*function)()) {
  try {
    function();
  } catch (const Transfer& t) {
    return t.next;
  }
  return nullptr;
}

// ---- Deleting saved documents ----

TEST(DeleteSavedDocumentsRule, NamesWithPathCharactersDeleteNothing) {
  EXPECT_EQ(savedDocumentToDelete("r_12"), "C:\\FK\\R_12.RDX");
  EXPECT_EQ(savedDocumentToDelete("xyz"), "C:\\FK\\XYZ.RDX");
  EXPECT_EQ(savedDocumentToDelete(""), "C:\\FK\\.RDX");
  for (const char* bad : {"..\\r_1", "../r_1", "\\FK\\R_1", "c:r_1", "a:\\r_1", "..", "r_1/x", "x..y"})
    EXPECT_EQ(savedDocumentToDelete(bad), "") << bad;
}

TEST(DeleteSavedDocumentsFlow, NoSavedDocumentsShowsOnlyTheHints) {
  E2E e;
  int st = e.run("k{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.rows[0], " Rechnungs-/Angebotsdateien (***.RDX) löschen" + std::string(35, ' '));
  EXPECT_EQ(s.colorAt(1, 1), "43");
  EXPECT_EQ(s.colorAt(76, 1), "43");
  EXPECT_EQ(s.text(1, 2, 61), "Bitte geben Sie den vollständigen Namen (ohne Punkt und.RDX!)");
  EXPECT_EQ(s.text(1, 3, 59), "der zu löschenden Datei ein NICHT LÖSCHEN=BITTE X EINGEBEN!");
  EXPECT_EQ(s.colorAt(1, 2), "40");
  EXPECT_EQ(s.cursor_col, 1);
  EXPECT_EQ(s.cursor_row, 4);
}

TEST(DeleteSavedDocumentsFlow, DeletesTheNamedDocumentAndListsTheRest) {
  E2E e;
  e.writeFk("R_12.RDX", "x");
  e.writeFk("A_7.RDX", "y");
  e.writeFk("R_12.RDM", "z");
  int st = e.run("k{SNAP}r_12{SNAP}{RET}{SNAP}xyz{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 5u);
  EXPECT_EQ(e.snaps[0].text(1, 2, 10), "A_7.RDX   ");
  EXPECT_EQ(e.snaps[0].text(1, 3, 10), "R_12.RDX  ");
  EXPECT_EQ(e.snaps[0].colorAt(1, 2), "f0");
  EXPECT_EQ(e.snaps[0].text(1, 4, 10), "Bitte gebe");
  EXPECT_EQ(e.snaps[1].text(1, 6, 5), "r_12 ");  // typed on row 6, in (15,0)
  EXPECT_EQ(e.snaps[1].colorAt(1, 6), "f0");
  EXPECT_FALSE(e.existsFk("R_12.RDX"));
  EXPECT_TRUE(e.existsFk("A_7.RDX"));
  EXPECT_TRUE(e.existsFk("R_12.RDM"));
  // The screen comes back without R_12; a name that matches nothing changes nothing.
  EXPECT_EQ(e.snaps[2].text(1, 2, 10), "A_7.RDX   ");
  EXPECT_EQ(e.snaps[2].text(1, 3, 10), "Bitte gebe");
  EXPECT_EQ(e.snaps[3].all(), e.snaps[2].all());
  EXPECT_EQ(e.snaps[3].colors, e.snaps[2].colors);
}

TEST(DeleteSavedDocumentsFlow, XGoesBackToTheMenuAndDeletesNothing) {
  for (const char* x : {"x", "X"}) {
    E2E e;
    e.writeFk("X.RDX", "x");
    int st = e.run(std::string("k") + x + "{RET}{SNAP}");
    EXPECT_EQ(st, kExitScriptUsedUp);
    ASSERT_EQ(e.snaps.size(), 2u);
    EXPECT_EQ(e.snaps[0].text(1, 1, 14), "E= Einstellung");
    EXPECT_TRUE(e.existsFk("X.RDX"));
  }
}

TEST(DeleteSavedDocumentsFlow, XShowsTheMessageForFifteenTicksAndKeepsTheSettings) {
  FakePlatform fp;
  resetMainMenu();
  fp.type("x{RET}");
  std::int64_t before = fp.ms;
  EXPECT_EQ(transferOf(deleteSavedDocuments), &mainMenu);
  EXPECT_TRUE(settingsCurrent());
  // Hints on rows 2 and 3, the input on row 4, an empty line, the message.
  EXPECT_EQ(row(screen(), 5), std::string(80, ' '));
  EXPECT_EQ(row(screen(), 6), cp437("KEINE DATEI ZUM LÖSCHEN AUSGEWÄHLT !") + std::string(44, ' '));
  EXPECT_EQ(fp.ms - before, 15 * 55);
  resetMainMenu();
}

// Only saved documents in C:\FK\ can go: a name with a path in it deletes
// nothing, and the screen comes back as for an unknown name.
TEST(DeleteSavedDocumentsFlow, TraversalAttemptsLeaveEveryFileInPlace) {
  E2E e;
  e.writeFk("R_1.RDX", "in FK");
  std::string outside = e.root() + "/C/R_1.RDX";
  fs::create_directories(e.root() + "/C/SUB");
  std::string deeper = e.root() + "/C/SUB/R_1.RDX";
  for (const auto& p : {outside, deeper}) std::ofstream(p) << "outside FK";
  int st = e.run(
      "k{SNAP}..\\r_1{RET}{SNAP}../r_1{RET}\\r_1{RET}c:\\r_1{RET}c:r_1{RET}..\\sub\\r_1{RET}"
      "\\fk\\r_1{RET}c:\\fk\\r_1{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(deeper));
  EXPECT_TRUE(e.existsFk("R_1.RDX"));
  ASSERT_EQ(e.snaps.size(), 4u);
  EXPECT_EQ(e.snaps[1].all(), e.snaps[0].all());
  EXPECT_EQ(e.snaps[2].all(), e.snaps[0].all());
  // The same name without a path is deleted, in C:\FK\ only.
  st = e.run("kr_1{RET}");
  EXPECT_FALSE(e.existsFk("R_1.RDX"));
  EXPECT_TRUE(fs::exists(outside));
}

TEST(DeleteSavedDocumentsFlow, ALongListStandsInColumnsAboveTheHints) {
  E2E e;
  for (int i = 1; i <= 30; ++i) e.writeFk("R_" + std::to_string(100 + i) + ".RDX", "x");
  int st = e.run("k{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(1, 1, 5), " Rech");
  EXPECT_EQ(s.text(1, 2, 78), "R_101.RDX    R_102.RDX    R_103.RDX    R_104.RDX    R_105.RDX    R_106.RDX    ");
  EXPECT_EQ(s.text(1, 6, 78), "R_125.RDX    R_126.RDX    R_127.RDX    R_128.RDX    R_129.RDX    R_130.RDX    ");
  EXPECT_EQ(s.text(1, 7, 10), "Bitte gebe");
  EXPECT_EQ(s.cursor_row, 9);
}

// ---- Free space ----

TEST(FreeSpaceFlow, DriveAWithoutAFolderHasNoBytes) {
  E2E e;
  int st = e.run("f{SNAP}{RET}{SNAP}{RET}{SNAP}{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 5u);
  const Snapshot& first = e.snaps[0];
  EXPECT_EQ(first.text(1, 1, 44), " Freier Speicherplatz (Diskette/Festplatte) ");
  EXPECT_EQ(first.colorAt(76, 1), "43");
  EXPECT_NE(first.all().find("Freien Platz ermitteln"), std::string::npos);
  EXPECT_NE(first.all().find("oder zurück zum Menue?"), std::string::npos);
  EXPECT_NE(first.all().find("FREIPL"), std::string::npos);
  EXPECT_NE(first.all().find("MENUE"), std::string::npos);
  const Snapshot& drives = e.snaps[1];
  EXPECT_NE(drives.all().find("Der freie Speicherplatz"), std::string::npos);
  EXPECT_NE(drives.all().find("soll ermittelt werden"), std::string::npos);
  EXPECT_NE(drives.all().find("von Laufwerk..."), std::string::npos);
  const Snapshot& s = e.snaps[2];
  EXPECT_EQ(s.block(8, 15), R"(Die Diskette in Laufwerk A verfügt derzeit

über 0 Bytes freien Speicherplatz.




Weiter mit [RETURN])");
  EXPECT_EQ(s.colorAt(1, 8), "f0");
  EXPECT_EQ(s.cursor_col, 1);
  EXPECT_EQ(s.cursor_row, 16);
  // Return runs the function again on a fresh screen.
  EXPECT_EQ(e.snaps[3].rows[7], std::string(80, ' '));
  EXPECT_NE(e.snaps[3].all().find("Freien Platz ermitteln"), std::string::npos);
}

TEST(FreeSpaceFlow, DriveCShowsItsFreeBytesAndTheyStayForAnEscape) {
  E2E e;
  // Left from the default A wraps round to C.
  int st = e.run("f{RET}{LEFT}{RET}{SNAP}{RET}{ESC}{ESC}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 3u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.rows[7], "Die Diskette in Laufwerk C (Festpl.) verfügt derzeit" + std::string(28, ' '));
  EXPECT_TRUE(std::regex_match(s.rows[9], std::regex("über [1-9][0-9]* Bytes freien Speicherplatz\\. *"))) << s.rows[9];
  // Escape at the first alert goes on; Escape at the drive alert keeps the last query.
  EXPECT_EQ(e.snaps[1].rows[7], s.rows[7]);
  EXPECT_EQ(e.snaps[1].rows[9], s.rows[9]);
}

TEST(FreeSpaceFlow, EscapeOnTheFirstQueryShowsNoDriveAndNoBytes) {
  E2E e;
  int st = e.run("f{ESC}{SNAP}{ESC}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 3u);
  EXPECT_NE(e.snaps[0].all().find("von Laufwerk..."), std::string::npos);
  EXPECT_EQ(e.snaps[1].text(1, 8, 42), "Die Diskette in Laufwerk  verfügt derzeit ");
  EXPECT_EQ(e.snaps[1].text(1, 10, 35), "über 0 Bytes freien Speicherplatz. ");
}

// The typed line is thrown away whole: a comma in it leaves no answer behind
// for the next question (here the settings editor's first).
TEST(FreeSpaceFlow, TypingIsInvisibleAndMenueGoesBack) {
  E2E e;
  int st = e.run("f{RET}{RIGHT}{RET}ab,1{SNAP}{RET}{RIGHT}{RET}{SNAP}e{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 4u);
  EXPECT_EQ(e.snaps[0].rows[7], "Die Diskette in Laufwerk B verfügt derzeit" + std::string(38, ' '));
  EXPECT_EQ(e.snaps[0].colorAt(1, 16), "00");
  EXPECT_EQ(e.snaps[0].colorAt(4, 16), "00");
  EXPECT_EQ(e.snaps[1].text(1, 1, 14), "E= Einstellung");
  EXPECT_EQ(e.snaps[2].text(1, 2, 20), "Bisherige Mahngebühr");
  EXPECT_EQ(e.snaps[2].cursor_col, 36);
  EXPECT_EQ(e.snaps[2].cursor_row, 10);
}

// ---- Loading a saved document ----

TEST(LoadSavedDocumentFlow, CancelReturnsToAFreshMenu) {
  E2E e;
  e.writeFk("R_12.RDX", "x");
  int st = e.run("l{SNAP}{ESC}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 3u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(1, 1, 24), " Angebot/Rechnung laden ");
  EXPECT_EQ(s.colorAt(76, 1), "43");
  EXPECT_NE(s.all().find("Verzeichnis: C:\\FK\\*.RDX"), std::string::npos);
  EXPECT_NE(s.all().find("R_12.RDX"), std::string::npos);
  EXPECT_EQ(s.text(20, 6, 5), ".RDX ");  // the name field starts with the default name
  EXPECT_EQ(e.snaps[1].text(1, 1, 14), "E= Einstellung");
}

class LoadWithoutAName : public ::testing::TestWithParam<const char*> {};

// Back into the menu loop: the load screen stays under the clock and the menu
// keys work at once. A name that is no saved document counts as none, so the
// help mode can never rewrite another data file.
TEST_P(LoadWithoutAName, ShowsTheMessageOverTheLoadScreen) {
  E2E e;
  std::string customers = e.readFk("KARTEI.RDM");
  int st = e.run(std::string("l{BS}{BS}{BS}{BS}") + GetParam() + "{RET}{SNAP}i{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 3u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(1, 1, 24), " Angebot/Rechnung laden ");
  EXPECT_EQ(s.rows[1], "Sie haben keine Datei ausgewählt!" + std::string(47, ' '));
  EXPECT_EQ(s.colorAt(1, 2), "80");
  EXPECT_EQ(s.text(36, 18, 8), "09:00:02");
  EXPECT_EQ(s.text(35, 20, 10), "14.07.1995");
  EXPECT_NE(e.snaps[1].all().find("Fakturierungsprogramm"), std::string::npos);
  EXPECT_EQ(e.readFk("KARTEI.RDM"), customers);
}

INSTANTIATE_TEST_SUITE_P(LoadSavedDocument, LoadWithoutAName, ::testing::Values("", "KARTEI.RDM", "MWST"));

// The unchanged default name and a typed name of no existing file name no
// saved document: the global error alert, and no empty file is left behind.
TEST(LoadSavedDocumentFlow, ANameOfNoFileBringsTheGlobalErrorAlert) {
  for (const char* typed : {"", "{HOME}X"}) {
    E2E e;
    int st = e.run(std::string("l") + typed + "{RET}{SNAP}{ESC}");
    EXPECT_EQ(st, 0);
    ASSERT_EQ(e.snaps.size(), 1u);
    EXPECT_NE(e.snaps[0].all().find("ORVANTIKUS PC Programmfehler:"), std::string::npos);
    EXPECT_FALSE(e.existsFk(".RDX"));
    EXPECT_FALSE(e.existsFk("X.RDX"));
  }
}

TEST(LoadSavedDocumentFlow, AChosenFileIsHandedToTheDocumentStartInLoadedMode) {
  FakePlatform fp;
  fp.writeHost("A_3.RDX", "a");
  fp.writeHost("R_12.RDX", "r");
  document() = DocumentState{};
  // The list holds [..], A_3.RDX and R_12.RDX.
  fp.type("{TAB}{DOWN}{DOWN}{RET}");
  EXPECT_EQ(transferOf(loadSavedDocument), &documentStart);
  EXPECT_EQ(document().loaded_file, "C:\\FK\\R_12.RDX");
  EXPECT_EQ(document().kind, DocumentKind::Loaded);
  EXPECT_EQ(document().mode, DocumentMode::Loaded);
  EXPECT_EQ(row(screen(), 1), padRight(" Angebot/Rechnung laden", 80));
  document() = DocumentState{};
}

std::string lineRecord(const std::string& pos, const std::string& desc, const std::string& amount) {
  return padRight(pos, 10) + padRight(desc, 50) + padLeft(amount, 9);
}

std::string rightTrimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
  return s;
}

// A saved invoice of four lines, the third marked deleted.
std::string savedInvoice() {
  return lineRecord("", "", "") + lineRecord("1", "Schrank montiert       2 Stk      50.00", "100.00") +
         lineRecord("2", "Anfahrt", "0.00") + lineRecord("###", "Alter Posten", "99.00") +
         lineRecord("4", "Kabel                 10 lfm      2.50", "25.00") +
         lineRecord("----------", "Kabel                 10 lfm      2.50", "25.00");
}

// Reload, browse to the end, print as an invoice for a typed address: the
// printed positions are the lines of the saved file, which stays as it was.
TEST(LoadSavedDocumentFlow, AReloadIsPrintedAgainAsAnInvoice) {
  E2E e;
  e.writeFk("R_12.RDX", savedInvoice());
  int st = e.run(
      "l{TAB}{DOWN}{RET}"                 // choose R_12.RDX from the list
      "{SNAP}1{SNAP}1{SNAP}{RIGHT}{RET}"  // help mode, browser, print question: RECHNUNG
      "0{RET}{RET}Herrn{RET}Hans Meier{RET}Hauptstr. 5{RET}12345 Berlin{RET}{RIGHT}{RET}"  // typed address
      "{RET}"                                                                              // the invoice number: PLUS 1
      "{RIGHT}{RET}"                                                                       // letterhead: J A
      "{RET}{RIGHT}{RET}{RET}"  // no partial payments, no Skonto, not saved
      "{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 5u);
  EXPECT_EQ(e.snaps[0].text(2, 1, 18), "Speichertext laden");
  EXPECT_EQ(e.snaps[0].text(64, 1, 10), "Hilfemodus");
  EXPECT_EQ(e.snaps[1].text(20, 6, 16), "Schrank montiert");
  EXPECT_NE(e.snaps[2].all().find("Soll die Datei ausgedruckt"), std::string::npos);
  EXPECT_EQ(e.snaps[3].text(1, 1, 14), "E= Einstellung");

  std::vector<std::string> printed;
  std::istringstream in(e.printer);
  for (std::string line; std::getline(in, line);) printed.push_back(rightTrimmed(line));
  // Position, three blanks, description, a blank and the amount column; a line
  // of 0.00 shows no amount.
  auto printedLine = [](const char* pos, const char* desc, const char* amount) {
    return rightTrimmed(padRight(pos, 10) + "   " + padRight(desc, 50) + " " + padLeft(amount, 9));
  };
  std::vector<std::string> expected = {
      printedLine("1", "Schrank montiert       2 Stk      50.00", "100.00"),
      printedLine("2", "Anfahrt", ""),
      printedLine("4", "Kabel                 10 lfm      2.50", "25.00"),
  };
  auto first = std::find(printed.begin(), printed.end(), expected[0]);
  ASSERT_NE(first, printed.end()) << utf8(e.printer);
  ASSERT_GE(printed.end() - first, 3);
  EXPECT_EQ(std::vector<std::string>(first, first + 3), expected) << utf8(e.printer);
  EXPECT_EQ(e.printer.find("Alter Posten"), std::string::npos);
  EXPECT_EQ(e.printer.find("----------   "), std::string::npos);
  EXPECT_NE(e.printer.find("Nettobetrag                                    DM =   125.00"), std::string::npos);
  EXPECT_NE(e.printer.find("Rechnung Nr.: 95-00001"), std::string::npos);
  EXPECT_EQ(e.readFk("R_12.RDX"), savedInvoice());
  EXPECT_EQ(e.readFk("NUM"), "1\r\n0\r\n");
}

TEST(LoadSavedDocumentFlow, EndeAtThePrintQuestionGoesBackToTheMenu) {
  E2E e;
  e.writeFk("R_12.RDX", savedInvoice());
  int st = e.run("l{TAB}{DOWN}{RET}11{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_EQ(e.snaps[0].text(1, 1, 14), "E= Einstellung");
  EXPECT_TRUE(e.printer.empty());
  EXPECT_EQ(e.readFk("R_12.RDX"), savedInvoice());
}

TEST(SavedDocumentNameRule, OnlyRdxNamesAreSavedDocuments) {
  EXPECT_TRUE(isSavedDocumentName("C:\\FK\\R_12.RDX"));
  EXPECT_TRUE(isSavedDocumentName("A:\\A_1.RDX"));
  EXPECT_TRUE(isSavedDocumentName("C:\\FK\\.RDX"));
  EXPECT_FALSE(isSavedDocumentName("C:\\FK\\KARTEI.RDM"));
  EXPECT_FALSE(isSavedDocumentName("C:\\FK\\MWST"));
  EXPECT_FALSE(isSavedDocumentName("C:\\FK\\RDX"));
  EXPECT_FALSE(isSavedDocumentName("C:\\FK\\"));
}

}  // namespace
}  // namespace orv::test

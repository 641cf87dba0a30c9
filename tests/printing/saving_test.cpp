/*
 * Follows the working file INTER.RDM once a document has been printed: it stays where it is, moves
 * to a name made of A_ or R_ plus the typed text, or is left alone while a loaded document is
 * copied instead. The first tests feed scripted keys to the flow inside this process and look at
 * the fake host folder, the screen cells and the way the run ended. HandOffFlow starts one step
 * earlier, at the dunning entry that precedes the save question. The last group drives the real
 * program from its menu and also compares the printer bytes with fixtures.
 */
#include "printing/saving.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "entry/entry_state.h"
#include "flow/document.h"
#include "flow/dunning_file.h"
#include "flow/main_menu.h"
#include "printing/totals.h"
#include "services/core/control.h"
#include "services/dos/drives.h"
#include "services/platform.h"
#include "services/text/cp437.h"
#include "services/text/text_rules.h"
#include "support/e2e.h"
#include "support/fake_platform.h"

namespace orv::test {
namespace {

// The rule covers the typed part alone, without prefix or extension. Empty is valid, six
// characters pass and "ABCDEFG" with seven fails.
TEST(SaveName, LettersAndDigitsUpToSix) {
  for (const char* ok : {"", "AB12", "ABCDEF", "R", "123456"}) EXPECT_TRUE(validSaveName(ok)) << ok;
  for (std::string bad : {"ABCDEFG", "A B", "A.B", "A,B", "..", "A\\B", "A/B", "A:", "A_B", " ", "*"})
    EXPECT_FALSE(validSaveName(bad)) << bad;
  // In code page 437 this letter is a single byte, so it is refused for its kind and not for its
  // length.
  EXPECT_FALSE(validSaveName(cp437("Ä")));
  EXPECT_FALSE(validSaveName("ab"));  // the dialog upper-cases first
  // The path is the folder, the prefix, the name and .RDX joined together; an empty name leaves
  // just the prefix, as in R_.RDX.
  EXPECT_EQ(savedDocumentPath("A_", "AB12"), "C:\\FK\\A_AB12.RDX");
  EXPECT_EQ(savedDocumentPath("R_", ""), "C:\\FK\\R_.RDX");
}

using End = FlowEnd;

// Runs the flow against a fresh FakePlatform for each test. The entry and totals state lives
// outside the fixture, so SetUp resets it before choosing the document kind.
class SaveFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    resetEntrySubsystem();
    resetTotalsSubsystem();
    document().kind = DocumentKind::Invoice;
    fp.writeHost("INTER.RDM", working);
  }
  // Opening for reading is the test, so an empty file counts as existing.
  bool exists(const std::string& name) const { return std::ifstream(fp.fk() + "/" + name).good(); }
  // Row r begins with the expected text (code page 437).
  void expectRow(int r, const std::string& expected) const {
    // Cells to the right of the expected text are not compared.
    EXPECT_EQ(row(r).substr(0, expected.size()), expected) << "row " << r;
  }
  // Columns and rows count from 1. Each cell gives one code page 437 byte, which is why
  // expectations with umlauts go through cp437().
  std::string row(int r) const {
    std::string out;
    for (int c = 1; c <= 80; ++c) out += static_cast<char>(screen().at(c, r).ch);
    return out;
  }
  FakePlatform fp;
  const std::string working = std::string(69, ' ') + "the working file";
};

// NEIN is preselected at the end-of-print question; one step right is SPEICHERN.
constexpr const char* kSpeichern = "{RIGHT}{RET}";

TEST_F(SaveFlow, SavedAsAngebotWithTheTypedNameUpperCased) {
  // The {RET} after kSpeichern accepts the preselected A_. The name is echoed as typed, "A_ab12",
  // while the file becomes A_AB12.RDX.
  fp.type(std::string(kSpeichern) + "{RET}ab12{RET}");
  EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::MainMenu);
  EXPECT_EQ(fp.readHost("A_AB12.RDX"), working);
  EXPECT_FALSE(exists("INTER.RDM"));
  EXPECT_EQ(row(1), padRight(" Datei abspeichern", 76) + "    ");
  EXPECT_EQ(screen().at(1, 1).fg, 4);  // colour 20 shows as red
  EXPECT_EQ(screen().at(1, 1).bg, 3);
  expectRow(3, "     Der eben ausgedruckte Angebots-/Rechnungstext wird immer in");
  expectRow(11, "     vor und die Endung .RDX dahinter!   ");
  EXPECT_EQ(screen().at(6, 11).fg, 8);
  expectRow(15, cp437("     maximale Eingabelänge= 5 Buchstaben!: A_ab12"));
  expectRow(18, "Die Datei wurde abgespeichert unter C:\\FK\\A_AB12.RDX");
  // The fake's clock must stand at exactly 2750 ms, so another delay counted on this path would
  // fail here.
  EXPECT_EQ(fp.ms, 50 * 55);  // the pause before the menu
}

TEST_F(SaveFlow, AnEmptyNameGivesRUnderscore) {
  // {RIGHT}{RET} chooses R_, and the last {RET} confirms a name with nothing typed.
  fp.type(std::string(kSpeichern) + "{RIGHT}{RET}{RET}");
  EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::MainMenu);
  EXPECT_EQ(fp.readHost("R_.RDX"), working);
  expectRow(15, cp437("     maximale Eingabelänge= 5 Buchstaben!: R_  "));
}

TEST_F(SaveFlow, NeinKeepsTheWorkingFile) {
  // Both answers can share one fixture because neither changes the files.
  for (const char* keys : {"{RET}", "{ESC}"}) {
    fp.type(keys);
    EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::MainMenu);
    EXPECT_EQ(fp.readHost("INTER.RDM"), working);
  }
  EXPECT_TRUE(matchingFiles("C:\\FK\\*.RDX").empty());
}

TEST_F(SaveFlow, OverwritingNeedsBothConfirmations) {
  fp.writeHost("R_X.RDX", "old");
  // After the name x, {RIGHT}{RET} picks Überschreiben at the first question and the final {RET}
  // accepts the preselected answer of the second.
  fp.type(std::string(kSpeichern) + "{RIGHT}{RET}x{RET}{RIGHT}{RET}{RET}");
  EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::MainMenu);
  EXPECT_EQ(fp.readHost("R_X.RDX"), working);
  EXPECT_FALSE(exists("INTER.RDM"));
}

TEST_F(SaveFlow, EveryOtherAnswerKeepsTheOldFile) {
  struct Case {
    const char* answers;  // at the two overwrite questions
    End end;
  } cases[] = {
      {"{RET}", End::KeysRanOut},                  // Neuer Name: the dialog again
      {"{ESC}", End::KeysRanOut},                  // Esc: the dialog again
      {"{LEFT}{RET}", End::Restart},               // Abbruch
      {"{RIGHT}{RET}{RIGHT}{RET}", End::Restart},  // Überschreiben, then Abbruch
      {"{RIGHT}{RET}{ESC}", End::KeysRanOut},      // Überschreiben, then Esc
  };
  for (const auto& c : cases) {
    // Written anew for each case, so a case that damaged the file cannot affect the next one.
    fp.writeHost("R_X.RDX", "old");
    fp.type(std::string(kSpeichern) + "{RIGHT}{RET}x{RET}" + c.answers);
    FlowRun run = runFlow(endOfPrintQuestion);
    EXPECT_EQ(run.end, c.end) << c.answers;
    EXPECT_EQ(fp.readHost("R_X.RDX"), "old") << c.answers;
    EXPECT_EQ(fp.readHost("INTER.RDM"), working) << c.answers;
    // KeysRanOut means the flow was still waiting for input when the script ended; the last entry
    // reached must then be the save dialog.
    if (c.end == End::KeysRanOut) {
      EXPECT_EQ(run.last(), saveDialog) << c.answers;
    }
    // Keys that a case left unread would otherwise be typed into the next one.
    fp.keys.clear();
  }
}

TEST_F(SaveFlow, TheExistingFileIsNamedWithItsBackslashes) {
  fp.writeHost("R_X.RDX", "old");
  fp.type(std::string(kSpeichern) + "{RIGHT}{RET}x{RET}");  // the keys run out at the alert
  EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::KeysRanOut);
  // The rows are joined with line breaks, so a text must stand within one row to be found, but its
  // position in the box stays open.
  std::string all;
  for (int r = 1; r <= 25; ++r) all += row(r) + "\n";
  EXPECT_NE(all.find("Datei C:\\FK\\R_X.RDX existiert bereits!"), std::string::npos) << all;
  EXPECT_NE(all.find(cp437("Neuer Name")), std::string::npos);
  EXPECT_NE(all.find(cp437("Überschreiben")), std::string::npos);
}

TEST_F(SaveFlow, NeuerNameAsksAgainFromTheStart) {
  fp.writeHost("R_X.RDX", "old");
  // The first {RET} after x takes Neuer Name. The dialog then starts over with the prefix, so the
  // earlier R_ is forgotten and {RET} yields A_Y.RDX.
  fp.type(std::string(kSpeichern) + "{RIGHT}{RET}x{RET}{RET}" + "{RET}y{RET}");
  EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::MainMenu);
  EXPECT_EQ(fp.readHost("R_X.RDX"), "old");
  EXPECT_EQ(fp.readHost("A_Y.RDX"), working);
}

TEST_F(SaveFlow, EscapeAtSpeichernAlsGoesBackToTheQuestion) {
  fp.type(std::string(kSpeichern) + "{ESC}" + "{RET}");
  FlowRun run = runFlow(endOfPrintQuestion);
  EXPECT_EQ(run.end, End::MainMenu);
  // The list holds the entries reached after the starting one, in order: Esc leads back to the
  // question, not to the menu.
  EXPECT_EQ(run.passed, (std::vector<Entry>{saveDialog, endOfPrintQuestion, mainMenu}));
  EXPECT_EQ(fp.readHost("INTER.RDM"), working);
}

TEST_F(SaveFlow, NamesThatNoFileCanHoldAreAskedAgain) {
  // The three refused names fail for a dot, for seven characters and for an umlaut. One more {RET}
  // is needed before each new name.
  fp.type(std::string(kSpeichern) + "{RET}abc.d{RET}{RET}abcdefg{RET}{RET}" + "bär" + "{RET}{RET}ok{RET}");
  EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::MainMenu);
  // An exact list also rules out files left behind under a shortened or altered form of the
  // refused names.
  EXPECT_EQ(matchingFiles("C:\\FK\\*.RDX"), (std::vector<std::string>{"A_OK.RDX"}));
  expectRow(15, cp437("     maximale Eingabelänge= 5 Buchstaben!: A_ok"));
}

TEST_F(SaveFlow, AMissingWorkingFileFailsAndDeletesNothing) {
  std::remove((fp.fk() + "/INTER.RDM").c_str());
  fp.writeHost("R_X.RDX", "old");
  fp.type(std::string(kSpeichern) + "{RIGHT}{RET}x{RET}{RIGHT}{RET}{RET}");
  // Both overwrite questions were confirmed, yet the old file has to survive: the missing source
  // must be noticed before the target is touched.
  EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::Failure);
  EXPECT_EQ(fp.readHost("R_X.RDX"), "old");
}

TEST_F(SaveFlow, AReprintedSavedDocumentIsCopied) {
  fp.writeHost("R_OLD.RDX", "the saved document");
  // In this mode the source is loaded_file instead of INTER.RDM, and it is copied rather than
  // moved.
  document().mode = DocumentMode::PrintLoaded;
  document().loaded_file = "C:\\FK\\R_OLD.RDX";
  fp.type(std::string(kSpeichern) + "{RET}new{RET}");
  EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::MainMenu);
  EXPECT_EQ(fp.readHost("A_NEW.RDX"), "the saved document");
  EXPECT_EQ(fp.readHost("R_OLD.RDX"), "the saved document");
  EXPECT_EQ(fp.readHost("INTER.RDM"), working);
  // Saved again over itself, with both confirmations: nothing is lost.
  fp.type(std::string(kSpeichern) + "{RIGHT}{RET}old{RET}{RIGHT}{RET}{RET}");
  // Source and target are the same file here, so removing the target before reading the source
  // would destroy the document.
  EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::MainMenu);
  EXPECT_EQ(fp.readHost("R_OLD.RDX"), "the saved document");
  // Over another file, and with the working file gone.
  std::remove((fp.fk() + "/INTER.RDM").c_str());
  // A_NEW.RDX exists from the first save, hence the two overwrite answers. The copy must not
  // depend on INTER.RDM.
  fp.type(std::string(kSpeichern) + "{RET}new{RET}{RIGHT}{RET}{RET}");
  EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::MainMenu);
  EXPECT_EQ(fp.readHost("A_NEW.RDX"), "the saved document");
  EXPECT_FALSE(exists("INTER.RDM"));
}

TEST_F(SaveFlow, ACopyThatCannotBeReadChangesNothing) {
  document().mode = DocumentMode::PrintLoaded;
  document().loaded_file = "C:\\FK\\R_GONE.RDX";
  fp.writeHost("A_NEW.RDX", "old");
  fp.type(std::string(kSpeichern) + "{RET}new{RET}{RIGHT}{RET}{RET}");
  // The loaded file does not exist, so the copy has to fail before the confirmed target is
  // replaced.
  EXPECT_EQ(runFlow(endOfPrintQuestion).end, End::Failure);
  EXPECT_EQ(fp.readHost("A_NEW.RDX"), "old");
  EXPECT_EQ(fp.readHost("INTER.RDM"), working);
}

// Adds an empty dunning file to the fixture: MDN holds the count 0, and MAHN.RDM holds just slot
// 0, 31 blanks that are not an entry.
class HandOffFlow : public SaveFlow {
 protected:
  void SetUp() override {
    // Must come first, because it resets the totals state that receives amount_due below.
    SaveFlow::SetUp();
    fp.writeHost("MDN", "0\r\n");
    fp.writeHost("MAHN.RDM", std::string(31, ' '));
    document().invoice_number = 12;
    // The number is a double; the entry is expected to hold 7, with the fraction dropped.
    document().customer_number = 7.9;
    totalsState().amount_due = 1150;
  }
  // Slot 0 is subtracted before dividing. The file must hold at least those 31 bytes, since the
  // subtraction is unsigned and would wrap.
  std::size_t entries() const { return (fp.readHost("MAHN.RDM").size() - 31) / 31; }
};

TEST_F(HandOffFlow, OneEntryWhateverTheSaveDialogDoes) {
  // SPEICHERN, Esc, SPEICHERN, Neuer Name on an existing file, Esc, NEIN.
  fp.writeHost("A_X.RDX", "old");
  fp.type(std::string(kSpeichern) + "{ESC}" + kSpeichern + "{RET}x{RET}{RET}{ESC}{RET}");
  EXPECT_EQ(runFlow(dunningHandOff).end, End::MainMenu);
  // Esc returns to the question and not to the hand-off, so going round the save dialog repeatedly
  // cannot add a second entry.
  ASSERT_EQ(entries(), 1u);
  EXPECT_EQ(readDunningSlot(1).amount, "  1150.00");
  EXPECT_EQ(readDunningSlot(1).customer_number, 7);
  EXPECT_EQ(readDunningSlot(1).invoice_number, 12);
  // The hand-off run again for the same invoice adds nothing.
  fp.type("{RET}");
  // The totals state is deliberately not reset between the two runs.
  EXPECT_EQ(runFlow(dunningHandOff).end, End::MainMenu);
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(readSlotCount(), 1);
}

TEST_F(HandOffFlow, OnlyInvoicesGetAnEntry) {
  for (DocumentKind kind : {DocumentKind::Offer, DocumentKind::Confirmation}) {
    // Without this reset, the state left by the first kind could be the reason why the second adds
    // nothing.
    resetTotalsSubsystem();
    document().kind = kind;
    fp.type("{RET}");
    EXPECT_EQ(runFlow(dunningHandOff).end, End::MainMenu);
    EXPECT_EQ(entries(), 0u) << kindText(kind);
  }
}

TEST_F(HandOffFlow, ARestartAfterTheEntryKeepsIt) {
  fp.writeHost("R_X.RDX", "old");
  fp.type(std::string(kSpeichern) + "{RIGHT}{RET}x{RET}{LEFT}{RET}");
  // The entry is written before the save dialog opens, so Abbruch there does not take it back.
  EXPECT_EQ(runFlow(dunningHandOff).end, End::Restart);
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(fp.readHost("INTER.RDM"), working);
}

}  // namespace
}  // namespace orv::test

// ---- Through the real program: an invoice printed, then saved.

namespace orv::test {
namespace {

void prepare(E2E& e) {
  // The fields are 10, 28, 28 and 34 characters wide, followed by 46 blanks: 146 bytes in all.
  std::string customer7 = std::string("Herrn") + std::string(5, ' ') + "Max Mustermann" + std::string(14, ' ') +
                          "Hauptstr. 5" + std::string(17, ' ') + "12345 Musterstadt" + std::string(17 + 46, ' ');
  // Record n starts at 146 * n, so seven blank records put this customer at number 7.
  e.writeFk("KARTEI.RDM", std::string(146 * 7, ' ') + customer7);
  e.writeFk("ADN", "7\r\n");
  e.writeFk("NUM", "11\r\n344\r\n");
  e.writeFk("MWST", "3\r\n14\r\n15\r\n27\r\n5\r\n");
}

// Invoice 12 for customer 7 over 1000.00 net, no payments, no note, up to the
// end-of-print question.
std::string invoicePrinted() {
  // In order: invoice, customer 7, next number, one line of 10 at 100, "-" to end the lines, help
  // mode 2, no letterhead, no payments, no note.
  return "r7{RET}{RET}01.03.95{RET}Arbeitsstunden{RET}10{RET}6{RET}100{RET} -{RET}2{RET}{RET}{RIGHT}{RET}";
}
constexpr const char* kSave = "{RIGHT}{RET}";
constexpr const char* kAngebot = "{RET}";
constexpr const char* kRechnung = "{RIGHT}{RET}";

// Slot 0 is the blank one, so entries start at n = 1. A file shorter than 31 * n bytes makes
// substr throw.
std::string slot(const E2E& e, int n) { return e.readFk("MAHN.RDM").substr(static_cast<std::size_t>(31 * n), 31); }

TEST(SavingEndToEnd, SavedAsAAB12) {
  E2E e;
  prepare(e);
  // The snapshot falls after the prefix choice and before the name. The closing q leaves the
  // program from the main menu.
  ASSERT_EQ(e.run(invoicePrinted() + kSave + kAngebot + "{SNAP}ab12{RET}q"), 0) << e.stderr_text;
  expectFixture("printing/fixtures/saving_invoice.prn", e.printer);
  ASSERT_EQ(e.snaps.size(), 1u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(1, 1, 80), " Datei abspeichern" + std::string(62, ' '));
  // The first digit is the foreground and the second the background, matching fg 4 and bg 3 in the
  // in-process test.
  EXPECT_EQ(s.colorAt(1, 1), "43");
  EXPECT_EQ(s.text(1, 3, 64), "     Der eben ausgedruckte Angebots-/Rechnungstext wird immer in");
  EXPECT_EQ(s.text(1, 11, 38), "     vor und die Endung .RDX dahinter!");
  EXPECT_EQ(s.colorAt(6, 7), "80");
  EXPECT_EQ(s.text(1, 15, 45), "     maximale Eingabelänge= 5 Buchstaben!: A_");
  EXPECT_EQ(s.colorAt(6, 15), "f0");
  // The prompt with its prefix fills columns 1 to 45, so typing starts in column 46.
  EXPECT_EQ(s.cursor_col, 46);
  EXPECT_EQ(s.cursor_row, 15);
  std::string saved = e.readFk("A_AB12.RDX");
  // Three records of 69 bytes: a blank one, the invoice line at 69 and the closing dashes at 138.
  ASSERT_EQ(saved.size(), 69u * 3);
  EXPECT_EQ(saved.substr(69, 10), "01.03.95  ");
  EXPECT_EQ(saved.substr(138, 10), "----------");
  EXPECT_FALSE(e.existsFk("INTER.RDM"));
  EXPECT_EQ(e.readFk("MAHN.RDM").size(), 62u);  // the invoice's dunning entry, once
}

TEST(SavingEndToEnd, AnEmptyNameGivesR_RDX) {
  E2E e;
  prepare(e);
  ASSERT_EQ(e.run(invoicePrinted() + kSave + kRechnung + "{RET}q"), 0) << e.stderr_text;
  // The same fixture as for A_AB12, because the save answers come after printing and must not
  // alter the printed bytes.
  expectFixture("printing/fixtures/saving_invoice.prn", e.printer);
  EXPECT_EQ(e.readFk("R_.RDX").size(), 69u * 3);
  EXPECT_FALSE(e.existsFk("INTER.RDM"));
}

TEST(SavingEndToEnd, NeinKeepsTheWorkingFile) {
  E2E e;
  prepare(e);
  ASSERT_EQ(e.run(invoicePrinted() + "{RET}q"), 0) << e.stderr_text;
  EXPECT_EQ(e.readFk("INTER.RDM").size(), 69u * 3);
  // Slot 0 plus one entry: declining to save does not prevent the dunning entry.
  EXPECT_EQ(e.readFk("MAHN.RDM").size(), 62u);
}

TEST(SavingEndToEnd, SavedTwiceUnderOneNameWithBothConfirmations) {
  E2E e;
  prepare(e);
  // The second invoice has another line, so the saved file shows which one it is.
  std::string second = "r7{RET}{RET}02.03.95{RET}Anfahrt{RET}1{RET}{RET}50{RET} -{RET}2{RET}{RET}{RIGHT}{RET}";
  // The first snapshot shows the question about the existing file, the second the confirmation
  // that follows Überschreiben.
  std::string keys = invoicePrinted() + kSave + kRechnung + "x{RET}" + second + kSave + kRechnung + "x{RET}" +
                     "{SNAP}{RIGHT}{RET}{SNAP}{RET}q";
  ASSERT_EQ(e.run(keys), 0) << e.stderr_text;
  expectFixture("printing/fixtures/saving_twice.prn", e.printer);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_NE(e.snaps[0].all().find("Datei C:\\FK\\R_X.RDX existiert bereits!"), std::string::npos) << e.snaps[0].all();
  EXPECT_NE(e.snaps[0].all().find("Neuer Name"), std::string::npos);
  EXPECT_NE(e.snaps[1].all().find("Datei überschreiben oder"), std::string::npos) << e.snaps[1].all();
  EXPECT_NE(e.snaps[1].all().find("Überschr."), std::string::npos);
  EXPECT_EQ(e.readFk("R_X.RDX").substr(69, 10), "02.03.95  ");
  EXPECT_FALSE(e.existsFk("INTER.RDM"));
  // Two printed invoices, two dunning entries, both listed.
  EXPECT_EQ(e.readFk("MAHN.RDM").size(), 31u * 3);
  EXPECT_EQ(e.readFk("MDN"), "2\r\n");
}

TEST(SavingEndToEnd, AReprintedSavedDocumentIsCopiedAndTheWorkingFileLeftAlone) {
  E2E e;
  prepare(e);
  // Builds one 69-byte record: 10 for the position, 50 for the text and 9 for the right-aligned
  // amount.
  auto record = [](const std::string& pos, const std::string& desc, const std::string& amount) {
    return padRight(pos, 10) + padRight(desc, 50) + padLeft(amount, 9);
  };
  const std::string saved =
      std::string(69, ' ') + record("01.02.95", "Wartung", "80.00") + record("----------", "Wartung", "80.00");
  // Different from the loaded document, so that saving the wrong source would show.
  const std::string other = std::string(69, ' ') + record("----------", "", "0.00");
  e.writeFk("R_12.RDX", saved);
  e.writeFk("INTER.RDM", other);
  // Load R_12.RDX, browse to its end, print it as invoice 12 for customer 7, save as A_KOPIE.
  std::string keys = "l{TAB}{DOWN}{RET}11{RIGHT}{RET}7{RET}{RET}{RET}{RET}{RIGHT}{RET}" + std::string(kSave) +
                     kAngebot + "kopie{RET}q";
  ASSERT_EQ(e.run(keys), 0) << e.stderr_text;
  EXPECT_NE(e.printer.find("01.02.95     Wartung"), std::string::npos) << utf8(e.printer);
  // 80.00 net plus 15 percent, 12.00, gives 92.00, the amount the dunning entry must carry as
  // well.
  EXPECT_NE(e.printer.find("Gesamtbetrag                                   DM =    92.00"), std::string::npos);
  EXPECT_EQ(e.readFk("A_KOPIE.RDX"), saved);
  EXPECT_EQ(e.readFk("R_12.RDX"), saved);
  EXPECT_EQ(e.readFk("INTER.RDM"), other);
  EXPECT_EQ(slot(e, 1).substr(15, 9), "    92.00");
}

}  // namespace
}  // namespace orv::test

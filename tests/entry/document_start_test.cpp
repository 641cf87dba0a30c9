// The document start and position entry, walked with the real program.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/e2e.h"
#include "support/key_steps.h"

namespace orv::test {
namespace {

using Address = std::array<std::string, 4>;  // Anrede, Name, Straße, PLZ/Ort

// Cuts or fills s to exactly n bytes, so "Herr" with n = 10 gets six blanks and a longer text
// loses its tail. The std::min is needed because both sizes are unsigned: without it a text longer
// than n would wrap the subtraction to a huge fill count.
std::string pad(const std::string& s, std::size_t n) {
  return s.substr(0, n) + std::string(n - std::min(n, s.size()), ' ');
}
// The count is cast to an unsigned size, so it must not be negative; a negative one would ask for
// an enormous string.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Builds one record of 146 bytes: 10 + 28 + 28 + 34 for the address and 46 blanks. Conversion to
// code page 437 has to come before the padding, because ö or ß takes two bytes in UTF-8 but one
// afterwards; padding first would leave the field a byte short and shift what follows.
std::string customerRecord(const Address& a) {
  return pad(cp437(a[0]), 10) + pad(cp437(a[1]), 28) + pad(cp437(a[2]), 28) + pad(cp437(a[3]), 34) + blanks(46);
}

// A customer file with these customers from number 1, and its counter.
void writeCustomers(const E2E& e, const std::vector<Address>& customers) {
  // A blank record 0 goes in front, so customer n starts at byte n * 146 and the customer number
  // can serve directly as the record number.
  std::string file = blanks(146);
  for (const auto& a : customers) file += customerRecord(a);
  e.writeFk("KARTEI.RDM", file);
  // The counter equals the highest customer number written. Tests that need a counter that
  // disagrees with the file overwrite ADN after this call.
  e.writeFk("ADN", std::to_string(customers.size()) + "\r\n");
}

// Customer numbers are the index plus one. Two names share "Meier" so that a search can move on
// from one hit to the next, and "GmbH" stands at the end of a name so that a match inside the text
// can be tested.
const std::vector<Address> kCustomers = {
    {"Herr", "Hans Meier", "Hauptstr. 1", "12345 Musterstadt"},
    {"Frau", "Karla Meier", "Gartenweg 7", "54321 Neudorf"},
    {"Firma", "Otto Schulz GmbH", "Industriestr. 99", "77777 Werkstadt"},
};

// Looks for the text anywhere on the screen, for alerts whose position doesn't matter to the test.
// Alert sentences that run over two rows are checked piece by piece, such as "Rech-" and
// "nungsnummer war die 41.".
bool contains(const Snapshot& s, const std::string& text) { return s.all().find(text) != std::string::npos; }

// The numbering alert after the address, answered with PLUS 1.
constexpr const char* kPlusOne = "{RET}";

TEST(DocumentStartFlow, EntryScreenAndInvoiceForCustomerOne) {
  E2E e;
  writeCustomers(e, kCustomers);
  e.writeFk("NUM", "41\r\n7\r\n");
  // The first snapshot is taken at the customer number prompt, the second at the numbering alert
  // after 1{RET}, the third once {RET} has accepted the alert's default button.
  int st = e.run("r{SNAP}1{RET}{SNAP}{RET}{SNAP}");
  // The script stops in the middle of the program on purpose, so running out of keys is the
  // expected end and not a normal exit.
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  // A run yields one snapshot more than the script has {SNAP} marks: three marks here, four
  // snapshots. The same count holds in the other size checks, so adding a mark to a script means
  // raising the expected size too.
  ASSERT_EQ(e.snaps.size(), 4u);

  const Snapshot& s = e.snaps[0];
  // The title bar is 9 + 39 + 28 = 76 characters wide, which puts the key hint at column 49.
  EXPECT_EQ(s.text(1, 1, 76), " Rechnung" + blanks(39) + "DAT'-'= ENDE oder Hilfemodus");
  EXPECT_EQ(s.colorAt(1, 1), "43");
  EXPECT_EQ(s.text(3, 3, 24), "Kundennummer eingeben...");
  EXPECT_EQ(s.text(3, 4, 23), "(0= Neueingabe/suchen):");
  // The input starts right behind the prompt: column 3 plus its 23 characters gives 26.
  EXPECT_EQ(s.cursor_col, 26);
  EXPECT_EQ(s.cursor_row, 4);
  EXPECT_EQ(s.colorAt(3, 3), "f0");
  EXPECT_EQ(s.text(2, 24, 45), "Korlund Software - ORVANTIKUS PC - Vers. 3,O ");
  EXPECT_EQ(s.text(49, 24, 8), "Zeile: 0");
  EXPECT_EQ(s.text(3, 22, 52), "Bisheriger Angebots-/Rechnungsbetrag (ohne MWST) DM=");
  EXPECT_EQ(s.text(60, 24, 10), "14.07.1995");
  EXPECT_EQ(s.text(71, 24, 5), "09:00");
  EXPECT_EQ(s.colorAt(2, 24), "80");
  EXPECT_EQ(s.colorAt(71, 24), "80");

  // The numbering alert over the address display.
  const Snapshot& a = e.snaps[1];
  EXPECT_TRUE(contains(a, "Letzte gespeicherte Rech-")) << a.all();
  EXPECT_TRUE(contains(a, "nungsnummer war die 41."));
  EXPECT_TRUE(contains(a, "Neueingabe oder +1"));
  // Street and town start at column 25, so the salutation and name on the left have 22 columns.
  // The trailing blanks in the expected text prove that the rest of the field was cleared, not
  // just that the words are there.
  EXPECT_EQ(a.text(3, 3, 41), "Herr      " + blanks(12) + "Hauptstr. 1" + blanks(8));
  EXPECT_EQ(a.text(3, 4, 22), "Hans Meier" + blanks(12));
  EXPECT_EQ(a.text(25, 4, 17), "12345 Musterstadt");

  // PLUS 1: number 42, the offer line unchanged.
  const Snapshot& p = e.snaps[2];
  EXPECT_EQ(p.text(66, 3, 9), "KdnNr.1  ");
  EXPECT_EQ(p.text(66, 4, 10), "Rechn.42  ");
  EXPECT_EQ(p.text(3, 8, 4), "DAT ");
  EXPECT_EQ(p.cursor_col, 7);
  EXPECT_EQ(p.cursor_row, 8);
  // Line one of NUM is the last invoice number and line two the last offer number. Drawing an
  // invoice number turns 41 into 42 and must write the 7 back unchanged.
  EXPECT_EQ(e.readFk("NUM"), "42\r\n7\r\n");
}

// Thirteen customers are needed so that 12.9 can tell truncation from rounding: rounding would
// find customer 13, a valid record, and show "Kunde 13", while truncation shows "Kunde 12". The
// number itself stays 12.9 in the display.
TEST(DocumentStartFlow, FractionalNumberReadsTheTruncatedRecordAndKeepsTheNumber) {
  E2E e;
  std::vector<Address> many;
  for (int i = 1; i <= 13; ++i)
    many.push_back(
        {"Herr", "Kunde " + std::to_string(i), "Weg " + std::to_string(i), "1000" + std::to_string(i) + " Ort"});
  writeCustomers(e, many);
  // The std::string around the first literal is required, since adding kPlusOne to a bare literal
  // would be an addition of two pointers and wouldn't compile.
  EXPECT_EQ(e.run(std::string("r12.9{RET}") + kPlusOne + "{SNAP}"), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_EQ(e.snaps[0].text(3, 4, 8), "Kunde 12");
  EXPECT_EQ(e.snaps[0].text(25, 3, 6), "Weg 12");
  EXPECT_EQ(e.snaps[0].text(66, 3, 12), "KdnNr.12.9  ");
  // NUM isn't written by this test, so the count runs on from the fixture's own start values of 0
  // and 0.
  EXPECT_EQ(e.readFk("NUM"), "1\r\n0\r\n");
}

// One name search. A null kdn marks a search that must fail; name_shown may then be null as well,
// because the test returns before it builds a string from it. A case with a kdn text must
// therefore also have a name.
struct SearchCase {
  const char* name;
  const char* keys;        // after "r0{RET}" and the search button
  const char* kdn;         // "KdnNr." text shown at (66,3) afterwards; nullptr: failed search
  const char* name_shown;  // Name at (3,4) after the search
};
// How gtest and ctest name the case.
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }

class NameSearchFlow : public ::testing::TestWithParam<SearchCase> {};

TEST_P(NameSearchFlow, ProposalsAndOutcome) {
  const SearchCase& c = GetParam();
  E2E e;
  writeCustomers(e, kCustomers);
  e.writeFk("NUM", "41\r\n7\r\n");
  // Answering 0 brings up an alert whose second button starts the search. The case's keys follow,
  // and they must also answer the numbering alert if the search is to succeed.
  int st = e.run("r0{RET}" + pickButton(2) + c.keys + "{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_FALSE(e.snaps.empty());
  if (!c.kdn) {
    // "Adresse nicht vorhanden!", then the title screen and the menu.
    ASSERT_GE(e.snaps.size(), 2u);
    const Snapshot& alert = e.snaps[0];
    EXPECT_TRUE(contains(alert, "Adresse nicht vorhanden!")) << alert.all();
    EXPECT_TRUE(contains(alert, "ZURÜCK"));
    EXPECT_EQ(e.snaps.back().text(1, 1, 14), "E= Einstellung");
    EXPECT_EQ(e.readFk("NUM"), "41\r\n7\r\n");
    return;
  }
  const Snapshot& s = e.snaps.back();
  EXPECT_EQ(s.text(66, 3, 9), c.kdn) << s.all();
  // The field is compared as a prefix, cut to the length of the expected name, so the cases don't
  // have to spell out its trailing blanks.
  EXPECT_EQ(s.text(3, 4, 22).substr(0, std::string(c.name_shown).size()), c.name_shown);
  // An invoice number is drawn for each successful search, even when the address is used with
  // customer number 0.
  EXPECT_EQ(e.readFk("NUM"), "42\r\n7\r\n");
}

// At a proposal, 1 accepts and 2 looks for the next match; 3 takes the address but not its number,
// giving KdnNr.0. With "Meier", the first 2 leads from Hans to Karla and a second 2 finds nobody,
// so the search fails. It also fails for "meier", as case counts, and for an empty text. The last
// {RET} of the successful cases answers the numbering alert.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameSearchFlow,
    ::testing::Values(SearchCase{"found", "Meier{RET}1{RET}{RET}", "KdnNr.1  ", "Hans Meier"},
                      SearchCase{"innerPart", "GmbH{RET}1{RET}{RET}", "KdnNr.3  ", "Otto Schulz GmbH"},
                      SearchCase{"weiter", "Meier{RET}2{RET}1{RET}{RET}", "KdnNr.2  ", "Karla Meier"},
                      SearchCase{"otherAnswerKeepsAddressWithoutNumber", "Karla{RET}3{RET}{RET}", "KdnNr.0  ",
                                 "Karla Meier"},
                      SearchCase{"caseDiffers", "meier{RET}{SNAP}{RET}", nullptr, nullptr},
                      SearchCase{"weiterPastTheLast", "Meier{RET}2{RET}2{RET}{SNAP}{RET}", nullptr, nullptr},
                      SearchCase{"emptyText", "{RET}{SNAP}{RET}", nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentStartFlow, SearchProposalScreen) {
  E2E e;
  writeCustomers(e, kCustomers);
  // Snapshots in order: the name prompt, Hans Meier as first proposal, Karla Meier after 2, and
  // the entry screen after 1 and the numbering alert. The fifth is the one taken at the end of the
  // run.
  EXPECT_EQ(e.run("r0{RET}" + pickButton(2) + "{SNAP}Meier{RET}{SNAP}2{RET}{SNAP}1{RET}{RET}{SNAP}"),
            kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 5u);
  EXPECT_EQ(e.snaps[0].text(3, 12, 47), "Geben Sie bitte vom Namen ein, was bekannt ist.");
  EXPECT_EQ(e.snaps[0].cursor_col, 3);
  EXPECT_EQ(e.snaps[0].cursor_row, 13);
  const Snapshot& p = e.snaps[1];
  EXPECT_EQ(p.text(3, 12, 12), "Vorschlag...");
  EXPECT_EQ(p.text(20, 12, 10), "Herr      ");
  EXPECT_EQ(p.text(20, 13, 28), "Hans Meier" + blanks(18));
  EXPECT_EQ(p.text(20, 14, 11), "Hauptstr. 1");
  EXPECT_EQ(p.text(20, 15, 17), "12345 Musterstadt");
  EXPECT_EQ(p.text(3, 3, 22), "Adresse OK=1  weiter=2");
  EXPECT_EQ(p.text(66, 3, 7), "KdnNr.1");
  EXPECT_EQ(p.text(3, 4, 2), "? ");
  EXPECT_EQ(e.snaps[2].text(20, 13, 11), "Karla Meier");
  EXPECT_EQ(e.snaps[2].text(66, 3, 7), "KdnNr.2");
  // Taken: the proposal is wiped, the address shows at the top.
  const Snapshot& t = e.snaps[3];
  // Blanks are expected over the full width of the prompt and of the proposal, so leftovers of a
  // longer earlier text would be noticed.
  EXPECT_EQ(t.text(3, 12, 50), blanks(50));
  EXPECT_EQ(t.text(20, 13, 32), blanks(32));
  EXPECT_EQ(t.text(3, 4, 11), "Karla Meier");
}

TEST(DocumentStartFlow, NewAddressNotStoredIsUsedAsTypedWithCustomerZero) {
  E2E e;
  // Read before the run, as the comparison at the end must show that the customer file didn't
  // change by a single byte.
  std::string kartei_before = e.readFk("KARTEI.RDM");
  // The second {RET} takes the default button of the alert for 0, which is new input. {RIGHT}{RET}
  // then picks "Nicht aufnehmen", and the last {RET} accepts the next invoice number.
  int st = e.run(
      "r0{RET}{RET}{SNAP}Herr Dr.{RET}{SNAP}Hans-Joachim Neumann-Oberhausen{RET}{SNAP}Weg 5{RET}"
      "99999 Dorf{RET}{SNAP}{RIGHT}{RET}{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 6u);
  EXPECT_EQ(e.snaps[0].text(3, 3, 9), "Anrede...");
  EXPECT_EQ(e.snaps[0].cursor_col, 12);
  EXPECT_EQ(e.snaps[1].text(3, 4, 9), "Name.....");
  // Widths are counted in characters, not UTF-8 bytes: "Straße" and its twelve dots make 18, and
  // the cursor follows at 3 + 18 = 21.
  EXPECT_EQ(e.snaps[2].text(3, 3, 18), "Straße............");
  EXPECT_EQ(e.snaps[2].cursor_col, 21);
  const Snapshot& a = e.snaps[3];
  EXPECT_TRUE(contains(a, "Diese Adresse ist noch nicht gespeichert!")) << a.all();
  EXPECT_TRUE(contains(a, "Soll sie in Ihre Kundennummer aufgenom-"));
  EXPECT_TRUE(contains(a, "JA aufnehmen"));
  EXPECT_TRUE(contains(a, "Nicht aufnehmen"));
  EXPECT_EQ(a.text(3, 4, 18), "PLZ und Ort.......");
  const Snapshot& p = e.snaps[4];
  EXPECT_EQ(p.text(3, 3, 8), "Herr Dr.");
  EXPECT_EQ(p.text(25, 3, 5), "Weg 5");
  // The long name as typed, partly covered by the town.
  EXPECT_EQ(p.text(3, 4, 32), "Hans-Joachim Neumann-O99999 Dorf");
  EXPECT_EQ(p.text(66, 3, 9), "KdnNr.0  ");
  EXPECT_EQ(p.text(66, 4, 9), "Rechn.1  ");
  EXPECT_EQ(e.readFk("KARTEI.RDM"), kartei_before);
  EXPECT_EQ(e.readFk("ADN"), "0\r\n");
}

TEST(DocumentStartFlow, NewAddressStoredThroughTheTakeOverScreen) {
  E2E e;
  writeCustomers(e, {kCustomers[0]});
  // After the town, one {RET} accepts "JA aufnehmen" and leads to the take-over screen, where 1
  // stores the address. The next {RET} answers the numbering alert.
  int st = e.run("r0{RET}{RET}Frau{RET}Eva Neu{RET}Ring 3{RET}50667 Köln{RET}{RET}{SNAP}1{SNAP}{RET}{SNAP}");
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  ASSERT_EQ(e.snaps.size(), 4u);
  const Snapshot& t = e.snaps[0];
  EXPECT_EQ(t.text(1, 3, 34), " Neue Adresse in Kartei übernehmen") << t.all();
  // One customer exists already, so the new one is offered number 2.
  EXPECT_EQ(t.text(2, 10, 27), "Frau" + blanks(15) + "KdnNr.:2");
  EXPECT_EQ(t.text(2, 11, 7), "Eva Neu");
  // Back in the document start: no question, the new customer looked up.
  const Snapshot& a = e.snaps[1];
  EXPECT_TRUE(contains(a, "nungsnummer war die 0.")) << a.all();
  EXPECT_EQ(a.text(3, 3, 10), "Frau      ");
  EXPECT_EQ(a.text(3, 4, 7), "Eva Neu");
  EXPECT_EQ(a.text(25, 4, 10), "50667 Köln");
  EXPECT_EQ(e.snaps[2].text(66, 3, 9), "KdnNr.2  ");
  EXPECT_EQ(e.readFk("ADN"), "2\r\n");
  std::string kartei = e.readFk("KARTEI.RDM");
  // Three records: the blank record 0, the existing customer and the new one appended behind it.
  ASSERT_EQ(kartei.size(), 3u * 146);
  // The comparison covers the four address fields, 10 + 28 + 28 + 34 = 100 bytes, and leaves out
  // the 46 bytes after them.
  EXPECT_EQ(kartei.substr(2 * 146, 100), customerRecord({"Frau", "Eva Neu", "Ring 3", "50667 Köln"}).substr(0, 100));
}

// One answer to the numbering alert. num_after holds the whole file, both lines, so that a change
// to the wrong counter fails the case.
struct NumberingCase {
  const char* name;
  const char* menu_key;
  const char* keys;  // at the numbering alert
  const char* num_after;
  const char* shown;  // at (66,4)
};
// How gtest and ctest name the case.
void PrintTo(const NumberingCase& c, std::ostream* os) { *os << c.name; }

class NumberingFlow : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(NumberingFlow, DrawsTheNumberAndRewritesBothLines) {
  const NumberingCase& c = GetParam();
  E2E e;
  writeCustomers(e, kCustomers);
  e.writeFk("NUM", "41\r\n3\r\n");
  EXPECT_EQ(e.run(std::string(c.menu_key) + "2{RET}" + c.keys + "{SNAP}"), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_EQ(e.readFk("NUM"), c.num_after);
  // The width comes from the expected text, whose two trailing blanks are part of the check.
  EXPECT_EQ(e.snaps[0].text(66, 4, static_cast<int>(std::string(c.shown).size())), c.shown);
  EXPECT_EQ(e.snaps[0].text(66, 3, 9), "KdnNr.2  ");
}

// {RET} takes the last number plus one; {LEFT}{RET} moves to the button for typing a number, which
// is stored as given, even a negative one. After {ESC} the alert comes back, and the result is 42
// and not 43, so escaping uses up no number. The offer cases change line two and leave 41 alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberingFlow,
    ::testing::Values(NumberingCase{"invoicePlusOne", "r", "{RET}", "42\r\n3\r\n", "Rechn.42  "},
                      NumberingCase{"invoiceNeu", "r", "{LEFT}{RET}7{RET}", "7\r\n3\r\n", "Rechn.7  "},
                      NumberingCase{"invoiceNeuNegative", "r", "{LEFT}{RET}-5{RET}", "-5\r\n3\r\n", "Rechn.-5  "},
                      NumberingCase{"invoiceEscapeAsksAgain", "r", "{ESC}{RET}", "42\r\n3\r\n", "Rechn.42  "},
                      NumberingCase{"offerPlusOne", "a", "{RET}", "41\r\n4\r\n", "Angeb.4  "},
                      NumberingCase{"offerNeu", "a", "{LEFT}{RET}100{RET}", "41\r\n100\r\n", "Angeb.100  "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentStartFlow, NeuPromptsAndOfferTitle) {
  E2E e;
  writeCustomers(e, kCustomers);
  e.writeFk("NUM", "41\r\n7\r\n");
  EXPECT_EQ(e.run("a{SNAP}1{RET}{SNAP}{LEFT}{RET}{SNAP}"), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 4u);
  EXPECT_EQ(e.snaps[0].text(2, 1, 32), "Angebot oder Auftragsbestätigung");
  EXPECT_EQ(e.snaps[0].text(49, 1, 28), "POS'-'= ENDE oder Hilfemodus");
  EXPECT_TRUE(contains(e.snaps[1], "botsnummer war die 7."));
  EXPECT_EQ(e.snaps[2].text(66, 3, 8), "Angebot ");
  EXPECT_EQ(e.snaps[2].text(66, 4, 5), "Nr.? ");
  // The prompt "Nr.? " is five characters long, so input starts at 66 + 5 = 71.
  EXPECT_EQ(e.snaps[2].cursor_col, 71);
}

TEST(DocumentStartFlow, NumbersBelowOneOtherThanZeroAreAskedAgain) {
  E2E e;
  writeCustomers(e, kCustomers);
  // -1 and 0.5 are both refused, although 0.5 would truncate to 0: the check looks at the typed
  // value and doesn't take a fraction for the new-address answer. The 3 then gets through.
  EXPECT_EQ(e.run("r-1{RET}{SNAP}0.5{RET}{SNAP}3{RET}{SNAP}"), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 4u);
  for (int i : {0, 1}) {
    EXPECT_EQ(e.snaps[i].text(3, 3, 24), "Kundennummer eingeben...");
    // The seven blanks behind the prompt show that the refused entry has been wiped before the
    // cursor returns to column 26.
    EXPECT_EQ(e.snaps[i].text(3, 4, 30), "(0= Neueingabe/suchen):" + blanks(7)) << i;
    EXPECT_EQ(e.snaps[i].cursor_col, 26);
  }
  EXPECT_TRUE(contains(e.snaps[2], "nungsnummer war die 0."));
  EXPECT_EQ(e.snaps[2].text(3, 4, 16), "Otto Schulz GmbH");
}

TEST(DocumentStartFlow, EscapeAtTheZeroAlertAsksForTheNumberAgain) {
  E2E e;
  writeCustomers(e, kCustomers);
  // {ESC} at the alert for 0 chooses neither new input nor search. That the following 1{RET} finds
  // Hans Meier shows the prompt is fully usable again.
  EXPECT_EQ(e.run("r0{RET}{ESC}{SNAP}1{RET}{SNAP}"), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 3u);
  EXPECT_EQ(e.snaps[0].text(3, 3, 24), "Kundennummer eingeben...");
  EXPECT_EQ(e.snaps[1].text(3, 4, 10), "Hans Meier");
}

struct MissingCustomer {
  const char* name;
  const char* adn;
  const char* number;
};
// How gtest and ctest name the case.
void PrintTo(const MissingCustomer& c, std::ostream* os) { *os << c.name; }

class MissingCustomerFlow : public ::testing::TestWithParam<MissingCustomer> {};

TEST_P(MissingCustomerFlow, GivesTheGlobalErrorAlert) {
  E2E e;
  writeCustomers(e, kCustomers);
  // Must come after writeCustomers, which writes ADN itself and would overwrite the case's
  // counter.
  e.writeFk("ADN", GetParam().adn);
  EXPECT_EQ(e.run(std::string("r") + GetParam().number + "{RET}{SNAP}"), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_TRUE(contains(e.snaps[0], "ORVANTIKUS PC Programmfehler:")) << e.snaps[0].all();
  EXPECT_TRUE(contains(e.snaps[0], "* Kunden/Rechnungsnummer falsch oder"));
}

// Customer 4 fails against a counter of 3. With the counter at 9, number 5 passes that limit but
// the file ends at record 3, so the read itself must fail. 1E20 is larger than a 64-bit integer
// can hold and must still end in the alert.
INSTANTIATE_TEST_SUITE_P(Cases, MissingCustomerFlow,
                         ::testing::Values(MissingCustomer{"aboveTheCounter", "3\r\n", "4"},
                                           MissingCustomer{"beyondTheFile", "9\r\n", "5"},
                                           MissingCustomer{"huge", "3\r\n", "1E20"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentStartFlow, MissingNumberingFileGivesTheGlobalErrorAlert) {
  E2E e;
  writeCustomers(e, kCustomers);
  e.removeFk("NUM");
  // Customer 1 exists, so the missing number file is the one thing that can raise the alert. It
  // must not be created as a side effect.
  EXPECT_EQ(e.run("r1{RET}{SNAP}"), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 2u);
  EXPECT_TRUE(contains(e.snaps[0], "ORVANTIKUS PC Programmfehler:"));
  EXPECT_FALSE(e.existsFk("NUM"));
}

TEST(DocumentStartFlow, LetterShowsItsTitleAndNeverTouchesTheNumberingFile) {
  E2E e;
  writeCustomers(e, kCustomers);
  e.writeFk("NUM", "41\r\n7\r\n");
  EXPECT_EQ(e.run("b{SNAP}2{RET}{SNAP}"), kExitScriptUsedUp);
  ASSERT_EQ(e.snaps.size(), 3u);
  const Snapshot& s = e.snaps[0];
  EXPECT_EQ(s.text(1, 1, 77), " Briefeditor" + blanks(65));
  EXPECT_EQ(s.colorAt(1, 1), "43");
  EXPECT_EQ(s.colorAt(76, 1), "43");
  // The coloured title bar ends at column 76; column 77 still has the untouched colour.
  EXPECT_EQ(s.colorAt(77, 1), "00");
  EXPECT_EQ(s.text(3, 3, 24), "Kundennummer eingeben...");
  EXPECT_EQ(s.text(49, 24, 8), "Zeile: 0");
  // A letter has no running total, so the label that invoices show in this row has to be absent.
  EXPECT_EQ(s.text(3, 22, 52), blanks(52));
  EXPECT_FALSE(contains(e.snaps[1], "Letzte gespeicherte"));
  EXPECT_EQ(e.readFk("NUM"), "41\r\n7\r\n");
}

// Position entry through the program: the working file byte for byte.
TEST(PositionEntryFlow, ThreeLinesDiscardedLineAndEndMarker) {
  E2E e;
  writeCustomers(e, kCustomers);
  // Fills record 0 with a recognisable pattern. Entry starts writing at record 1, and the pattern
  // must survive.
  std::string slot0(69, 'Z');
  e.writeFk("INTER.RDM", slot0);
  // A blank confirms a line and F discards it. The 9.00 line is thrown away with F, then its date
  // is typed again with a description of 31 characters, one more than allowed; {RET} closes that
  // alert and the description is asked again. Three empty answers make a text line without
  // quantity, unit or price.
  std::string keys = std::string("r1{RET}") + kPlusOne +
                     "01.03.{RET}Arbeit{RET}12,5{RET}1{RET}2,40{RET} "
                     "02.03.{RET}Falsch{RET}1{RET}{RET}9{RET}{SNAP}F"
                     "02.03.{RET}" +
                     std::string(31, 'L') +
                     "{RET}{SNAP}{RET}Anfahrt pauschal{RET}{RET}{RET}{RET} "
                     "03.03.{RET}Gutschrift{RET}1{RET}{RET}-5{RET} {SNAP}-{RET}";
  int st = e.run(keys);
  EXPECT_EQ(st, kExitScriptUsedUp) << e.stderr_text;
  ASSERT_GE(e.snaps.size(), 3u);
  EXPECT_TRUE(contains(e.snaps[0], "OK = Leertaste      FEHLER = Taste 'F'"));
  EXPECT_TRUE(contains(e.snaps[1], "Eingabetext ist zu lang!")) << e.snaps[1].all();
  EXPECT_TRUE(contains(e.snaps[1], "Maximal 30 Stellen!"));
  const Snapshot& s = e.snaps[2];
  // 12.5 * 2.40 = 30.00, the text line adds nothing and the credit takes off 5.00, which leaves
  // 25.00. The discarded line must not show up in the sum.
  EXPECT_EQ(s.text(61, 22, 5), "25.00");
  EXPECT_EQ(s.colorAt(61, 22), "80");
  EXPECT_EQ(s.text(49, 24, 8), "Zeile: 3");
  EXPECT_EQ(s.text(3, 18, 6), "03.03.");
  EXPECT_EQ(s.text(16, 18, 50), "Gutschrift" + blanks(23) + "1.00" + blanks(7) + "-5.00 ");
  EXPECT_EQ(s.text(68, 18, 5), "-5.00");
  EXPECT_EQ(s.colorAt(68, 18), "70");

  std::string inter = e.readFk("INTER.RDM");
  // Record 0, three lines and the end marker. Each record has 10 bytes of position, 50 of
  // description with quantity, unit and price, and 9 of amount.
  ASSERT_EQ(inter.size(), 5u * 69);
  EXPECT_EQ(inter.substr(0, 69), slot0);
  EXPECT_EQ(inter.substr(69, 69), "01.03.    Arbeit" + blanks(26) + "12.50 Stk    2.40     30.00");
  EXPECT_EQ(inter.substr(138, 69), "02.03.    Anfahrt pauschal" + blanks(34) + "     0.00");
  std::string negative = "Gutschrift" + blanks(23) + "1.00" + blanks(7) + "-5.00 ";
  EXPECT_EQ(inter.substr(207, 69), "03.03.    " + negative + "    -5.00");
  // The end marker puts dashes in the position field and zero in the amount, but carries the
  // description part of the last line along.
  EXPECT_EQ(inter.substr(276, 69), "----------" + negative + "     0.00");
}

// Back from the help mode's key 0: entry runs on the screen put back and the
// next line replaces the end marker.
TEST(PositionEntryFlow, ContinuingFromTheHelpModeReplacesTheEndMarker) {
  E2E e;
  writeCustomers(e, kCustomers);
  // The first "-{RET}" writes the end marker as record 2 and opens the help mode; key 0 returns to
  // entry. The second line is 2 * 50 = 100.00, which brings the total from 30.00 to 130.00.
  std::string keys = std::string("r1{RET}") + kPlusOne +
                     "01.03.{RET}Arbeit{RET}12,5{RET}1{RET}2,40{RET} -{RET}{SNAP}0{SNAP}"
                     "02.03.{RET}Mehr{RET}2{RET}6{RET}50{RET} {SNAP}-{RET}";
  EXPECT_EQ(e.run(keys), kExitScriptUsedUp) << e.stderr_text;
  ASSERT_GE(e.snaps.size(), 3u);
  EXPECT_TRUE(contains(e.snaps[0], "Hilfemodus")) << e.snaps[0].all();
  const Snapshot& back = e.snaps[1];
  EXPECT_EQ(back.text(3, 3, 10), "Herr      ");
  EXPECT_EQ(back.text(66, 4, 7), "Rechn.1");
  EXPECT_EQ(back.text(3, 18, 6), "01.03.");
  EXPECT_EQ(back.text(61, 22, 5), "30.00");
  EXPECT_EQ(back.text(3, 8, 4), "DAT ");
  EXPECT_EQ(e.snaps[2].text(61, 22, 6), "130.00");
  EXPECT_EQ(e.snaps[2].text(49, 24, 8), "Zeile: 2");
  std::string inter = e.readFk("INTER.RDM");
  // Record 0, two lines and one end marker. Had the old marker been kept, there would be a fifth
  // record and entry would appear to end after line one.
  ASSERT_EQ(inter.size(), 4u * 69);
  EXPECT_EQ(inter.substr(138, 69), "02.03.    Mehr" + blanks(29) + "2.00 Std   50.00    100.00");
  EXPECT_EQ(inter.substr(207, 10), "----------");
}

}  // namespace
}  // namespace orv::test

/*
 * Checks that choosing EUR instead of DM changes how amounts and labels are shown while the stored
 * data files stay alike. The text helpers are tested directly; the other tests drive the program
 * with scripted keys, mostly once per currency on two separate installations. euroLine derives the
 * expected Euro text from each DM line, so the DM output is the reference for printouts and screen
 * snapshots alike. Literal Euro lines pin down the figures as well, because a comparison of two
 * runs cannot show that a sum is right. The last tests cover how the settings file and the command
 * line pick the currency.
 */
#include "services/text/currency.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "dunning/dunning_test_data.h"
#include "flow/description_layout.h"
#include "printing/document_keys.h"
#include "support/e2e.h"

namespace orv::test {
namespace {

// ---- the pure forms ----------------------------------------------------------

struct CurrencyGuard {
  // The currency is shared state behind setCurrency, so a case that left EUR set would affect
  // later tests. The destructor goes back to DM, not to the previous value, so guards must not be
  // nested.
  explicit CurrencyGuard(Currency c) { setCurrency(c); }
  ~CurrencyGuard() { setCurrency(Currency::DM); }
};

TEST(CurrencyForms, LabelsAndShownTextsOfBothCurrencies) {
  // The 1.50 belongs to the article's words and must keep its point in EUR, while the quantity and
  // price columns turn into 12,50 and 1234,56.
  const std::string priced = describeLine("Art. 1.50 Fliesen", "12.50", "qm.", "1234.56");
  // With zero quantity and price the line counts as text, so its 12.50 keeps the point in both
  // currencies.
  const std::string text_only = describeLine("Preis 12.50 lt. Liste", "0.00", "", "0.00");
  struct Case {
    Currency currency;
    const char *label, *field, *small_unit, *amount, *priced, *text_only;
  } cases[] = {
      {Currency::DM, "DM", " DM", "Pfennige", "  -1234.50", "Art. 1.50 Fliesen               12.50 qm. 1234.56 ",
       "Preis 12.50 lt. Liste"},
      {Currency::EUR, "EUR", "EUR", "Cent", "  -1234,50", "Art. 1.50 Fliesen               12,50 qm. 1234,56 ",
       "Preis 12.50 lt. Liste"},
  };
  for (const Case& c : cases) {
    CurrencyGuard guard(c.currency);
    EXPECT_EQ(currencyLabel(), c.label);
    EXPECT_EQ(currencyField(), c.field);
    EXPECT_EQ(smallUnitName(), c.small_unit);
    EXPECT_EQ(shownAmount("  -1234.50"), c.amount);
    EXPECT_EQ(shownDescription(priced), c.priced);
    // Compares just the 21 characters of the text, so padding behind it does not matter.
    EXPECT_EQ(shownDescription(text_only).substr(0, 21), c.text_only);
  }
}

// The match is exact: lower case, a trailing blank and the empty text are all refused.
TEST(CurrencyForms, OnlyTheTwoNamesAreCurrencies) {
  struct Case {
    const char* text;
    bool valid;
    Currency currency;
  } cases[] = {{"DM", true, Currency::DM},   {"EUR", true, Currency::EUR}, {"eur", false, Currency::DM},
               {"DEM", false, Currency::DM}, {"", false, Currency::DM},    {"EUR ", false, Currency::DM}};
  for (const Case& c : cases) {
    Currency got = Currency::DM;
    // A refused text leaves the value as it was.
    EXPECT_EQ(parseCurrency(c.text, got), c.valid) << c.text;
    EXPECT_EQ(got, c.currency) << c.text;
  }
}

// ---- the expected Euro form of a DM line -------------------------------------

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// The Euro line a DM line must become: every two-decimal amount with a comma
// (dates keep their points), every "DM" read "EUR". A label with two blanks
// before it ("   DM =", "  Ges.DM", "  Betrag DM") grows to the left; "DM= "
// takes the blank after "="; else the text grows, and on a screen row the
// next run of blanks gives the column back. "Pfennige" reads "Cent".
std::string euroLine(std::string line, bool screen_row) {
  // The leading group keeps a match from starting inside a number or after a point, and the
  // lookahead rejects a further digit or a point with a digit. So 01.07.1995 and 12.05.95 stay,
  // 1.5 stays for want of a second decimal, and "1.00..." still becomes "1,00...".
  static const std::regex amount(R"((^|[^0-9.])(-?[0-9]+)\.([0-9]{2})(?![0-9]|\.[0-9]))");
  line = std::regex_replace(line, amount, "$1$2,$3");
  // Taken after the amounts are replaced, which is harmless because a comma is as wide as a point.
  const std::size_t width = line.size();
  // Removes one blank from the next run of two or more, so the columns behind that run return to
  // their place. Without such a run a single trailing blank goes; if there is none either, the
  // line stays too long and the width check below reports it.
  auto giveBackAfter = [&](std::size_t from) {
    const auto blanks = line.find("  ", from);
    if (blanks != std::string::npos)
      line.erase(blanks, 1);
    else if (!line.empty() && line.back() == ' ')
      line.pop_back();
  };
  // The search resumes three characters on, which steps over the EUR just written.
  for (auto at = line.find("DM"); at != std::string::npos; at = line.find("DM", at + 3)) {
    // A letter on either side means that DM is part of a longer word; "DM/ME" and "Ges.DM" pass,
    // since a slash and a point are not letters.
    if ((at > 0 && isLetter(line[at - 1])) || (at + 2 < line.size() && isLetter(line[at + 2]))) continue;
    std::size_t start = at;
    // A prefix belongs to the label, so the blanks to look for stand before the prefix: in "
    // Ges.DM" the start moves back four characters and the result is "    Ges.EUR".
    for (const std::string before : {"Ges.", "Betrag "})
      if (at >= before.size() && line.compare(at - before.size(), before.size(), before) == 0)
        start = at - before.size();
    line.replace(at, 2, "EUR");
    // Two blanks are required so that one remains as separator: "ME  DM/ME" becomes "ME EUR/ME",
    // but "34.50 DM" must not lose its only blank.
    if (start >= 2 && line[start - 1] == ' ' && line[start - 2] == ' ') {
      line.erase(start - 1, 1);
      // The erased blank stood before the label, so EUR has moved one to the left and the position
      // must follow it.
      --at;
    } else if (line.compare(at + 3, 2, "= ") == 0) {
      // Drops the blank after "=", which keeps the amount in its column: "DM=      1.00" becomes
      // "EUR=     1,00".
      line.erase(at + 4, 1);
    } else if (screen_row) {
      giveBackAfter(at + 3);
    }
  }
  if (const auto p = line.find("Pfennige"); p != std::string::npos) {
    line.replace(p, 8, "Cent");
    // Cent is four letters shorter than Pfennige, so four blanks at the end restore the row's
    // width.
    if (screen_row) line.append(4, ' ');
  }
  // A screen row has a fixed width, so a label whose extra letter was not made up for shows here.
  // Printed lines may grow, as "34,50 EUR Abzug." does.
  if (screen_row) {
    EXPECT_EQ(line.size(), width) << line;
  }
  return line;
}

TEST(EuroLineRule, MapsEachKindOfLabel) {
  struct Case {
    const char *dm, *eur;
  } cases[] = {
      {"             Nettobetrag                                    DM =    12.50",
       "             Nettobetrag                                   EUR =    12,50"},
      {"Datum        Bezeichnung                     Menge   ME  DM/ME     Ges.DM",
       "Datum        Bezeichnung                     Menge   ME EUR/ME    Ges.EUR"},
      {"Nr.  1 vom 01.07.1995 Rechn.Nr.0101 Kdn.Nr.0007 DM=      1.00...(M=0)",
       "Nr.  1 vom 01.07.1995 Rechn.Nr.0101 Kdn.Nr.0007 EUR=     1,00...(M=0)"},
      {"Zahlbar innerhalb 10 Tage mit 3 % Skonto = 34.50 DM Abzug.",
       "Zahlbar innerhalb 10 Tage mit 3 % Skonto = 34,50 EUR Abzug."},
      {"12.05.95     Rechnung vom: 14.07.95 um 1.5 -3.25", "12.05.95     Rechnung vom: 14.07.95 um 1.5 -3,25"},
  };
  for (const Case& c : cases) EXPECT_EQ(euroLine(c.dm, false), c.eur);
  EXPECT_EQ(euroLine(" Betrag DM...? 5      ", true), " Betrag EUR...? 5     ");
}

// ---- the same flows in both currencies ---------------------------------------

std::vector<std::string> linesOf(const std::string& text, const std::string& end) {
  // Empty lines in between are kept and a last piece without the end mark counts as a line, but a
  // text ending with the mark gives no extra empty one. The mark must not be empty, or the search
  // would never advance.
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (auto at = text.find(end); at != std::string::npos; at = text.find(end, from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + end.size();
  }
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

struct Runs {
  E2E dm, eur;
};

// Every data file of C:\FK\ by name.
std::map<std::string, std::string> dataFiles(const E2E& e) {
  // The map sorts by name, so the order in which the directory is listed has no effect, and a file
  // found in just one installation makes the comparison fail.
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(e.root() + "/C/FK"))
    files[entry.path().filename().string()] = e.readFk(entry.path().filename().string());
  return files;
}

// Runs the keys once per currency, each on a fresh installation.
void runBoth(Runs& r, void (*setup)(E2E&), const std::string& keys) {
  // Both installations get the same setup, keys, date and time, leaving the currency as the one
  // difference between the runs.
  setup(r.dm);
  setup(r.eur);
  const int dm_status = r.dm.run(keys, "14.07.1995", "09:00:00", {"--currency", "DM"});
  const int eur_status = r.eur.run(keys, "14.07.1995", "09:00:00", {"--currency", "EUR"});
  // Some scripts leave the program with q, others run out while it waits for a key, so two exit
  // codes are accepted. Both currencies must still end the same way.
  EXPECT_TRUE(dm_status == 0 || dm_status == 3) << r.dm.stderr_text;
  EXPECT_EQ(eur_status, dm_status) << r.eur.stderr_text;
  // Stored amounts keep their point: the files are the same in both.
  EXPECT_EQ(dataFiles(r.eur), dataFiles(r.dm));
}

// Each EUR line is the DM line by the rule; gives how many lines differ.
int expectEuroLines(const std::vector<std::string>& dm, const std::vector<std::string>& eur, bool screen) {
  EXPECT_EQ(eur.size(), dm.size());
  int changed = 0;
  // Stops at the shorter list; the missing lines are already reported by the size check.
  for (std::size_t i = 0; i < dm.size() && i < eur.size(); ++i) {
    EXPECT_EQ(eur[i], euroLine(dm[i], screen)) << "line " << i + 1;
    changed += eur[i] != dm[i];
  }
  return changed;
}

const std::string kTypedAddress =
    "0{RET}{RET}Herrn{RET}Hans Meier{RET}Hauptstr. 5{RET}12345 Musterort{RET}{RIGHT}{RET}{RET}";
// Four lines, the second one text only: with two lines a page, a carry-over.
const std::string kLines = lineKeys({"01.03.1995", "Montage", "10", "6", "45,5"}) +
                           lineKeys({"15.03.1995", "Nur Text", "", "", ""}) +
                           lineKeys({"16.03.1995", "Fliesen", "12,5", "3", "1234,56"}) +
                           lineKeys({"17.03.1995", "Material", "1", "", "99,99"});
// Two partial payments, 3 % within 10 days and the 30-day line, not saved.
const std::string kInvoice = "r" + kTypedAddress + kLines + "-{RET}2{RET}{RET}" +
                             "{LEFT}{RET}01.03.1995{RET}500,5{RET}{LEFT}{RET}15.04.1995{RET}100{RET}{RET}" +
                             "{RET}{RIGHT}{RIGHT}{RET}{RIGHT}{RIGHT}{RET}{RIGHT}{RET}{RET}q";
// An offer with 2 % on receipt (its kind asked again for the second sheet);
// an order confirmation with the time limit only.
const std::string kOffer =
    "a" + kTypedAddress + kLines + "-{RET}2{RET}{RET}{RET}{RET}" + "{RET}{RIGHT}{RET}{LEFT}{RET}{RET}" + "{RET}q";
const std::string kConfirmation = "a" + kTypedAddress + kLines + "-{RET}2{RIGHT}{RET}{RET}{RET}" +
                                  "{RET}{LEFT}{RET}{RIGHT}{RIGHT}{RIGHT}{RET}" + "{RET}q";

// The fourth value, 2, sets the lines per page and forces a carry-over; the fifth is the reminder
// fee of 5.
void carryOverAfterTwoLines(E2E& e) { e.writeFk("MWST", "3\r\n14\r\n19\r\n2\r\n5\r\n"); }

void threeCustomers(E2E& e) {
  installThreeCustomers(e);
  e.writeFk("MWST", "3\r\n14\r\n19\r\n27\r\n5\r\n");
}

// Slot 2, invoice 42 of customer 3, reminded `count` times before.
template <int count>
void dunnedItem(E2E& e) {
  threeCustomers(e);
  e.writeFk("MAHN.RDM", dunningFile({slotBytes("01.06.1995", 41, "99.00", 1, 0),
                                     slotBytes("12.03.1995", 42, "1234.50", 3, count)}));
  // MDN holds the number of slots in MAHN.RDM and must agree with it; dunningSlots writes 5, its
  // free slot included.
  e.writeFk("MDN", "2\r\n");
}

void dunningSlots(E2E& e) {
  threeCustomers(e);
  // The slots cover a free one, a negative amount and a wide one: 100000.00 leaves a single blank
  // after "DM=", which the longer label uses up, giving "EUR=100000,00".
  e.writeFk("MAHN.RDM",
            dunningFile({slotBytes("30.06.1995", 7, "1234.50", 1, 0), slotBytes("01.07.1995", 42, "99.95", 2, 1),
                         freeSlotBytes(), slotBytes("13.07.1995", 1234, "100000.00", 3, 0),
                         slotBytes("12.03.1995", 123, "-0.50", 0, 2)}));
  e.writeFk("MDN", "5\r\n");
}

const std::string kListAll = "m{RIGHT}{RET}{RET}";
const std::string kPrintAll = "m{RIGHT}{RIGHT}{RET}{RET}";
const std::string kReminder = kListAll + "22{RET}{RET}{RET}q";
const std::string kLetter = "b1{RET}Sehr geehrte Frau Mustermann,{RET} wie besprochen{RET} -{RET} {RET}{RET}{RET}q";
const std::string kLabels = "d4{RET}{RIGHT}{RET}1{RET}{RET} 0";

struct PrintFlow {
  const char* name;
  void (*setup)(E2E&);
  std::string keys;
  bool has_currency;     // whether any line may differ
  const char* eur_line;  // the start of one line the EUR printout holds
};

// GoogleTest calls this to print a parameter; without it a failure would show the struct's raw
// bytes.
void PrintTo(const PrintFlow& f, std::ostream* os) { *os << f.name; }

class PrintedInBothCurrencies : public ::testing::TestWithParam<PrintFlow> {};

TEST_P(PrintedInBothCurrencies, EuroLinesAreTheDmLinesByRule) {
  const PrintFlow& f = GetParam();
  Runs r;
  runBoth(r, f.setup, f.keys);
  // Two empty printouts would agree with each other, so the flow must have printed something
  // before the comparison means anything.
  ASSERT_FALSE(r.dm.printer.empty());
  // The leading line feed ties the text to the start of a printed line.
  EXPECT_NE(utf8(r.eur.printer).find("\n" + std::string(f.eur_line)), std::string::npos) << f.eur_line;
  const int changed = expectEuroLines(linesOf(utf8(r.dm.printer), "\r\n"), linesOf(utf8(r.eur.printer), "\r\n"), false);
  // A flow marked as having currency must differ somewhere, or the rule was never put to use.
  // Letters and labels must match byte for byte.
  if (f.has_currency)
    EXPECT_GT(changed, 0);
  else
    EXPECT_EQ(r.eur.printer, r.dm.printer);
}

INSTANTIATE_TEST_SUITE_P(
    Flows, PrintedInBothCurrencies,
    ::testing::Values(
        PrintFlow{"invoice", carryOverAfterTwoLines, kInvoice, true,
                  "Zahlbar innerhalb 10 Tage mit 3 % Skonto = 552,72 EUR Abzug."},
        PrintFlow{"offer", carryOverAfterTwoLines, kOffer, true,
                  "Zahlung bei Rechnungserhalt, 2 % Skonto = 380,49 EUR Abzug"},
        PrintFlow{"confirmation", carryOverAfterTwoLines, kConfirmation, true, "Zahlbar innerhalb 14 Tage ohne Abzug!"},
        PrintFlow{"reminder1", dunnedItem<0>, kReminder, true,
                  "Rechnung vom 12.03.1995 Rechn.Nr.0042 Rechnungsbetrag= 1234,50"},
        PrintFlow{"reminder2", dunnedItem<1>, kReminder, true, "Gesamtbetrag der Fälligkeiten = 1239,50 EUR"},
        PrintFlow{"reminder3", dunnedItem<2>, kReminder, true, "Gesamtbetrag der Fälligkeiten = 1244,50 EUR"},
        PrintFlow{"dunningList", dunningSlots, kPrintAll + "0q", true,
                  "Nr.  4 vom 13.07.1995 Rechn.Nr.1234 Kdn.Nr.0003 EUR=100000,00...M=0"},
        PrintFlow{"letter", threeCustomers, kLetter, false, "wie besprochen"},
        PrintFlow{"labels", threeCustomers, kLabels, false, "22222 Zwei"}),
    [](const auto& info) { return std::string(info.param.name); });

// Worked by hand: 455,00 + 15432,00 = 15887,00 is carried over, and 99,99 more gives 15986,99 net.
// 19% of that is 3037,53; less the payments of 500,50 and 100,00 the total is 18424,02, of which 3
// % is 552,72.
TEST(PrintedInEuro, TotalsAndNotesReadEuroWithTheAmountColumnKept) {
  Runs r;
  runBoth(r, carryOverAfterTwoLines, kInvoice);
  const std::string printed = utf8(r.eur.printer);
  for (const char* line : {
           "Datum        Bezeichnung                     Menge   ME EUR/ME    Ges.EUR",
           "16.03.1995   Fliesen                         12,50 qm. 1234,56   15432,00",
           "             Ü b e r t r a g                                     15887,00",
           "             Nettobetrag                                   EUR = 15986,99",
           "             zuzüglich 19% Mehrwertsteuer                  EUR +  3037,53",
           "             Abschlagszahlung vom 01.03.1995                   -   500,50",
           "             Gesamtbetrag                                  EUR = 18424,02",
           "Zahlbar innerhalb 10 Tage mit 3 % Skonto = 552,72 EUR Abzug.",
       })
    EXPECT_NE(printed.find(std::string(line) + "\r\n"), std::string::npos) << line;
}

// Two earlier reminders at a fee of 5 make 10,00, so 1234,50 grows to 1244,50.
TEST(PrintedInEuro, ReminderFeeAndTotal) {
  Runs r;
  runBoth(r, dunnedItem<2>, kReminder);
  const std::string printed = utf8(r.eur.printer);
  for (const char* line :
       {"Rechnung vom 12.03.1995 Rechn.Nr.0042 Rechnungsbetrag= 1234,50",
        "zuzüglich bisherige Mahngebühren in Höhe von 10,00 EUR", "Gesamtbetrag der Fälligkeiten = 1244,50 EUR"})
    EXPECT_NE(printed.find(std::string(line) + "\r\n"), std::string::npos) << line;
}

// ---- screens -----------------------------------------------------------------

struct ScreenFlow {
  const char* name;
  void (*setup)(E2E&);
  std::string keys;
};

void PrintTo(const ScreenFlow& f, std::ostream* os) { *os << f.name; }

class ShownInBothCurrencies : public ::testing::TestWithParam<ScreenFlow> {};

TEST_P(ShownInBothCurrencies, EuroRowsAreTheDmRowsByRule) {
  const ScreenFlow& f = GetParam();
  Runs r;
  runBoth(r, f.setup, f.keys);
  ASSERT_FALSE(r.dm.snaps.empty());
  // Must stop the test on a mismatch, since the loop indexes both lists with one counter.
  ASSERT_EQ(r.eur.snaps.size(), r.dm.snaps.size());
  int changed = 0;
  for (std::size_t k = 0; k < r.dm.snaps.size(); ++k) {
    // Adds the snapshot number to a failure, which otherwise names just the line.
    SCOPED_TRACE("snapshot " + std::to_string(k + 1));
    changed += expectEuroLines(r.dm.snaps[k].rows, r.eur.snaps[k].rows, true);
  }
  // Counted over the whole flow, so a single snapshot may be without currency.
  EXPECT_GT(changed, 0);
}

void noSetup(E2E&) {}

INSTANTIATE_TEST_SUITE_P(
    Screens, ShownInBothCurrencies,
    ::testing::Values(
        // The price prompt, the last entry and the running total, then the line
        // browser and the line editor with line 1 and its price prompt.
        ScreenFlow{"entryBrowserEditor", noSetup,
                   "r" + kTypedAddress + "01.03.1995{RET}Montage{RET}10{RET}6{RET}{SNAP}45,5{RET} {SNAP}" +
                       lineKeys({"15.03.1995", "Nur Text", "", "", ""}) + "-{RET}1{SNAP}" +
                       "51{RET}{SNAP}01.03.1995{RET}Montage{RET}10{RET}6{RET}{SNAP}"},
        ScreenFlow{"partialPayment", noSetup,
                   "r" + kTypedAddress + lineKeys({"01.03.1995", "Montage", "10", "6", "45,5"}) +
                       "-{RET}2{RET}{LEFT}{RET}01.03.1995{RET}{SNAP}500,5{RET}{SNAP}"},
        ScreenFlow{"dunningList", dunningSlots, kListAll + "{SNAP}0q"},
        ScreenFlow{"reminderItem", dunnedItem<3>, kListAll + "22{RET}{SNAP}"},
        // The program restarts after a reminder; the list after it is still in the currency.
        ScreenFlow{"listAfterRestart", dunnedItem<0>, kListAll + "22{RET}{RET}{RET}" + kListAll + "{SNAP}0q"},
        ScreenFlow{"settings", noSetup, "e{SNAP}0{RET}"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the choice --------------------------------------------------------------

void writePlatformConf(const E2E& e, const std::string& text) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program starts.
  std::ofstream(e.root() + "/platform.conf", std::ios::binary) << text;
}

// A valid command line value wins even over a settings value that would be refused by itself. It
// may be in lower case, although parseCurrency refuses "eur", so case is folded outside that
// function.
TEST(CurrencyChoice, PlatformSettingsChooseAndTheCommandLineWins) {
  struct Case {
    const char* name;
    const char* conf;
    std::vector<std::string> args;
    const char* label;
  } cases[] = {
      {"default", "", {}, "DM"},
      {"conf", "# Waehrung\ncurrency = EUR\n", {}, "EUR"},
      {"commandLine", "", {"--currency", "EUR"}, "EUR"},
      {"commandLineWins", "currency = EUR\n", {"--currency", "DM"}, "DM"},
      {"commandLineWinsOverBadConf", "currency = USD\n", {"--currency", "EUR"}, "EUR"},
      {"commandLineCaseBlind", "currency = EUR\n", {"--currency", "dm"}, "DM"},
  };
  for (const Case& c : cases) {
    E2E e;
    writePlatformConf(e, c.conf);
    ASSERT_EQ(e.run("r" + kTypedAddress + "{SNAP}", "14.07.1995", "09:00:00", c.args), 3) << c.name << e.stderr_text;
    ASSERT_FALSE(e.snaps.empty()) << c.name;
    // Reads four columns: "EUR=" fills them, "DM=" needs a blank. The second letter, M or U, tells
    // the two labels apart.
    EXPECT_EQ(e.snaps[0].text(52, 22, 4), std::string(c.label) + "=" + (c.label[1] == 'M' ? " " : "")) << c.name;
  }
}

TEST(CurrencyChoice, TheTextPrinterGetsTheSameEuroLines) {
  E2E e;
  carryOverAfterTwoLines(e);
  const std::string dir = e.root() + "/jobs";
  ASSERT_EQ(e.run(kInvoice, "14.07.1995", "09:00:00", {"--currency", "EUR", "--printer", "dir:" + dir}), 0)
      << e.stderr_text;
  std::string text;
  // The jobs are joined in whatever order the directory lists them, which suffices for finding one
  // line.
  for (const auto& job : std::filesystem::directory_iterator(dir)) {
    std::ifstream in(job.path(), std::ios::binary);
    text += std::string((std::istreambuf_iterator<char>(in)), {});
  }
  EXPECT_NE(text.find("             Gesamtbetrag                                  EUR = 18424,02"), std::string::npos)
      << text;
}

// An empty command line value is refused too, unlike an empty settings file, which means DM.
TEST(CurrencyChoice, AnotherValueIsAUsageError) {
  struct Case {
    const char* name;
    const char* conf;
    std::vector<std::string> args;
  } cases[] = {
      {"commandLine", "", {"--currency", "USD"}},
      {"commandLineEmpty", "", {"--currency", ""}},
      {"conf", "currency = DEM\n", {}},
  };
  for (const Case& c : cases) {
    E2E e;
    writePlatformConf(e, c.conf);
    EXPECT_EQ(e.run("q", "14.07.1995", "09:00:00", c.args), 2) << c.name;
    EXPECT_NE(e.stderr_text.find("DM oder EUR"), std::string::npos) << c.name << ": " << e.stderr_text;
    EXPECT_TRUE(e.snaps.empty()) << c.name;
  }
}

}  // namespace
}  // namespace orv::test

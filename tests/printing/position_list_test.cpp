/*
 * Checks the printed position lines and the page changes between them. The first tests call the
 * line builders and the page rule directly. The others type a whole document through the key
 * script, print it, and compare the printer bytes with the positions expected on each page, the
 * number of new-sheet alerts and, in most cases, a stored fixture. The carry-over setting comes
 * from the fourth line of the MWST file, which has to be written before the run starts.
 */
#include "printing/position_list.h"

#include <gtest/gtest.h>

#include "printing/document_keys.h"
#include "support/e2e.h"

namespace orv::test {
namespace {

TEST(CarryOverLine, WordFromColumn14AmountEndingInColumn73) {
  const std::string line = carryOverLine(1234.5);
  EXPECT_EQ(line, std::string(13, ' ') + cp437("Ü b e r t r a g") + std::string(36, ' ') + "  1234.50");
  EXPECT_EQ(line.size(), 73u);
  EXPECT_EQ(carryOverLine(0).substr(64), "     0.00");
  EXPECT_EQ(carryOverLine(1234567.891).substr(64), "1234567.89");  // too wide: one column further
}

// A full line is 10 + 3 + 50 + 1 + 9 = 73 characters. Whether the amount is printed depends on its
// numeric value, so a blank field and a zero written with a comma both leave it out.
TEST(PositionLine, FieldsAtFullWidthAmountEndingInColumn73) {
  const std::string pos = "12.05.95  ";
  const std::string desc = std::string("Fliesen verlegen") + std::string(34, ' ');
  EXPECT_EQ(positionLine({pos, desc, "    30.00"}), pos + "   " + desc + "     30.00");
  EXPECT_EQ(positionLine({pos, desc, "    30.00"}).size(), 73u);
  // Read back as a number and formatted again.
  EXPECT_EQ(positionLine({pos, desc, "   -5.5  "}), pos + "   " + desc + "     -5.50");
  // Lines without an amount end after the description.
  for (const char* zero : {"     0.00", "         ", "     0,00"})
    EXPECT_EQ(positionLine({pos, desc, zero}), pos + "   " + desc) << zero;
}

// A page is full at exactly one line more than the setting, so 28 is full for 27 but 29 is not.
// Setting -1 would need a count of 0, which is not reached once a line is printed. In the last row
// the setting plus one would not fit into 32 bits.
TEST(PageFull, FirstPageHoldsOneLineMore) {
  struct Case {
    std::int32_t lines, setting;
    bool full;
  } cases[] = {
      {27, 27, false},  {28, 27, true}, {29, 27, false},
      {1, 0, true},     {2, 0, false},  {1, -1, false},
      {100, -1, false}, {5, -5, false}, {2147483647, 2147483647, false},
  };
  for (const auto& c : cases) EXPECT_EQ(pageFull(c.lines, c.setting), c.full) << c.lines << " " << c.setting;
}

// ---- carry-over end to end ---------------------------------------------------

std::string settingsWithCarryOver(int n) { return "3\r\n14\r\n19\r\n" + std::to_string(n) + "\r\n5\r\n"; }

// What is kept of one run: the paper and the alerts, so that each page change can be checked on
// both.
struct PrintRun {
  std::string printed;  // before the totals
  int carry_over_alerts = 0;
};

// An invoice of `line_keys` printed without letterhead; every new-sheet alert
// answered with its button.
PrintRun printWithCarryOver(int setting, const std::string& line_keys, const std::string& help_keys = "") {
  E2E e;
  e.writeFk("MWST", settingsWithCarryOver(setting));
  // After the document and any help-mode steps, 2 starts printing and the return key gives the
  // letterhead question its default answer, no letterhead.
  std::string keys = documentKeys('r', line_keys) + help_keys + "2{RET}";
  // Four rounds are more than the two page changes of the longest run here. The spare ones go to
  // the questions that follow, which is why the snapshots are filtered by their text below.
  for (int k = 0; k < 4; ++k) keys += "{SNAP}{RET}";
  EXPECT_EQ(e.run(keys), kExitScriptUsedUp) << e.stderr_text;
  PrintRun run;
  bool totals = false;
  run.printed = untilTotals(e.printer, totals);
  EXPECT_TRUE(totals) << utf8(e.printer);
  for (const Snapshot& s : e.snaps) {
    const std::string all = s.all();
    if (all.find("Es ist ein Übertrag nötig,") == std::string::npos) continue;
    ++run.carry_over_alerts;
    EXPECT_NE(all.find("da die Daten nicht alle"), std::string::npos);
    EXPECT_NE(all.find("auf Ihr Blatt passen!"), std::string::npos);
    EXPECT_NE(all.find("Neues Blatt einlegen!"), std::string::npos);
  }
  return run;
}

// The position lines of each page: lines between the empty line under the
// heading's rule and the page's end.
std::vector<int> positionsPerPage(const std::string& printed) {
  // Finds each page by the rule of 73 underscores with an empty line after it, so the 71-character
  // rule of a letterhead would not count as a page.
  std::vector<int> pages;
  const std::string rule = std::string(73, '_') + "\r\n\r\n";
  for (auto at = printed.find(rule); at != std::string::npos; at = printed.find(rule, at + 1)) {
    int count = 0;
    auto line = at + rule.size();
    while (line < printed.size()) {
      auto end = printed.find("\r\n", line);
      const std::string text = printed.substr(line, end - line);
      line = end + 2;
      // This test must come before the next one: the carry-over line begins with blanks and would
      // otherwise be taken for the end of the page.
      if (text.empty() || text.find(cp437("Ü b e r t r a g")) != std::string::npos) continue;
      // Position lines begin with the typed position and are at least 63 characters long. A short
      // line, the address of the next page or an indented line therefore ends the count.
      if (text.size() < 5 || text.substr(0, 5) == "Herrn" || text[0] == ' ') break;
      ++count;
    }
    pages.push_back(count);
  }
  return pages;
}

TEST(PositionListFlow, TwentyEightPositionsFillPageOne) {
  const PrintRun run = printWithCarryOver(27, numberedLineKeys(28));
  // The page fills up on the very last position, and a second sheet is still started, with a
  // heading and the carry-over but no positions.
  EXPECT_EQ(positionsPerPage(run.printed), (std::vector<int>{28, 0}));
  EXPECT_EQ(run.carry_over_alerts, 1);
  expectFixture("printing/fixtures/carry_over_28.prn", run.printed);
}

TEST(PositionListFlow, SixtyPositionsOnThreePages) {
  const PrintRun run = printWithCarryOver(27, numberedLineKeys(60));
  // Setting 27 gives 28 positions on page one and 27 on a later full page; the remaining 60 - 28 -
  // 27 = 5 follow on page three.
  EXPECT_EQ(positionsPerPage(run.printed), (std::vector<int>{28, 27, 5}));
  EXPECT_EQ(run.carry_over_alerts, 2);
  // Each page after the first begins with the total of all earlier lines:
  // 1..28 at k,50 make 420.00, 1..55 make 1567.50.
  const std::string word = std::string(13, ' ') + cp437("Ü b e r t r a g") + std::string(36, ' ');
  // The foot of page 1, then the probe line and the page top of page 2.
  std::string twelve_empty;
  for (int k = 0; k < 12; ++k) twelve_empty += "\r\n";
  EXPECT_NE(run.printed.find("\r\n\r\n" + word + "   420.00\r\n" + twelve_empty + "Herrn"), std::string::npos);
  EXPECT_NE(run.printed.find(std::string(73, '_') + "\r\n\r\n" + word + "   420.00\r\n\r\n29 "), std::string::npos);
  EXPECT_NE(run.printed.find(std::string(73, '_') + "\r\n\r\n" + word + "  1567.50\r\n\r\n56 "), std::string::npos);
  EXPECT_NE(run.printed.find(": 03\r\n"), std::string::npos);
  expectFixture("printing/fixtures/carry_over_60.prn", run.printed);
}

TEST(PositionListFlow, SettingZeroPutsOneLineOnPageOneAndTheRestOnPageTwo) {
  const PrintRun run = printWithCarryOver(0, numberedLineKeys(4));
  // Page two takes all three remaining lines, so setting 0 leads to one page change and not to one
  // after every line.
  EXPECT_EQ(positionsPerPage(run.printed), (std::vector<int>{1, 3}));
  EXPECT_EQ(run.carry_over_alerts, 1);
  expectFixture("printing/fixtures/carry_over_setting_0.prn", run.printed);
}

TEST(PositionListFlow, SettingBelowZeroNeverCarriesOver) {
  const PrintRun run = printWithCarryOver(-1, numberedLineKeys(30));
  // All 30 positions stay on one page, and no new sheet is asked for.
  EXPECT_EQ(positionsPerPage(run.printed), (std::vector<int>{30}));
  EXPECT_EQ(run.carry_over_alerts, 0);
}

TEST(PositionListFlow, DeletedLineIsNeitherPrintedNorCounted) {
  // Line 2 of five gets the deletion mark in the line editor; with the setting
  // 2 page one still holds three printed lines.
  const std::string mark_line_2 = "15{RET}2{RET}###{RET}{RET}{RET}{RET}{RET} ";
  const PrintRun run = printWithCarryOver(2, numberedLineKeys(5), mark_line_2);
  EXPECT_EQ(positionsPerPage(run.printed), (std::vector<int>{3, 1}));
  EXPECT_EQ(run.printed.find("Posten 2"), std::string::npos);
  EXPECT_EQ(run.printed.find("###"), std::string::npos);
  expectFixture("printing/fixtures/carry_over_deleted_line.prn", run.printed);
}

TEST(PositionListFlow, TextLinesCountWithoutAmount) {
  const std::string lines = lineKeys({"1", "Vorbemerkung", "", "", ""}) + numberedLineKeys(3);
  const PrintRun run = printWithCarryOver(2, lines);
  // The text line takes a place on the page like a priced one: it fills page one together with the
  // first two numbered lines.
  EXPECT_EQ(positionsPerPage(run.printed), (std::vector<int>{3, 1}));
  EXPECT_NE(run.printed.find("1            Vorbemerkung" + std::string(38, ' ') + "\r\n"), std::string::npos);
}

}  // namespace
}  // namespace orv::test

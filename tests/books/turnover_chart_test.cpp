// The net turnover per month and its bars of code page 437 blocks.
#include "books/turnover_chart.h"

#include <gtest/gtest.h>

#include "books_test_data.h"
#include "support/e2e.h"

namespace orv::test {
namespace {

TEST(TurnoverChart, NetPerMonthLessCreditNotesAndCancellations) {
  const auto months = netPerMonth(marchRegister(), 2025);
  EXPECT_EQ(months[1], 50000);
  // Amounts are cents and index 2 is March. Credit note and cancellation count negative in their
  // own month, which leaves 140000, or 1400,00.
  EXPECT_EQ(months[2], 100000 + 20000 + 30000 - 10000 + 40000 - 40000);
  EXPECT_EQ(months[3], 70000);
  EXPECT_EQ(months[0], 0);
  EXPECT_EQ(netPerMonth(marchRegister(), 2024)[2], 0);
}

struct BarCase {
  std::int64_t value, max;
  int width;
  const char* bar;  // UTF-8
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.value << " of " << c.max; }

// A bar of 4 cells has 8 halves: 63 of 100 gives 5.04, so two full blocks and a half one, while 1
// of 100 gives 0.08 and stays blank. Negative values and a maximum of 0 give blanks too.
const BarCase kBars[] = {
    {100, 100, 4, "████"}, {50, 100, 4, "██  "}, {63, 100, 4, "██▌ "}, {1, 100, 4, "    "},
    {13, 100, 4, "▌   "},  {0, 100, 4, "    "},  {-5, 100, 4, "    "}, {5, 0, 4, "    "},
};

class Bars : public ::testing::TestWithParam<BarCase> {};

TEST_P(Bars, InHalfCells) {
  EXPECT_EQ(utf8(barCells(GetParam().value, GetParam().max, GetParam().width)), GetParam().bar);
}

INSTANTIATE_TEST_SUITE_P(Values, Bars, ::testing::ValuesIn(kBars), [](const auto& info) {
  // Test names may not contain a minus sign, so -5 is written as 0; the index keeps it apart from
  // the real 0 of 100.
  return "v" + std::to_string(info.param.value < 0 ? 0 : info.param.value) + "_of_" + std::to_string(info.param.max) +
         "_" + std::to_string(info.index);
});

TEST(TurnoverChart, PrintedChart) {
  const auto lines = turnoverChartLines(netPerMonth(marchRegister(), 2025), 2025);
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(utf8(lines[0]), "Umsatz je Monat 2025 (netto, EUR)");
  // March is the largest month and fills all 50 cells. The block is several bytes in UTF-8, hence
  // the loop.
  EXPECT_EQ(
      utf8(lines[4]), " Mär " + [] {
        std::string s;
        for (int i = 0; i < 50; ++i) s += "█";
        return s;
      }() + "       1400,00");
  EXPECT_EQ(utf8(lines[3]).substr(0, 5), " Feb ");
  // The total is 500 + 1400 + 700, compared from the end of the line.
  EXPECT_EQ(utf8(lines[15]).substr(utf8(lines[15]).size() - 13), "      2600,00");
}

}  // namespace
}  // namespace orv::test

/*
 * Tables of exact values pin down how doubles and ints become text, and how a double is rounded to
 * a number of places. The text functions are combined by the caller: an amount is formatted first
 * and then set into its column, and the zero prefix is joined in front of the number's own text.
 * Comparisons are exact, so a blank, a trailing zero or a sign too many fails.
 */
#include "services/text/number_text.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace orv {
namespace {

struct TextCase {
  double value;
  std::string text;
};

TEST(NumberText, FollowsTheDigitAndLayoutRules) {
  // At most 15 significant digits are kept, so 0.1 + 0.2 loses its binary tail and gives 0.3. The
  // layout is chosen after that rounding: 999999999999.9999 rounds up to 1e12 and so takes the
  // exponent form. Negative zero shows no sign, and NaN and negative infinity read as 0.
  const std::vector<TextCase> cases = {
      {0.0, "0"},
      {-0.0, "0"},
      {5, "5"},
      {-5, "-5"},
      {0.5, "0.5"},
      {0.05, "0.05"},
      {1234.5, "1234.5"},
      {14.0, "14"},
      {2.0 / 3.0, "0.666666666666667"},
      {-2.0 / 3.0, "-0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {1e11 + 0.5, "100000000000.5"},
      {1e12 - 1, "999999999999"},
      {1e12, "1.0E+012"},
      {-1e12, "-1.0E+012"},
      {0.000001, "0.000001"},
      {1.5e-7, "1.5E-007"},
      {1e-7, "1.0E-007"},
      {123456789012345678.0, "1.23456789012346E+017"},
      // Sixteen nines carry into a single 1 and the next power of ten.
      {9999999999999999.0, "1.0E+016"},
      {0.99999999999999999, "1"},
      {999999999999.9999, "1.0E+012"},
      {1e300, "1.0E+300"},
      {5e-324, "4.94065645841247E-324"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
      {-std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(numberText(c.value), c.text) << c.value;
}

TEST(NumberText, IntegerTextHasNoBlanksOrLeadingZeros) {
  EXPECT_EQ(integerText(0), "0");
  EXPECT_EQ(integerText(-7), "-7");
  EXPECT_EQ(integerText(2147483647), "2147483647");
  // Written as a subtraction because 2147483648 does not fit an int. Negating this value would
  // overflow, so its digits cannot come from a plain sign change.
  EXPECT_EQ(integerText(-2147483647 - 1), "-2147483648");
}

TEST(FormatAmount, GuardsThenCutsToTwoDecimals) {
  // A small guard is added before the cut, less than half a cent: 2.6795 and 99.999 reach the next
  // cent, while 2.675 and 5.006 do not.
  const std::vector<TextCase> cases = {
      {0, "0.00"},
      {0.5, "0.50"},
      {5, "5.00"},
      {1234.5, "1234.50"},
      {2.675, "2.67"},
      {2.6795, "2.68"},
      {12.3449, "12.34"},
      {5.006, "5.00"},
      {0.994, "0.99"},
      {99.999, "100.00"},
      {-5, "-5.00"},
      {-5.5, "-5.50"},
      {2.67, "2.67"},
      {-0.0, "0.00"},
      {999999.99, "999999.99"},
      // Beyond the number text's plain range: fixed notation, still cut.
      {1e12, "1000000000000.00"},
      {-123456789012345.678, "-123456789012345.67"},
      {std::numeric_limits<double>::quiet_NaN(), "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(formatAmount(c.value, 2), c.text) << c.value;
}

TEST(FormatAmount, OtherDecimalCounts) {
  // With no decimals the point stays, and 2.5 is cut, not rounded.
  EXPECT_EQ(formatAmount(2.5, 0), "2.");
  EXPECT_EQ(formatAmount(2.5, 3), "2.500");
  EXPECT_EQ(formatAmount(1.23456, 4), "1.2345");
  EXPECT_EQ(formatAmount(1e13, 0), "10000000000000.");
}

TEST(AmountColumn, RightAlignsInNineCharacters) {
  // Nine characters is a minimum width: 1234567.00 has ten and comes out whole.
  const std::vector<std::pair<double, std::string>> cases = {
      {5, "     5.00"},      {1234.5, "  1234.50"},   {12345.67, " 12345.67"},
      {100000, "100000.00"}, {1234567, "1234567.00"}, {-5, "    -5.00"},
  };
  for (const auto& [value, column] : cases) EXPECT_EQ(amountColumn(formatAmount(value, 2)), column) << value;
}

TEST(FourDigitPrefix, ChosenByValue) {
  const std::vector<std::pair<double, std::string>> cases = {{0, "0000"},   {5, "0005"},    {12, "0012"},
                                                             {123, "0123"}, {1234, "1234"}, {999, "0999"}};
  for (const auto& [value, shown] : cases) EXPECT_EQ(fourDigitPrefix(value) + numberText(value), shown) << value;
  // The value decides, not the length of its text: 9.5 is below 10 and gets three zeros, although
  // its text has three characters.
  EXPECT_EQ(fourDigitPrefix(9.5), "000");
  EXPECT_EQ(fourDigitPrefix(-3), "000");
  EXPECT_EQ(fourDigitPrefix(1000), "");
}

TEST(RoundTo, TiesGoToEvenInDoublePrecision) {
  struct Case {
    double value;
    int places;
    double expected;
  };
  // The tie is judged on the scaled double: 2.675 times 100 gives exactly 267.5 and goes to the
  // even 268, while 1.005 times 100 falls just short of 100.5. Negative places round to hundreds,
  // so 1250 becomes 12.5 and then 1200. Powers of ten beyond the range of a double leave 0.5 as it
  // is and turn 12345 into 0.
  const std::vector<Case> cases = {
      {2.5, 0, 2.0},      {3.5, 0, 4.0},          {-2.5, 0, -2.0},  {-3.5, 0, -4.0},    {2.4, 0, 2.0},
      {2.6, 0, 3.0},      {0.125, 2, 0.12},       {0.135, 2, 0.14}, {1.005, 2, 1.0},    {2.675, 2, 2.68},
      {-2.675, 2, -2.68}, {19.0 * 0.14, 2, 2.66}, {1250, -2, 1200}, {1350, -2, 1400},   {1251, -2, 1300},
      {-1250, -2, -1200}, {1e300, 2, 1e300},      {0.5, 400, 0.5},  {12345, -400, 0.0},
  };
  for (const auto& c : cases) EXPECT_EQ(roundTo(c.value, c.places), c.expected) << c.value << " to " << c.places;
  // NaN is unequal to itself, so it cannot stand in the table above.
  EXPECT_TRUE(std::isnan(roundTo(std::numeric_limits<double>::quiet_NaN(), 2)));
}

}  // namespace
}  // namespace orv

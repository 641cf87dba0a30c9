/*
 * Exercises the text helpers on their edge cases: reading numbers, upper case, cutting, replacing,
 * searching and padding text, and converting doubles to int. Positions are counted from 1, and
 * requests beyond the end of a text yield what is there or nothing. Upper case is tested on code
 * page 437 bytes, which is why its literals go through dos().
 */
#include "services/text/text_rules.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "services/text/cp437.h"

namespace orv {
namespace {

TEST(ParseNumber, ReadsTheNumberAtTheStart) {
  struct Case {
    std::string text;
    double value;
    bool found;
  };
  // Reading stops at the first character that does not fit, so "12,50" gives 12 and "0x1A" gives
  // 0. D serves as an exponent letter like E, and an exponent without digits is dropped. Leading
  // blanks are skipped but a tab is not. Values too large end at the largest double, even when the
  // exponent itself would overflow an integer.
  const std::vector<Case> cases = {
      {"  -7.9xyz", -7.9, true},
      {"abc", 0, false},
      {"", 0, false},
      {"   ", 0, false},
      {"12,50", 12, true},
      {"1e3", 1000, true},
      {"1D2", 100, true},
      {"2.5d-1", 0.25, true},
      {"+5", 5, true},
      {".", 0, false},
      {"-.", 0, false},
      {"5E", 5, true},
      {"5E+x", 5, true},
      {".5", 0.5, true},
      {"5.", 5, true},
      {"0x1A", 0, true},
      {"inf", 0, false},
      {"nan", 0, false},
      {"- 5", 0, false},
      {"\t5", 0, false},
      {"007", 7, true},
      {"0.000", 0, true},
      {"1e400", std::numeric_limits<double>::max(), true},
      {"-1e99999999999999999999", -std::numeric_limits<double>::max(), true},
      {"1e-400", 0, true},
      {"0.000000000000000000000000000001e30", 1, true},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected flag, so a call that leaves it unset fails.
    bool found = !c.found;
    EXPECT_EQ(parseNumber(c.text, found), c.value) << '"' << c.text << '"';
    EXPECT_EQ(found, c.found) << '"' << c.text << '"';
    EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(UpperCase, CoversTheUmlautsButNotSharpS) {
  EXPECT_EQ(upperCase(dos("müller & söhne")), dos("MÜLLER & SÖHNE"));
  EXPECT_EQ(upperCase(dos("äöüéåçæñ")), dos("ÄÖÜÉÅÇÆÑ"));
  EXPECT_EQ(upperCase(dos("straße 1a")), dos("STRAßE 1A"));
  // Code page 437 has à but no capital for it, so the letter stays.
  EXPECT_EQ(upperCase(dos("àÄ{z}")), dos("àÄ{Z}"));
}

TEST(FractionPart, KeepsTheSignOfX) {
  EXPECT_EQ(fractionPart(-2.5), -0.5);
  EXPECT_EQ(fractionPart(2.25), 0.25);
  EXPECT_EQ(fractionPart(7.0), 0.0);
  // The result is -0.0, which compares equal to 0.0; only the sign bit tells them apart.
  EXPECT_TRUE(std::signbit(fractionPart(-7.0)));
}

TEST(TextParts, LeftRightMiddleAndRepeat) {
  EXPECT_EQ(leftText("Rechnung", 4), "Rech");
  EXPECT_EQ(leftText("Rechnung", 0), "");
  EXPECT_EQ(leftText("ab", 5), "ab");
  EXPECT_EQ(rightText("Rechnung", 4), "nung");
  EXPECT_EQ(rightText("ab", 5), "ab");
  EXPECT_EQ(rightText("ab", -1), "");
  EXPECT_EQ(midText("Rechnung", 3, 3), "chn");
  EXPECT_EQ(midText("Rechnung", 3), "chnung");
  EXPECT_EQ(midText("Rechnung", 9), "");
  EXPECT_EQ(midText("Rechnung", 7, 10), "ng");
  EXPECT_EQ(repeatChar(3, '-'), "---");
  EXPECT_EQ(repeatChar(0, '-'), "");
}

TEST(ReplaceMid, NeverChangesTheLength) {
  struct Case {
    std::string target;
    int start1;
    std::string src;
    int n;
    std::string expected;
  };
  // A count of -1 takes the whole source, and start 0 acts like 1. What would run past the end is
  // dropped: at position 5 of six characters only "wx" of "wxyz" fits.
  const std::vector<Case> cases = {
      {"ABCDEF", 2, "xy", -1, "AxyDEF"},
      {"ABCDEF", 5, "wxyz", -1, "ABCDwx"},
      {"ABCDEF", 0, "xy", -1, "xyCDEF"},
      {"ABCDEF", 2, "wxyz", 2, "AwxDEF"},
      {"ABCDEF", 7, "xy", -1, "ABCDEF"},
      {"ABCDEF", 3, "", -1, "ABCDEF"},
      {"", 1, "xy", -1, ""},
  };
  for (const auto& c : cases) {
    std::string t = c.target;
    replaceMid(t, c.start1, c.src, c.n);
    EXPECT_EQ(t, c.expected) << c.target << " at " << c.start1;
  }
}

TEST(FindText, OneBasedAndZeroWhenAbsentOrEmpty) {
  EXPECT_EQ(findText("Meier, Hans", ","), 6);
  // The search begins at position 3, but the result still counts from the start of the text.
  EXPECT_EQ(findText("abcabc", "bc", 3), 5);
  EXPECT_EQ(findText("abc", "C"), 0);
  EXPECT_EQ(findText("abc", ""), 0);
  EXPECT_EQ(findText("", "a"), 0);
  EXPECT_EQ(findText("abc", "c", 4), 0);
}

TEST(FieldPadding, LeftAndRightAligned) {
  const std::string eleven = "Hauptstr. 1";
  EXPECT_EQ(padLeft(eleven, 20), std::string(9, ' ') + eleven);
  const std::string twenty_five = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  EXPECT_EQ(padRight(twenty_five, 20), "ABCDEFGHIJKLMNOPQRST");
  // Text that is too long loses its right end in both directions, so even the right-aligned field
  // keeps the first 20 characters.
  EXPECT_EQ(padLeft(twenty_five, 20), "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(padRight("ab", 4), "ab  ");
  EXPECT_EQ(padRight("ab", 0), "");
}

TEST(ToInt32, TruncatesTowardZeroAndSaturates) {
  EXPECT_EQ(toInt32(-7.9), -7);
  EXPECT_EQ(toInt32(7.9), 7);
  // Casting a double outside the int range is undefined in C++, so the limits have to be applied
  // before the conversion; NaN gives 0.
  EXPECT_EQ(toInt32(1e20), 2147483647);
  EXPECT_EQ(toInt32(-1e20), -2147483647 - 1);
  EXPECT_EQ(toInt32(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace orv

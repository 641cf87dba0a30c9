/*
 * Checks the date arithmetic that decides whether an open item is overdue, from its helpers up to
 * the verdict. A date becomes a day number in a year of 365 days, overdueDifference works on two
 * such dates, and isOverdue holds the result against the delay in days. The examples also pin
 * results across a change of year, where the difference is not the plain count of days.
 */
#include "dunning/overdue.h"

#include <gtest/gtest.h>

#include "support/cases.h"

namespace orv::test {
namespace {

TEST(OverdueRule, DaysBeforeTheMonthCountAShortFebruary) {
  struct Case {
    int month, days;
  };
  // Months outside 1 to 12 are clamped: those below give 0, those above the full 365.
  for (Case c : {Case{-3, 0}, Case{0, 0}, Case{1, 0}, Case{2, 31}, Case{3, 59}, Case{4, 90}, Case{7, 181},
                 Case{12, 334}, Case{13, 365}, Case{99, 365}})
    EXPECT_EQ(daysBeforeMonth(c.month), c.days) << c.month;
}

TEST(OverdueRule, DayNumbersAndTwoDigitYears) {
  EXPECT_EQ(dayNumber("15.01.1995"), 15);
  // 120 days lie before May, plus 10.
  EXPECT_EQ(dayNumber("10.05.1995"), 130);
  EXPECT_EQ(dayNumber("01.03.1996"), 60);  // no leap day, whatever the year
  EXPECT_EQ(dayNumber("--.--.----"), 0);
  EXPECT_EQ(twoDigitYear("10.01.2000"), 0);
  EXPECT_EQ(twoDigitYear("15.11.1999"), 99);
  EXPECT_EQ(twoDigitYear("--.--.----"), 0);
}

struct Example {
  const char* invoice;
  const char* today;
  double difference;
  bool overdue;  // with a delay of 14 days
};
// How gtest and ctest name the case.
void PrintTo(const Example& c, std::ostream* os) { *os << "invoice " << c.invoice << ", today " << c.today; }

class OverdueExamples : public ::testing::TestWithParam<Example> {};

TEST_P(OverdueExamples, DifferenceAndVerdict) {
  const Example& e = GetParam();
  EXPECT_DOUBLE_EQ(overdueDifference(e.invoice, e.today), e.difference);
  EXPECT_EQ(isOverdue(e.invoice, e.today, 14), e.overdue);
}

// Within a year the day numbers are subtracted: 130 - 110 = 20. For 15.11.1995 to 10.01.1996 the
// result is (10 - 319) squared = 95481, while the December invoice gives the plain 10 - 354 =
// -344. From 1999 to 2000 the two-digit year falls from 99 to 0 and the result is the plain -309.
INSTANTIATE_TEST_SUITE_P(
    Dates, OverdueExamples,
    ::testing::Values(Example{"20.04.1995", "10.05.1995", 20, true}, Example{"01.05.1995", "10.05.1995", 9, false},
                      Example{"26.04.1995", "10.05.1995", 14, true},  // exactly the delay
                      Example{"20.12.1995", "10.01.1996", -344, false},
                      Example{"15.11.1995", "10.01.1996", 95481, true}, Example{"10.01.1995", "12.01.1996", 4, false},
                      Example{"15.11.1999", "10.01.2000", -309, false}, Example{"15.01.1995", "29.01.1995", 14, true},
                      Example{"--.--.----", "14.07.1995", 195.0 * 195.0, true},
                      Example{"--.--.----", "05.01.2000", 5, false}),
    [](const auto& info) { return caseName(std::string(info.param.invoice) + "_to_" + info.param.today); });

// An item is overdue when the difference reaches the delay: 15.07. against 14.07. gives -1, which
// misses 0 but reaches -1.
TEST(OverdueRule, DelayOfZeroOrBelowMakesEveryLaterOrSameDayItemOverdue) {
  EXPECT_TRUE(isOverdue("14.07.1995", "14.07.1995", 0));
  EXPECT_FALSE(isOverdue("15.07.1995", "14.07.1995", 0));
  EXPECT_TRUE(isOverdue("15.07.1995", "14.07.1995", -1));
}

}  // namespace
}  // namespace orv::test

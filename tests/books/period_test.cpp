// The periods a user types and the dates a register holds.
#include "books/period.h"

#include <gtest/gtest.h>

#include "services/dos/clock.h"

namespace orv::test {
namespace {

struct PeriodCase {
  const char* name;
  const char* typed;
  // The reader is part of the row, so months, quarters and years share one test body.
  bool (*read)(const std::string&, BookPeriod&);
  const char* from;  // nullptr: refused
  const char* to;
};

// gtest would otherwise dump the raw bytes of the struct, pointers included, as the parameter
// text.
void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

const PeriodCase kPeriods[] = {
    {"month", "03.2025", monthPeriodOf, "01.03.2025", "31.03.2025"},
    {"month_one_digit", "2.2024", monthPeriodOf, "01.02.2024", "29.02.2024"},
    {"february_common_year", "02.2025", monthPeriodOf, "01.02.2025", "28.02.2025"},
    {"december", "12.2025", monthPeriodOf, "01.12.2025", "31.12.2025"},
    {"month_13", "13.2025", monthPeriodOf, nullptr, nullptr},
    {"month_two_digit_year", "03.25", monthPeriodOf, nullptr, nullptr},
    {"month_trailing", "03.2025x", monthPeriodOf, nullptr, nullptr},
    {"quarter_1", "1.2025", quarterPeriodOf, "01.01.2025", "31.03.2025"},
    {"quarter_4", "4.2025", quarterPeriodOf, "01.10.2025", "31.12.2025"},
    {"quarter_5", "5.2025", quarterPeriodOf, nullptr, nullptr},
    {"year", "2025", yearPeriodOf, "01.01.2025", "31.12.2025"},
    {"year_short", "25", yearPeriodOf, nullptr, nullptr},
    {"year_letters", "20x5", yearPeriodOf, nullptr, nullptr},
    {"year_before_the_clock", "1979", yearPeriodOf, nullptr, nullptr},
};

class TypedPeriod : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(TypedPeriod, CoversItsDays) {
  const PeriodCase& c = GetParam();
  BookPeriod p;
  // Reading must succeed exactly when the row names a first day. The assertion ends the test on a
  // mismatch, before an unfilled period is looked at.
  ASSERT_EQ(c.read(c.typed, p), c.from != nullptr);
  // Refused rows stop here, since the checks below would build strings from null pointers.
  if (!c.from) return;
  EXPECT_EQ(p.from_text, c.from);
  EXPECT_EQ(p.to_text, c.to);
  EXPECT_TRUE(inPeriod(p, c.from));
  EXPECT_TRUE(inPeriod(p, c.to));
  // Both ends belong to the period and their neighbours do not: for "03.2025" the days outside are
  // 28.02.2025 and 01.04.2025.
  EXPECT_FALSE(inPeriod(p, bookDateText(p.first - 1)));
  EXPECT_FALSE(inPeriod(p, bookDateText(p.last + 1)));
}

INSTANTIATE_TEST_SUITE_P(Typed, TypedPeriod, ::testing::ValuesIn(kPeriods),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BookPeriod, TwoDatesRunForward) {
  BookPeriod p;
  // One-digit days and months are accepted and come back with two digits. Equal dates make a
  // period of one day; only a first date after the second is refused.
  EXPECT_TRUE(datesPeriod("5.3.2025", "05.03.2025", p));
  EXPECT_EQ(p.from_text, "05.03.2025");
  EXPECT_FALSE(datesPeriod("06.03.2025", "05.03.2025", p));
  EXPECT_FALSE(datesPeriod("31.02.2025", "05.03.2025", p));
}

TEST(BookPeriod, ARegisterDateThatIsNoDateLiesInNone) {
  const BookPeriod p = yearPeriod(2025);
  // Register dates are read more strictly than typed ones: "01.01.2025 " would lie in 2025 if its
  // trailing blank were ignored.
  for (const char* bad : {"", "1.1.25", "32.01.2025", "01.01.2025 ", "xx.01.2025"}) EXPECT_FALSE(inPeriod(p, bad));
}

TEST(BookPeriod, DayCountsRoundTrip) {
  // The earliest day of 1980, a leap day and the end of 2099.
  for (std::int64_t d : {daysFromCivil(1980, 1, 1), daysFromCivil(2024, 2, 29), daysFromCivil(2099, 12, 31)}) {
    std::int64_t back = 0;
    // back holds a result only if parsing worked, so a failure ends the test before the
    // comparison.
    ASSERT_TRUE(parseBookDate(bookDateText(d), back)) << d;
    EXPECT_EQ(back, d);
  }
}

}  // namespace
}  // namespace orv::test

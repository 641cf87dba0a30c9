/*
 * Runs the date and time services against a FakePlatform, whose clock starts at 14.07.1995
 * 09:05:30 and is moved here by pauses, tones and settings. A new FakePlatform starts the clock
 * again, which is why the date cases build one per pass.
 */
#include "services/dos/clock.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace orv::test {
namespace {

// The two-digit years 85 and 96 land in the 1900s, 70 in the 2000s; a refused text leaves the date
// alone.
TEST(DateRules, SettingTheSystemDate) {
  struct Case {
    const char* text;
    const char* date;  // the date afterwards (starts at 14.07.1995)
  } cases[] = {
      {"14.07.85", "14.07.1985"},   {"1.1.96", "01.01.1996"},     {"1.1.70", "01.01.2070"},
      {"31.02.1995", "14.07.1995"}, {"", "14.07.1995"},           {"3/4/2001", "04.03.2001"},
      {"29.02.1996", "29.02.1996"}, {"29.02.1995", "14.07.1995"}, {"12.13.1995", "14.07.1995"},
      {"1.1.195", "14.07.1995"},    {"x", "14.07.1995"},
  };
  for (const auto& c : cases) {
    FakePlatform fp;
    setSystemDate(c.text);
    EXPECT_EQ(dateText(), c.date) << c.text;
    EXPECT_EQ(timeText(), "09:05:30") << c.text;
  }
}

TEST(DateRules, PausesAndTonesMoveTheClock) {
  FakePlatform fp;
  pauseTicks(0);
  EXPECT_EQ(fp.ms, 0);
  pauseTicks(19);  // 19 ticks are a little over a second
  EXPECT_EQ(timeText(), "09:05:31");
  tone(10, 100);  // below 20 Hz nothing sounds and nothing waits
  EXPECT_EQ(timeText(), "09:05:31");
  // A tick is about 55 ms: 19 ticks come to 1043 ms and these 18 to 989 ms, together 2032 ms past
  // 09:05:30.
  tone(300, 17);  // n + 1 ticks
  EXPECT_EQ(timeText(), "09:05:32");
}

TEST(DateRules, TextsAcrossMidnightAndTheYear) {
  FakePlatform fp;
  CivilTime t{1999, 12, 31, 23, 59, 59};
  setClockTo(t);
  EXPECT_EQ(dateText(), "31.12.1999");
  pauseTicks(19);
  EXPECT_EQ(dateText(), "01.01.2000");
  EXPECT_EQ(timeText(), "00:00:00");
}

}  // namespace
}  // namespace orv::test

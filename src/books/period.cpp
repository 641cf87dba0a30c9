/*
 * Converts between dates as text and day counts, and builds periods with both ends included. The
 * functions ending in Of and datesPeriod check typed text, then hand plain numbers to the
 * builders, which do no checks of their own. The builders all go through between, so the day
 * counts and the two texts of a period agree. On a false return the output period is left
 * untouched.
 */
#include "books/period.h"

#include <cstdio>
#include <cstdlib>

#include "services/dos/clock.h"

namespace orv {

bool parseBookDate(const std::string& text, std::int64_t& days) {
  int d = 0, m = 0, y = 0, n = 0;
  // %n gives the number of characters read, so trailing text is refused. The dot five places from
  // the end forces a four-digit year: "1.2.2027" passes, "01.02.27" does not.
  if (std::sscanf(text.c_str(), "%2d.%2d.%4d%n", &d, &m, &y, &n) != 3 || n != static_cast<int>(text.size()) ||
      text.size() < 8 || text[text.size() - 5] != '.' || !validDate(y, m, d))
    return false;
  days = daysFromCivil(y, m, d);
  return true;
}

// The inverse of daysFromCivil (Howard Hinnant's civil_from_days).
void civilOfDays(std::int64_t z, int& year, int& month, int& day) {
  // Moves day 0 to 1 March of year 0, so that a leap day falls at the end of its year. Day 0 of
  // 1970 becomes 719468: era 4, year 369 of the era, day 306, month index 10, which is 1 January
  // 1970.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

std::string bookDateText(std::int64_t days) {
  int y = 0, m = 0, d = 0;
  civilOfDays(days, y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
  return buf;
}

namespace {

BookPeriod between(std::int64_t first, std::int64_t last) {
  return {first, last, bookDateText(first), bookDateText(last)};
}

}  // namespace

BookPeriod monthPeriod(int year, int month) {
  // The last day is the day before the next month's first, which spares a table of month lengths;
  // December steps into January of the next year.
  const int next_year = month == 12 ? year + 1 : year, next_month = month == 12 ? 1 : month + 1;
  return between(daysFromCivil(year, month, 1), daysFromCivil(next_year, next_month, 1) - 1);
}

BookPeriod quarterPeriod(int year, int quarter) {
  // Quarter 2 ends with month 6 and starts with month 6 - 2 = 4.
  BookPeriod p = monthPeriod(year, quarter * 3);
  return between(monthPeriod(year, quarter * 3 - 2).first, p.last);
}

BookPeriod yearPeriod(int year) { return between(daysFromCivil(year, 1, 1), daysFromCivil(year, 12, 31)); }

bool datesPeriod(const std::string& from, const std::string& to, BookPeriod& out) {
  std::int64_t a = 0, b = 0;
  if (!parseBookDate(from, a) || !parseBookDate(to, b) || b < a) return false;
  out = between(a, b);
  return true;
}

namespace {

// "N.YYYY" with N of at most two digits; false for another text.
bool numberAndYear(const std::string& text, int& n, int& year) {
  int used = 0;
  return std::sscanf(text.c_str(), "%2d.%4d%n", &n, &year, &used) == 2 && used == static_cast<int>(text.size()) &&
         text.size() >= 6 && text[text.size() - 5] == '.' && validDate(year, 1, 1);
}

}  // namespace

bool monthPeriodOf(const std::string& text, BookPeriod& out) {
  int month = 0, year = 0;
  if (!numberAndYear(text, month, year) || month < 1 || month > 12) return false;
  out = monthPeriod(year, month);
  return true;
}

bool quarterPeriodOf(const std::string& text, BookPeriod& out) {
  int quarter = 0, year = 0;
  if (!numberAndYear(text, quarter, year) || quarter < 1 || quarter > 4) return false;
  out = quarterPeriod(year, quarter);
  return true;
}

bool yearPeriodOf(const std::string& text, BookPeriod& out) {
  // With digits alone allowed, atoi meets no sign or blank, and four of them cannot overflow.
  if (text.size() != 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  const int year = std::atoi(text.c_str());
  if (!validDate(year, 1, 1)) return false;
  out = yearPeriod(year);
  return true;
}

bool inPeriod(const BookPeriod& period, const std::string& date) {
  std::int64_t d = 0;
  return parseBookDate(date, d) && d >= period.first && d <= period.last;
}

}  // namespace orv

#pragma once
// The period a book or an export covers: a month, a quarter, a year or two
// dates, each day counted from 1970-01-01 so that dates compare as numbers.
#include <cstdint>
#include <string>

namespace orv {

struct BookPeriod {
  std::int64_t first = 0, last = -1;  // days, both included; empty when last < first
  std::string from_text, to_text;     // DD.MM.YYYY
};

// "DD.MM.YYYY" (day and month with one or two digits) as days; false for
// anything else or an impossible date.
bool parseBookDate(const std::string& text, std::int64_t& days);
// The date of a day count as "DD.MM.YYYY", and its parts.
std::string bookDateText(std::int64_t days);
void civilOfDays(std::int64_t days, int& year, int& month, int& day);

BookPeriod monthPeriod(int year, int month);
BookPeriod quarterPeriod(int year, int quarter);
BookPeriod yearPeriod(int year);
// False when a date is no date or the second lies before the first.
bool datesPeriod(const std::string& from, const std::string& to, BookPeriod& out);

// The periods as typed: "MM.JJJJ" (or "M.JJJJ"), "Q.JJJJ" (quarter 1 to 4),
// "JJJJ"; false for another text.
bool monthPeriodOf(const std::string& text, BookPeriod& out);
bool quarterPeriodOf(const std::string& text, BookPeriod& out);
bool yearPeriodOf(const std::string& text, BookPeriod& out);

// Whether a register date (DD.MM.YYYY) lies in the period; a date that is no
// date lies in none.
bool inPeriod(const BookPeriod& period, const std::string& date);

}  // namespace orv

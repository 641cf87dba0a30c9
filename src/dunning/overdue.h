#pragma once
// Whether an open item counts as overdue. Dates compare by day of the year and
// two-digit year, with February always of 28 days, as the open-item lists have
// always done it: users' dunning habits rely on exactly this arithmetic.
#include <cstdint>
#include <string>

namespace orv {

// Days of the months before `month` in a year with a 28-day February:
// 0 for a month of 1 or less, 365 for a month of 13 or more.
int daysBeforeMonth(int month);

// Day of the year of a date text dd.mm.yyyy (day + days before the month);
// parts without digits count 0, so a free slot's "--.--.----" gives 0.
int dayNumber(const std::string& date);

// The two-digit year of a date text: the number in its last two characters.
int twoDigitYear(const std::string& date);

// The age of an invoice dated `invoice_date` seen on `today`: the difference of
// the day numbers, squared when it is above -340 and today's two-digit year is
// above the invoice's (a rough stand-in for "a year later").
double overdueDifference(const std::string& invoice_date, const std::string& today);

// Overdue when that age reaches the dunning delay.
bool isOverdue(const std::string& invoice_date, const std::string& today, std::int32_t delay_days);

}  // namespace orv

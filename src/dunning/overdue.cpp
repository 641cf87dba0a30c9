#include "dunning/overdue.h"

#include "services/text/text_rules.h"

namespace orv {
namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The whole part of the number at the start of a piece of the date text.
int numberIn(const std::string& piece) { return toInt32(parseNumber(piece)); }

}  // namespace

int daysBeforeMonth(int month) {
  int days = 0;
  for (int m = 1; m < month && m <= 12; ++m) days += kMonthDays[m - 1];
  return days;
}

int dayNumber(const std::string& date) {
  int day = numberIn(leftText(date, 2));
  int month = numberIn(midText(date, 4, 2));
  return day + daysBeforeMonth(month);
}

int twoDigitYear(const std::string& date) { return numberIn(rightText(date, 2)); }

double overdueDifference(const std::string& invoice_date, const std::string& today) {
  // Every item of a listing is tested against the same day: its numbers once.
  static std::string last_today;
  static int today_day = 0, today_year = 0;
  if (today != last_today || last_today.empty()) {
    today_day = dayNumber(today);
    today_year = twoDigitYear(today);
    last_today = today;
  }
  double difference = static_cast<double>(today_day) - dayNumber(invoice_date);
  if (difference > -340 && today_year > twoDigitYear(invoice_date)) difference = difference * difference;
  return difference;
}

bool isOverdue(const std::string& invoice_date, const std::string& today, std::int32_t delay_days) {
  return overdueDifference(invoice_date, today) >= delay_days;
}

}  // namespace orv

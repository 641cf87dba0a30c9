#include "services/dos/clock.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "services/dos/atomic_file.h"
#include "services/dos/host_files.h"
#include "services/platform.h"
#include "services/text/text_rules.h"

namespace orv {
namespace {

struct ClockState {
  std::string offset_file;
  std::int64_t offset_ms = 0;  // program time = device time + offset
  // The time text of one second, built once for every look at the clock in it.
  std::int64_t text_second = INT64_MIN;
  std::string text;
};
ClockState clock_state;

constexpr std::int64_t kDayMs = 86400000;

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  unsigned doe = static_cast<unsigned>(z - era * 146097);
  unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

std::int64_t toMs(const CivilTime& t) {
  return daysFromCivil(t.year, t.month, t.day) * kDayMs + ((t.hour * 60 + t.minute) * 60 + t.second) * 1000LL;
}

std::int64_t deviceNow() { return platform().time ? platform().time->nowMs() : 0; }

std::string two(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

std::int64_t dayOf(std::int64_t ms) { return ms >= 0 ? ms / kDayMs : (ms - kDayMs + 1) / kDayMs; }

// The offset is kept in whole days relative to the host's own date, so that the
// set date goes on from day to day like a PC's. It is the difference of the two
// dates, not of the two instants: the program's time of day may differ from the
// host's by more than half a day (a start time given), and rounding the instants
// would then keep the day before or after.
void storeOffset() {
  if (clock_state.offset_file.empty()) return;
  std::int64_t host = deviceNow();
  std::int64_t days = dayOf(host + clock_state.offset_ms) - dayOf(host);
  try {
    writeFileAtomically(clock_state.offset_file, std::to_string(days) + "\n");
  } catch (...) {
    // The date still holds for this run; only keeping it failed.
  }
}

}  // namespace

std::int64_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = static_cast<unsigned>(y - era * 400);
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool validDate(int y, int m, int d) {
  if (y < 1980 || y > 2099 || m < 1 || m > 12 || d < 1) return false;
  static const int len[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= len[m - 1] + (m == 2 && leap ? 1 : 0);
}

void initClock(const std::string& offset_file, const CivilTime* start) {
  clock_state = ClockState{};
  clock_state.offset_file = offset_file;
  if (start) {
    clock_state.offset_ms = toMs(*start) - deviceNow();
    return;
  }
  // Only a plain file holds the offset: a FIFO there must not stop the start.
  const std::string text = readPlainFile(offset_file, 31);
  char* end = nullptr;
  const long long days = std::strtoll(text.c_str(), &end, 10);
  if (end != text.c_str()) clock_state.offset_ms = days * kDayMs;
}

CivilTime clockNow() {
  std::int64_t ms = deviceNow() + clock_state.offset_ms;
  std::int64_t days = dayOf(ms);
  std::int64_t rest = (ms - days * kDayMs) / 1000;
  CivilTime t;
  civilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

void setClockTo(const CivilTime& t) { clock_state.offset_ms = toMs(t) - deviceNow(); }

std::string dateText() {
  CivilTime t = clockNow();
  // Asked once per listed item: the usual date without printf.
  if (t.day >= 0 && t.day <= 99 && t.month >= 0 && t.month <= 99 && t.year >= 0 && t.year <= 9999) {
    std::string text = "00.00.0000";
    auto digit = [](int v) { return static_cast<char>('0' + v % 10); };
    text[0] = digit(t.day / 10), text[1] = digit(t.day);
    text[3] = digit(t.month / 10), text[4] = digit(t.month);
    text[6] = digit(t.year / 1000), text[7] = digit(t.year / 100), text[8] = digit(t.year / 10),
    text[9] = digit(t.year);
    return text;
  }
  char b[32];
  std::snprintf(b, sizeof b, "%02d.%02d.%04d", t.day, t.month, t.year);
  return b;
}

std::string timeText() {
  const std::int64_t ms = deviceNow() + clock_state.offset_ms;
  const std::int64_t second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  if (second != clock_state.text_second) {
    CivilTime t = clockNow();
    clock_state.text = two(t.hour) + ":" + two(t.minute) + ":" + two(t.second);
    clock_state.text_second = second;
  }
  return clock_state.text;
}

bool parseSystemDate(const std::string& text, int& day, int& month, int& year) {
  std::size_t i = 0;
  auto number = [&](int max_digits, int& out) {
    int n = 0, v = 0;
    while (i < text.size() && n < max_digits && text[i] >= '0' && text[i] <= '9') v = v * 10 + (text[i++] - '0'), ++n;
    out = v;
    return n;
  };
  while (i < text.size() && text[i] == ' ') ++i;
  int a = 0, b = 0, y = 0;
  if (number(2, a) == 0) return false;
  if (i >= text.size() || (text[i] != '.' && text[i] != '/')) return false;
  bool month_first = text[i] == '/';
  char sep = text[i++];
  if (number(2, b) == 0) return false;
  if (i >= text.size() || (text[i] != sep && !(sep == '/' && text[i] == '/'))) return false;
  ++i;
  int digits = number(4, y);
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return false;
  if (digits == 2)
    y += y >= 80 ? 1900 : 2000;
  else if (digits != 4)
    return false;
  day = month_first ? b : a;
  month = month_first ? a : b;
  year = y;
  return validDate(year, month, day);
}

void setSystemDate(const std::string& text) {
  int d = 0, m = 0, y = 0;
  if (!parseSystemDate(text, d, m, y)) return;
  CivilTime now = clockNow();
  now.day = d, now.month = m, now.year = y;
  std::int64_t host_now = deviceNow();
  clock_state.offset_ms = toMs(now) - host_now;
  storeOffset();
}

int msToNextSecond() {
  std::int64_t ms = deviceNow() + clock_state.offset_ms;
  std::int64_t r = ms % 1000;
  if (r < 0) r += 1000;
  return static_cast<int>(1000 - r);
}

void pauseTicks(int n) {
  if (n <= 0) return;
  present();
  if (platform().time) platform().time->passTicks(n);
}

void tone(int hertz, int n) {
  if (hertz < 20) return;
  if (platform().sound) platform().sound->tone(hertz, n + 1);
  present();
  if (platform().time) platform().time->passTicks(n + 1);
}

}  // namespace orv

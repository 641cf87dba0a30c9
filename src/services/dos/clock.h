#pragma once
// The program's clock: a timeline (host or virtual) plus the system-date offset.
#include <cstdint>
#include <string>

namespace orv {

struct CivilTime {
  int year = 1995, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Sets where the system-date offset is kept ("" keeps it in memory only) and
// loads it. With `start` given, the clock starts at that value instead.
void initClock(const std::string& offset_file, const CivilTime* start);
CivilTime clockNow();
// Sets the clock (headless {DATE}/{TIME}); not kept in the offset file.
void setClockTo(const CivilTime& t);

std::string dateText();  // dd.mm.yyyy
std::string timeText();  // hh:mm:ss
// Reads d.m.yy / d.m.yyyy (or m/d/...); an impossible date changes nothing.
void setSystemDate(const std::string& text);
// The date a setSystemDate text names, if possible (exposed for tests).
bool parseSystemDate(const std::string& text, int& day, int& month, int& year);

void pauseTicks(int n);
void tone(int hertz, int n);

// Milliseconds until the next whole second of the program's clock.
int msToNextSecond();

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d);
bool validDate(int y, int m, int d);

}  // namespace orv

/*
 * Converts between calendar dates and the tick count that DateTime stores. The constructor turns a
 * date into a day number and adds the time of day in ticks; the getters and ToString divide the
 * ticks back into days and undo the conversion. Current times come from WallClock.
 */
#include "platform/core/DateTime.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/WallClock.h"

namespace ob {
namespace {

// Days since 0001-01-01 (proleptic Gregorian) for a civil date, and back.
int64_t DaysFromCivil(int y, int m, int d) {
    // Howard Hinnant's algorithm, shifted from 1970-01-01 to 0001-01-01.
    y -= m <= 2;
    // Years here begin in March, which puts the leap day last; an era is 400 such years, or 146097
    // days. Negative years are shifted so that division rounds down.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March: 1 March gives 0, 1 January gives 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t unixDays = era * 146097 + doe - 719468;
    return unixDays + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
    const int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365; the last day of an era, 146096, becomes
    // 145999 and so year 399, not 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0; 10 and 11 are January and February, which belong to the next
    // calendar year.
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind) : _kind(kind) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    day = std::clamp(day, 1, 31);
    _ticks = DaysFromCivil(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond;
}

void DateTime::SetNowOverride(std::function<DateTime()> localNow) { WallClock::SetSource(std::move(localNow)); }

DateTime DateTime::Now() { return WallClock::Now(); }

DateTime DateTime::UtcNow() { return WallClock::UtcNow(); }

DateTime DateTime::Today() { return Now().Date(); }

int DateTime::Year() const {
    int y, m, d;
    // Whole days only; the division drops the time of day.
    CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
    return y;
}
int DateTime::Month() const {
    int y, m, d;
    CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
    return m;
}
int DateTime::Day() const {
    int y, m, d;
    CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
    return d;
}

std::string DateTime::ToString() const {
    int y, m, d;
    CivilFromDays(_ticks / TimeSpan::TicksPerDay, y, m, d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, m, d, Hour(), Minute(), Second());
    return buf;
}

}  // namespace ob

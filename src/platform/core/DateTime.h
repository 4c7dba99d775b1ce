// Calendar time as the game stores it: 100-nanosecond ticks since 0001-01-01 00:00 with a kind
// (unspecified, UTC or local), the same model as the save files' date-time members.
// `Now()` reads the game's wall clock (WallClock: the system clock in local time unless automation
// set or moved it); tests may replace its source with SetNowOverride.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace ob {

class TimeSpan {
public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
    static constexpr TimeSpan FromSeconds(double s) { return TimeSpan(static_cast<int64_t>(s * TicksPerSecond)); }
    static constexpr TimeSpan FromDays(double d) { return TimeSpan(static_cast<int64_t>(d * TicksPerDay)); }
    static constexpr TimeSpan FromHours(double h) { return TimeSpan(static_cast<int64_t>(h * TicksPerHour)); }

    constexpr int64_t Ticks() const { return _ticks; }
    constexpr double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }
    constexpr double TotalMinutes() const { return static_cast<double>(_ticks) / TicksPerMinute; }
    constexpr double TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
    constexpr double TotalDays() const { return static_cast<double>(_ticks) / TicksPerDay; }
    constexpr int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>((_ticks / TicksPerHour) % 24); }
    constexpr int Minutes() const { return static_cast<int>((_ticks / TicksPerMinute) % 60); }
    constexpr int Seconds() const { return static_cast<int>((_ticks / TicksPerSecond) % 60); }

    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(_ticks + o._ticks); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(_ticks - o._ticks); }
    constexpr auto operator<=>(const TimeSpan&) const = default;

private:
    int64_t _ticks = 0;
};

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

class DateTime {
public:
    static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999LL;  // 9999-12-31 23:59:59.9999999
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000LL;

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : _ticks(ticks), _kind(kind) {}
    // Calendar date and time of day; out-of-range parts are the caller's fault and are clamped.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static DateTime Now();     // local
    static DateTime UtcNow();  // UTC
    static DateTime Today();   // local midnight of Now()
    static constexpr DateTime MinValue() { return DateTime(0); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }

    // Replaces the wall clock's source behind Now/UtcNow/Today (tests of day changes); an empty
    // function restores the system clock.
    static void SetNowOverride(std::function<DateTime()> localNow);

    constexpr int64_t Ticks() const { return _ticks; }
    constexpr DateTimeKind Kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((_ticks / TimeSpan::TicksPerHour) % 24); }
    int Minute() const { return static_cast<int>((_ticks / TimeSpan::TicksPerMinute) % 60); }
    int Second() const { return static_cast<int>((_ticks / TimeSpan::TicksPerSecond) % 60); }
    DateTime Date() const { return DateTime(_ticks - _ticks % TimeSpan::TicksPerDay, _kind); }
    TimeSpan TimeOfDay() const { return TimeSpan(_ticks % TimeSpan::TicksPerDay); }
    int DayOfWeek() const { return static_cast<int>((_ticks / TimeSpan::TicksPerDay + 1) % 7); }  // 0 = Sunday

    DateTime AddTicks(int64_t t) const { return DateTime(_ticks + t, _kind); }
    DateTime AddSeconds(double s) const { return AddTicks(static_cast<int64_t>(s * TimeSpan::TicksPerSecond)); }
    DateTime AddDays(double d) const { return AddTicks(static_cast<int64_t>(d * TimeSpan::TicksPerDay)); }
    DateTime operator+(TimeSpan s) const { return AddTicks(s.Ticks()); }
    DateTime operator-(TimeSpan s) const { return AddTicks(-s.Ticks()); }
    TimeSpan operator-(const DateTime& o) const { return TimeSpan(_ticks - o._ticks); }

    // Compares the instants' ticks only, as the stored records do (kind is ignored).
    bool operator==(const DateTime& o) const { return _ticks == o._ticks; }
    auto operator<=>(const DateTime& o) const { return _ticks <=> o._ticks; }

    // Seconds since 1970-01-01 of the same clock (no zone conversion).
    int64_t ToUnixSeconds() const { return (_ticks - UnixEpochTicks) / TimeSpan::TicksPerSecond; }
    // "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;

private:
    int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace ob

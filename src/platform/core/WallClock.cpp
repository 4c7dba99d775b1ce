/*
 * Serves calendar time as a base reading plus a tick offset, both kept in one mutex-guarded State.
 * The base is the replaceable source, or the system clock while the source is empty. Set and
 * Advance change only the offset and SetSource only the base, while Reset clears both; Now and
 * UtcNow add the two at each call, so the clock keeps running after a Set.
 */
#include "platform/core/WallClock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace ob {
namespace {

DateTime SystemNow(bool local) {
    using namespace std::chrono;
    const auto now = system_clock::now();
    // A tick is a tenth of a microsecond, hence the factor 10.
    const int64_t unixTicks = duration_cast<microseconds>(now.time_since_epoch()).count() * 10;
    int64_t offsetSeconds = 0;
    if (local) {
        const std::time_t t = system_clock::to_time_t(now);
        std::tm tm{};
        localtime_r(&t, &tm);
        // The zone offset in force at this very moment, daylight saving included, in seconds east
        // of UTC: 32400 for UTC+9.
        offsetSeconds = tm.tm_gmtoff;
    }
    return DateTime(DateTime::UnixEpochTicks + unixTicks + offsetSeconds * TimeSpan::TicksPerSecond,
                    local ? DateTimeKind::Local : DateTimeKind::Utc);
}

struct State {
    std::mutex mutex;
    std::function<DateTime()> source;  // local time; empty: the system clock
    int64_t offsetTicks = 0;
};

State& TheState() {
    static State s;
    return s;
}

// Callers hold the state's mutex, and the source runs under it. The mutex is not recursive, so a
// source must not call back into WallClock.
DateTime SourceNow(const State& s) { return s.source ? s.source() : SystemNow(true); }

}  // namespace

DateTime WallClock::Now() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    const DateTime local = SourceNow(s);
    return DateTime(local.Ticks() + s.offsetTicks, DateTimeKind::Local);
}

DateTime WallClock::UtcNow() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    // A replaced source speaks local time only; without a zone of its own, UTC is taken as equal to it.
    const DateTime base = s.source ? s.source() : SystemNow(false);
    return DateTime(base.Ticks() + s.offsetTicks, DateTimeKind::Utc);
}

void WallClock::Set(DateTime localNow) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    // Measured against the bare source, not Now(), so a second Set replaces the first: with the
    // source at 10:00, Set(12:00) stores +2 h and a following Set(09:00) stores -1 h.
    s.offsetTicks = localNow.Ticks() - SourceNow(s).Ticks();
}

void WallClock::Advance(TimeSpan span) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.offsetTicks += span.Ticks();
}

void WallClock::SetSource(std::function<DateTime()> localNow) {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.source = std::move(localNow);
}

void WallClock::Reset() {
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    s.source = nullptr;
    s.offsetTicks = 0;
}

std::optional<DateTime> WallClock::ParseIso(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, used = 0;
    char sep = 0;
    // %n stores the characters consumed and does not count as a field, so a full match is 6: five
    // numbers and the separator. "2026-12-24T23:59" leaves `used` at 16, the end of the text.
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &y, &mo, &d, &sep, &h, &mi, &used);
    if (n != 6 || (sep != 'T' && sep != ' ')) return std::nullopt;
    size_t at = static_cast<size_t>(used);
    if (at < text.size() && text[at] == ':') {
        int more = 0;
        if (std::sscanf(text.c_str() + at, ":%2d%n", &sec, &more) != 1) return std::nullopt;
        at += static_cast<size_t>(more);
    }
    // Leftover text rejects the whole string, so a zone suffix such as "Z" gives nullopt.
    if (at != text.size()) return std::nullopt;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
        return std::nullopt;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    const int days = kDays[mo - 1] + (mo == 2 && leap ? 1 : 0);
    // The day is checked last because `mo` must be in range before it indexes kDays. 29 February
    // passes for 2024 but not for 2100.
    if (d < 1 || d > days) return std::nullopt;
    return DateTime(y, mo, d, h, mi, sec, DateTimeKind::Local);
}

}  // namespace ob

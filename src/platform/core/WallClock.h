// The game's wall clock: the one source of calendar time behind DateTime::Now / UtcNow / Today.
// By default it is the system clock. Automation sets it (`--clock`, a script's `clock`) to a
// chosen local time from which it then runs on in real time, and moves it (`advance-clock`);
// tests may replace the source with a function of their own (DateTime::SetNowOverride). A set or
// advanced clock is an offset over the source, so both compose.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/DateTime.h"

namespace ob {

class WallClock {
public:
    // Local and UTC time now, offset included.
    static DateTime Now();
    static DateTime UtcNow();

    // From now on, local time reads `localNow` and runs on from there.
    static void Set(DateTime localNow);
    // Moves the clock by `span` (negative goes back).
    static void Advance(TimeSpan span);
    // Replaces the source (an empty function restores the system clock); the offset stays.
    static void SetSource(std::function<DateTime()> localNow);
    // The system clock again, no offset.
    static void Reset();

    // "2026-12-24T23:59:30" (seconds optional, a space may stand for the T); nullopt otherwise.
    static std::optional<DateTime> ParseIso(const std::string& text);
};

}  // namespace ob

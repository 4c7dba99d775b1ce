/*
 * Pins the edges of three core pieces: how the clock limits long frames, what the random generator
 * returns at the ends of its ranges, and how calendar dates map to ticks. Clocks and dates are
 * local values, while the generator and the now override are reached through static calls. The
 * random tests therefore seed first, and the override is taken off before its test ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/core/Clock.h"
#include "platform/core/DateTime.h"
#include "platform/core/Random.h"

namespace ob {
namespace {

TEST(Clock, ClampsFrameDeltaButNotRealTime) {
    Clock c;
    c.Advance(1.0 / 30);
    c.Advance(2.0);  // a stall
    EXPECT_FLOAT_EQ(c.deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(c.realDeltaTime(), 2.0f);
    // The first Advance adds nothing to time, so the sum is 0 + 1/3; the real-time total counts
    // both frames, 1/30 + 2.
    EXPECT_NEAR(c.time(), 1.0 / 3.0, 1e-6) << "time counts clamped deltas from the second frame";
    EXPECT_NEAR(c.realtimeSinceStartup(), 2.0 + 1.0 / 30, 1e-9);
    EXPECT_EQ(c.frameCount(), 2u);
}

TEST(Random, IntegerRangeIsHalfOpenFloatRangeClosed) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    // An empty range (5, 5) and a reversed one (5, 2) both give back the first argument.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    for (int i = 0; i < 2000; ++i) {
        const float f = Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        const Vec3 p = Random::InsideUnitSphere();
        ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f);
    }
}

TEST(Random, SameSeedSameSequence) {
    Random::InitState(99);
    std::vector<int> a, b;
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(0, 1000));
    Random::InitState(99);
    for (int i = 0; i < 50; ++i) b.push_back(Random::Range(0, 1000));
    EXPECT_EQ(a, b);
}

TEST(DateTime, CalendarAndTicksAgree) {
    // 2026-12-23 00:00 is 639,335,808,000,000,000 ticks after 0001-01-01.
    const DateTime d(2026, 12, 23);
    EXPECT_EQ(d.Ticks(), 639335808000000000LL);
    EXPECT_EQ(d.Year(), 2026);
    EXPECT_EQ(d.Month(), 12);
    EXPECT_EQ(d.Day(), 23);
    const DateTime leap(2024, 2, 29, 23, 59, 59);
    // 2024 is a leap year, so one second after 23:59:59 on 29 February is 1 March.
    EXPECT_EQ(leap.AddSeconds(1).Month(), 3);
    EXPECT_EQ(leap.AddSeconds(1).Day(), 1);
    EXPECT_EQ(leap.Date(), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(1970, 1, 1).Ticks(), DateTime::UnixEpochTicks);
    EXPECT_EQ(DateTime(2026, 12, 23, 13, 5, 9).ToString(), "2026-12-23 13:05:09");
}

TEST(DateTime, NowOverrideDrivesTodayAndRestores) {
    DateTime::SetNowOverride([] { return DateTime(2030, 5, 6, 23, 59, 0, DateTimeKind::Local); });
    EXPECT_EQ(DateTime::Today(), DateTime(2030, 5, 6));
    // nullptr removes the override; left in place, it would keep Now in 2030 for later callers.
    DateTime::SetNowOverride(nullptr);
    EXPECT_GT(DateTime::Now().Year(), 2000);
}

}  // namespace
}  // namespace ob

/*
 * Checks that AutoplayPlan::Parse reads the three kinds of plan with their numbers, and refuses
 * malformed or out-of-range texts with a reason.
 */
#include "app/Autoplayer.h"

#include <gtest/gtest.h>

namespace ob {
namespace {

TEST(AutoplayPlan, ParsesThePlansAndRefusesTheRest) {
    std::string error;
    auto perfect = AutoplayPlan::Parse("perfect", error);
    ASSERT_TRUE(perfect);
    EXPECT_EQ(perfect->kind, AutoplayPlan::Kind::Perfect);
    auto timeout = AutoplayPlan::Parse("timeout-at:3", error);
    ASSERT_TRUE(timeout);
    EXPECT_EQ(timeout->kind, AutoplayPlan::Kind::TimeoutAt);
    EXPECT_EQ(timeout->timeoutPlanet, 3);
    auto mistakes = AutoplayPlan::Parse("mistakes:0.25", error);
    ASSERT_TRUE(mistakes);
    EXPECT_FLOAT_EQ(mistakes->mistakeChance, 0.25f);
    for (const char* bad : {"", "perfectly", "timeout-at:0", "timeout-at:2.5", "timeout-at:", "mistakes:1.5",
                            "mistakes:-0.1", "mistakes:x"}) {
        // The string is shared by all cases; uncleared, the reason from an earlier text would
        // satisfy the check below.
        error.clear();
        EXPECT_FALSE(AutoplayPlan::Parse(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

}  // namespace
}  // namespace ob

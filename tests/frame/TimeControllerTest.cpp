/*
 * Checks the object and interface time lines of TimeController against a frame of known length.
 * Pausing a line makes its deltas 0, its speed scales the scaled values and leaves the unscaled
 * ones alone, and the global pause zeroes both lines while the running time goes on. The fixture
 * steps one frame first, so the deltas the tests read belong to a real frame.
 */
#include "frame/TimeController.h"

#include <gtest/gtest.h>

#include "support/TestDriver.h"

namespace ob {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

struct TimeFixture : ::testing::Test {
    test::TestDriver d;
    // Declared after the driver because members are built in order of declaration, and the
    // singleton is asked for once the driver is up.
    TimeController* tc = TimeController::Instance();
    TimeFixture() { d.Step(); }
};

TEST_F(TimeFixture, ObjectPauseStopsObjectLineOnly) {
    tc->SetObjectPause(true);
    tc->SetUISpeed(2);
    EXPECT_EQ(tc->ObjectDeltaTime(), 0);
    EXPECT_EQ(tc->UnscaledObjectDeltaTime(), 0);
    EXPECT_EQ(tc->ObjectFixedTime(), 0);
    EXPECT_FLOAT_EQ(tc->UIDeltaTime(), kFrame * 2);
    EXPECT_FLOAT_EQ(tc->UnscaledUIDeltaTime(), kFrame);
    EXPECT_FLOAT_EQ(tc->GlobalDeltaTime(), kFrame);
}

TEST_F(TimeFixture, GlobalPauseZeroesEveryDeltaButTimeGoesOn) {
    tc->SetGlobalPause(true);
    const float before = tc->FrameTime();
    d.Step(3);
    for (float v : {tc->GlobalDeltaTime(), tc->ObjectDeltaTime(), tc->ObjectFixedTime(), tc->UnscaledObjectDeltaTime(),
                    tc->UnscaledObjectFixedTime(), tc->UIDeltaTime(), tc->UIFixedTime(), tc->UnscaledUIDeltaTime(),
                    tc->UnscaledUIFixedTime()})
        EXPECT_EQ(v, 0);
    EXPECT_NEAR(tc->FrameTime() - before, 3 * kFrame, 1e-5);
    EXPECT_EQ(tc->UITime(), tc->FrameTime());
}

TEST_F(TimeFixture, SpeedScalesOnlyTheScaledValues) {
    tc->SetObjectSpeedX3();
    EXPECT_FLOAT_EQ(tc->ObjectDeltaTime(), 3 * kFrame);
    EXPECT_FLOAT_EQ(tc->UnscaledObjectDeltaTime(), kFrame);
    // The fixed step is 0.02 s, so speed 3 gives 0.06 s.
    EXPECT_FLOAT_EQ(tc->ObjectFixedTime(), 3 * 0.02f);
    EXPECT_FLOAT_EQ(tc->UnscaledObjectFixedTime(), 0.02f);
    tc->SetUISpeedX2();
    EXPECT_FLOAT_EQ(tc->UIFixedTime(), 2 * 0.02f);
    tc->InitTimeController();
    EXPECT_FLOAT_EQ(tc->ObjectSpeed(), 1);
    EXPECT_FLOAT_EQ(tc->UISpeed(), 1);
    EXPECT_FALSE(tc->ObjectPause() || tc->UIPause() || tc->GlobalPause());
}

}  // namespace
}  // namespace ob

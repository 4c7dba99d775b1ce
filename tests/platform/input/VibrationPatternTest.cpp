#include <gtest/gtest.h>

#include "platform/input/VibrationPattern.h"
#include "platform/input/Vibrator.h"

namespace ob {
namespace {

TEST(VibrationPattern, OnStepsStartAtTheirTimes) {
    VibrationPattern p;
    std::vector<int> due;
    // Off 10, on 100, off 10, on 100, off 10, on 100: the strike's pattern.
    p.Start({10, 100, 10, 100, 10, 100}, -1, 1000);
    struct Step {
        uint64_t at;
        std::vector<int> due;
    };
    const Step steps[] = {
        {1000, {}},    {1009, {}}, {1010, {100}}, {1100, {}},
        {1120, {100}}, {1229, {}}, {1500, {100}},  // a late frame still plays what it missed, in order
    };
    for (const Step& s : steps) {
        if (s.at == 1500) {
            EXPECT_TRUE(p.playing());
        }
        p.Advance(s.at, due);
        EXPECT_EQ(due, s.due) << s.at;
    }
    EXPECT_FALSE(p.playing());  // the pattern ended at 1330
}

TEST(VibrationPattern, RepeatLoopsAndStopEnds) {
    VibrationPattern p;
    std::vector<int> due;
    p.Start({0, 50, 50}, 1, 0);  // on at once, then every 100 ms
    p.Advance(0, due);
    EXPECT_EQ(due, std::vector<int>{50});
    p.Advance(99, due);
    EXPECT_TRUE(due.empty());
    p.Advance(100, due);
    EXPECT_EQ(due, std::vector<int>{50});
    p.Advance(350, due);
    EXPECT_EQ(due, (std::vector<int>{50, 50}));
    p.Stop();
    p.Advance(1000, due);
    EXPECT_TRUE(due.empty());

    // Patterns that take no time cannot loop forever; empty ones do nothing.
    p.Start({0, 0}, 0, 0);
    p.Advance(0, due);
    EXPECT_FALSE(p.playing());
    p.Start({}, -1, 0);
    EXPECT_FALSE(p.playing());
}

TEST(Vibrator, SilentUnlessABackendInstallsOne) {
    EXPECT_FALSE(Vibrator::Current().HasVibrator());
    Vibrator::Current().Vibrate(100);  // a device without a vibrator ignores it
    Vibrator::Current().Cancel();
}

}  // namespace
}  // namespace ob

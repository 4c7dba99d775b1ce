/*
 * Exercises a success-streak counter by replaying its events as text. A recorder subscribes to the
 * counter's four listeners and appends one line per event, so a test checks the order of events as
 * well as their values. The counter must be started before additions count, and failing or
 * resetting puts the streak back to its start value.
 */
#include "solo/ComboCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ob {
namespace {

struct Recorder {
    std::vector<std::string> log;
    // The lambdas capture this, so the recorder must stay alive and in place while the counter can
    // still raise events.
    void Attach(ComboCounter& c) {
        c.OnCountAddedListener.Add([this](int n) { log.push_back("add " + std::to_string(n)); });
        c.OnNewRecordAcheiveListener.Add([this](int n) { log.push_back("record " + std::to_string(n)); });
        c.OnComboFailListener.Add(
            [this](int n, float t) { log.push_back("fail " + std::to_string(n) + " " + std::to_string(t)); });
        c.OnComboResetListener.Add([this](int n, float) { log.push_back("reset " + std::to_string(n)); });
    }
};

TEST(ComboCounter, LateStartStreakRecordAndFailure) {
    ComboCounter c(-1, -1, true);
    Recorder r;
    r.Attach(c);
    c.Initialize();
    ASSERT_TRUE(c.StartCount());
    for (int i = 0; i < 3; ++i) c.AddCount();
    // The streak starts at -1, so three additions reach 0, 1 and 2. Reaching 0 does not beat the
    // initial best of 0, hence no "record 0".
    EXPECT_EQ(r.log, (std::vector<std::string>{"add 0", "add 1", "record 1", "add 2", "record 2"}));
    EXPECT_EQ(c.MaxCombo(), 2);
    r.log.clear();
    c.FailCombo();
    EXPECT_EQ(r.log, (std::vector<std::string>{"fail 2 0.000000", "reset 2"}));
    EXPECT_EQ(c.CurrentCombo(), -1);
    EXPECT_EQ(c.MaxCombo(), 2) << "the best streak stays";
    c.AddCount();
    EXPECT_EQ(c.CurrentCombo(), 0);
}

TEST(ComboCounter, LimitStopsCountingSilently) {
    ComboCounter c(-1, 3, true);
    Recorder r;
    r.Attach(c);
    c.StartCount();
    for (int i = 0; i < 6; ++i) c.AddCount();
    // With a limit of 3 the last counted value is 2; the other three calls raise no event at all.
    EXPECT_EQ(r.log, (std::vector<std::string>{"add 0", "add 1", "record 1", "add 2", "record 2"}));
}

TEST(ComboCounter, StatesGateCountingButNotResets) {
    ComboCounter c;
    Recorder r;
    r.Attach(c);
    c.AddCount();  // STOP after construction: nothing
    EXPECT_TRUE(r.log.empty());
    c.StartCount();
    c.AddCount();
    c.AddCount();
    EXPECT_FALSE(c.StartCount()) << "already counting: the streak is kept";
    EXPECT_EQ(c.CurrentCombo(), 1);
    c.Pause();
    c.AddCount();
    EXPECT_EQ(c.CurrentCombo(), 1);
    c.FailCombo();  // works in every state
    EXPECT_EQ(c.CurrentCombo(), -1);
    c.UnPause();
    c.AddCount();
    c.ResetAllCount();
    EXPECT_EQ(c.MaxCombo(), 0);
    EXPECT_EQ(c.CurrentCombo(), -1);
}

TEST(ComboCounter, EarlyStartCountsTheFirstSuccess) {
    ComboCounter c(false);
    Recorder r;
    r.Attach(c);
    c.StartCount();
    c.AddCount();
    // Built with false, the streak starts at 0, so the first addition already gives 1 and a
    // record.
    EXPECT_EQ(r.log, (std::vector<std::string>{"add 1", "record 1"}));
}

}  // namespace
}  // namespace ob

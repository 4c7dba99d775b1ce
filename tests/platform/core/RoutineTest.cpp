// Timed routines: waits on each time line, nesting, stopping, and ending with their host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/TimeController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

class Host : public Copyable<Host> {};

// The driver is declared first, so it is built before the initialiser of host creates an object,
// and it is destroyed last.
struct RoutineFixture : ::testing::Test {
    test::TestDriver d;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    uint64_t Frame() { return d.engine().frameCount(); }
};

// Logs "begin" when started and "end" once the wait is over, so the tests read a log size of 1 as
// still waiting and 2 as finished. The log is held by reference across the wait and must outlive
// the routine.
Routine Seconds(std::vector<std::string>& log, TimeLine line, float s) {
    log.push_back("begin");
    co_await Wait::Seconds(line, s);
    log.push_back("end");
}

TEST_F(RoutineFixture, RunsAtOnceToFirstWaitThenResumesEachFrame) {
    // The log comes in as a parameter, not as a capture: the closure is a temporary that is gone
    // after this statement, while parameters are kept in the coroutine's own frame. A capture
    // would dangle once the routine resumed.
    host->StartRoutine([](std::vector<std::string>& l) -> Routine {
        l.push_back("a");
        co_await Wait::NextFrame();
        l.push_back("b");
        co_await Wait::NextFrame();
        l.push_back("c");
    }(log));
    // No step has been made yet; StartRoutine itself ran the body up to its first wait.
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    d.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    d.Step();
    EXPECT_EQ(log.back(), "c");
    d.Step();
    EXPECT_EQ(d.engine().RunningRoutineCount(), 0u);
}

// One second on each time line under pause and speed, at 30 frames per second.
struct TimeLineCase {
    const char* name;
    TimeLine line;
    bool objectPause;
    bool uiPause;
    bool globalPause;
    float objectSpeed;
    float uiSpeed;
    int expectedFrames;  // -1: does not end within 200 frames
};

class RoutineTimeLines : public ::testing::TestWithParam<TimeLineCase> {};

// The expected count is 30 frames divided by the speed of the line waited on: 15 at double speed,
// 10 at triple, 60 at half. Pauses and speeds are set before the routine starts, so they hold for
// the whole wait.
TEST_P(RoutineTimeLines, OneSecondTakesExpectedFrames) {
    const auto& c = GetParam();
    test::TestDriver d;
    TimeController* tc = TimeController::Instance();
    tc->SetObjectPause(c.objectPause);
    tc->SetUIPause(c.uiPause);
    tc->SetGlobalPause(c.globalPause);
    tc->SetObjectSpeed(c.objectSpeed);
    tc->SetUISpeed(c.uiSpeed);
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    std::vector<std::string> log;
    host->StartRoutine(Seconds(log, c.line, 1.0f));
    int frames = 0;
    // The cap ends the loop for lines that stand still. It lies well above the longest wait that
    // does end, 60 frames, so reaching it without "end" in the log is reported as -1.
    while (log.size() < 2 && frames < 200) {
        d.Step();
        ++frames;
    }
    EXPECT_EQ(log.size() == 2 ? frames : -1, c.expectedFrames);
}

// The last row sets every pause and triples both speeds, yet still expects 30 frames, so real time
// must be neither held nor scaled.
const TimeLineCase kTimeLines[] = {
    {"ObjectPlain", TimeLine::Object, false, false, false, 1, 1, 30},
    {"ObjectPaused", TimeLine::Object, true, false, false, 1, 1, -1},
    {"ObjectDoubleSpeed", TimeLine::Object, false, false, false, 2, 1, 15},
    {"ObjectTripleSpeed", TimeLine::Object, false, false, false, 3, 1, 10},
    {"UIRunsWhileObjectsPaused", TimeLine::UI, true, false, false, 1, 1, 30},
    {"UIPaused", TimeLine::UI, false, true, false, 1, 1, -1},
    {"UIHalfSpeed", TimeLine::UI, false, false, false, 1, 0.5f, 60},
    {"GlobalPauseStopsObject", TimeLine::Object, false, false, true, 1, 1, -1},
    {"GlobalPauseStopsUI", TimeLine::UI, false, false, true, 1, 1, -1},
    {"RealIgnoresAllPauses", TimeLine::Real, true, true, true, 3, 3, 30},
};

// The name field becomes part of the test's name, so each row needs its own, made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(PauseAndSpeed, RoutineTimeLines, ::testing::ValuesIn(kTimeLines),
                         [](const ::testing::TestParamInfo<TimeLineCase>& p) { return p.param.name; });

TEST_F(RoutineFixture, PauseHoldsAndResumeContinuesTheCount) {
    TimeController* tc = TimeController::Instance();
    host->StartRoutine(Seconds(log, TimeLine::Object, 1.0f));
    // Of the 30 frames needed, 15 pass here. The 100 paused frames add nothing, 14 more make 29,
    // and the single step at the end makes 30.
    d.Step(15);
    tc->SetObjectPause(true);
    d.Step(100);
    EXPECT_EQ(log.size(), 1u);
    tc->SetObjectPause(false);
    d.Step(14);
    EXPECT_EQ(log.size(), 1u);
    d.Step(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(RoutineFixture, UntilAndEndOfFrame) {
    bool flag = false;
    host->StartRoutine([](bool& f, std::vector<std::string>& l) -> Routine {
        // The predicate refers to the test's own flag, so a change made between two steps is seen
        // when it is next asked.
        co_await Wait::Until([&f] { return f; });
        l.push_back("until");
        co_await Wait::EndOfFrame();
        l.push_back("eof");
    }(flag, log));
    d.Step(5);
    EXPECT_TRUE(log.empty());
    flag = true;
    d.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"until", "eof"})) << "end of frame comes in the same frame";
}

TEST_F(RoutineFixture, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
    // It captures nothing, so a copy can be handed to the outer routine. That copy lives in the
    // outer frame for as long as the inner routine is awaited.
    auto inner = [](std::vector<std::string>& l) -> Routine {
        l.push_back("inner1");
        co_await Wait::NextFrame();
        l.push_back("inner2");
    };
    host->StartRoutine([](std::vector<std::string>& l, auto innerFn) -> Routine {
        l.push_back("outer1");
        co_await innerFn(l);
        l.push_back("outer2");
    }(log, inner));
    EXPECT_EQ(log, (std::vector<std::string>{"outer1", "inner1"}));
    // One step is enough for both: the inner routine resumes and ends, and the outer one goes on
    // in the same frame.
    d.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"outer1", "inner1", "inner2", "outer2"}));
}

TEST_F(RoutineFixture, StopOneStopAllAndSelfStop) {
    RoutineId a = host->StartRoutine(Seconds(log, TimeLine::Engine, 0.5f));
    host->StartRoutine(Seconds(log, TimeLine::Engine, 0.5f));
    host->StopRoutine(a);
    EXPECT_EQ(d.engine().RunningRoutineCount(), 1u);
    host->StopAllRoutines();
    EXPECT_EQ(d.engine().RunningRoutineCount(), 0u);
    // These 30 frames are twice the half-second wait, so a routine that was still alive would have
    // logged "end".
    d.Step(30);
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "begin"}));

    // A routine that stops itself ends at its next wait.
    log.clear();
    host->StartRoutine([](Host* h, std::vector<std::string>& l) -> Routine {
        l.push_back("x");
        // Stopping does not cut the running body short: the call returns here and "y" is still
        // logged, since a coroutine can only be left where it suspends.
        h->StopAllRoutines();
        l.push_back("y");
        co_await Wait::NextFrame();
        l.push_back("never");
    }(host, log));
    d.Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"x", "y"}));
}

TEST_F(RoutineFixture, HostDisabledOrDestroyedEndsRoutines) {
    host->StartRoutine(Seconds(log, TimeLine::Engine, 0.2f));
    host->SetEnabled(false);
    d.Step(20);
    EXPECT_EQ(log.size(), 1u);
    // Enabling the host again does not revive the routine that ended. If it did, its "end" would
    // make the final log longer than the two "begin" entries.
    host->SetEnabled(true);
    host->StartRoutine(Seconds(log, TimeLine::Engine, 0.2f));
    GameObject::Destroy(host->gameObject());
    d.Step(20);
    EXPECT_EQ(log.size(), 2u) << "both began, neither ended";
    EXPECT_EQ(d.engine().RunningRoutineCount(), 0u);
}

TEST_F(RoutineFixture, StartingOnInactiveHostIsRefused) {
    host->gameObject()->SetActive(false);
    // Calling Seconds only makes the routine and runs none of its body, so a refused start leaves
    // not even "begin" in the log.
    EXPECT_EQ(host->StartRoutine(Seconds(log, TimeLine::Engine, 0.1f)), kNoRoutine);
    EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace ob

namespace ob {
namespace {

// Its routine has no end of its own, so the step count shows exactly how long the host keeps it
// running.
class StartsInAwake : public Copyable<StartsInAwake> {
public:
    int steps = 0;

protected:
    void Awake() override {
        StartRoutine([](StartsInAwake* self) -> Routine {
            for (;;) {
                ++self->steps;
                co_await Wait::NextFrame();
            }
        }(this));
    }
};

TEST(Routines, ARoutineStartedInAwakeOfAnActiveObjectRuns) {
    test::TestDriver d;
    auto* c = GameObject::Create("o")->AddComponent<StartsInAwake>();
    // Awake ran within AddComponent and the routine reached its first wait, which gives 1; three
    // frames then bring it to 4.
    EXPECT_EQ(c->steps, 1);
    d.Step(3);
    EXPECT_EQ(c->steps, 4);
    c->SetEnabled(false);  // and it still ends with its host
    d.Step(3);
    EXPECT_EQ(c->steps, 4);
}

}  // namespace
}  // namespace ob

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace ob {
namespace {

TEST(EngineHooks, RunInTheirPhaseAndSurviveChangesDuringTheWalk) {
    Engine e;
    std::vector<std::string> log;
    int late = 0;
    int selfId = 0;
    e.AddHook(FramePhase::Render, [&] { log.push_back("render"); });
    selfId = e.AddHook(FramePhase::EarlyUpdate, [&] {
        log.push_back("early");
        e.RemoveHook(selfId);  // removes itself while running
        late = e.AddHook(FramePhase::EarlyUpdate, [&] { log.push_back("added"); });
    });
    e.AddHook(FramePhase::AfterUpdate, [&] { log.push_back("after"); });
    e.Step(1.0 / 30);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "after", "render"}));
    log.clear();
    e.Step(1.0 / 30);
    EXPECT_EQ(log, (std::vector<std::string>{"added", "after", "render"}));
    e.RemoveHook(late);
    log.clear();
    e.Step(1.0 / 30);
    EXPECT_EQ(log, (std::vector<std::string>{"after", "render"}));
}

}  // namespace
}  // namespace ob

/*
 * Checks that an engine frame runs hooks by phase and updates components, and that neither a hook
 * changing the hook list nor a throwing component stops it. Hooks and a log sink write to local
 * vectors, which the tests compare after each Step. GameObject::Create takes no engine, yet Step
 * reaches the objects, so the Engine is made first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

#include <stdexcept>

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
    // Registered after the render hook but runs before it: the phase decides the order, not the
    // registration.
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

namespace ob {
namespace {

class Thrower : public Copyable<Thrower> {
public:
    int updates = 0;

protected:
    void Update() override {
        ++updates;
        // Thrown on every call, so updates reaching 2 shows that the component stays in the walk
        // after its first failure.
        throw std::runtime_error("broken");
    }
};

class Counter : public Copyable<Counter> {
public:
    int updates = 0;

protected:
    void Update() override { ++updates; }
};

TEST(EngineFrame, AThrowingComponentIsReportedAndTheFrameGoesOn) {
    Engine e;
    auto* bad = GameObject::Create("bad")->AddComponent<Thrower>();
    auto* good = GameObject::Create("good")->AddComponent<Counter>();
    std::vector<std::string> errors;
    const int sink = Log::AddSink([&](const LogLine& l) {
        if (l.level == LogLevel::Error) errors.emplace_back(l.text);
    });
    e.Step(1.0 / 30);
    e.Step(1.0 / 30);
    // The sink's lambda refers to the local errors vector, so it is removed before that vector
    // goes away.
    Log::RemoveSink(sink);
    EXPECT_EQ(bad->updates, 2);
    EXPECT_EQ(good->updates, 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Thrower.Update on 'bad' threw: broken"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace ob

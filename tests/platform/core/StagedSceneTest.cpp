// Scenes built over several frames: one part per frame while the scene on screen keeps running,
// nothing of the scene being built seen or woken before it is switched in, the part that waits
// for the switch run after the old scene is gone, and a build cut short by a failure or by the
// engine's end.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

std::vector<std::string> g_events;

class Marker : public Copyable<Marker> {
public:
    std::string id;

protected:
    void Awake() override { g_events.push_back(id + ":Awake"); }
    void Update() override { g_events.push_back(id + ":Update"); }
    void OnDestroy() override { g_events.push_back(id + ":OnDestroy"); }
};

GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = GameObject::Create(name, parent);
    o->AddComponent<Marker>()->id = name;
    return o;
}

// Three parts and a last one at the switch; `fail` throws in the second part.
SceneBuild BuildInParts(Scene&, bool fail) {
    g_events.push_back("part1");
    GameObject* root = Make("Staged");
    co_await SceneBuild::NextFrame();
    g_events.push_back("part2");
    if (fail) throw std::runtime_error("broken part");
    Make("Child", root);
    co_await SceneBuild::NextFrame();
    g_events.push_back("part3");
    co_await SceneBuild::Activation();
    g_events.push_back("switch");
    Make("Last", root);
}

void Register(Engine& e, bool fail) {
    e.RegisterScene(0, "Current", [](Scene&) { Make("Current"); });
    e.RegisterScene(1, "Staged", StagedSceneBuilder([fail](Scene& s) { return BuildInParts(s, fail); }));
}

struct StagedFixture : ::testing::Test {
    explicit StagedFixture(bool fail = false)
        : d(test::TestDriver::Options{.registerScenes = [fail](Engine& e) { Register(e, fail); }}) {
        g_events.clear();
    }
    test::TestDriver d;
};

// What happened in one frame, the marker updates of the scene on screen left out.
std::vector<std::string> StepAndTake(test::TestDriver& d) {
    g_events.clear();
    d.Step();
    std::vector<std::string> seen;
    for (const std::string& e : g_events)
        if (e != "Current:Update") seen.push_back(e);
    return seen;
}

TEST_F(StagedFixture, PartsRunOneAFrameWhileTheSceneOnScreenKeepsRunning) {
    ASSERT_TRUE(d.LoadScene(0));
    auto op = d.engine().LoadSceneAsync(1);
    op->allowSceneActivation = false;

    using Events = std::vector<std::string>;
    EXPECT_EQ(StepAndTake(d), Events{"part1"});
    EXPECT_EQ(StepAndTake(d), Events{"part2"});
    EXPECT_EQ(StepAndTake(d), Events{"part3"});
    for (int i = 0; i < 5; ++i) {
        g_events.clear();
        d.Step();
        EXPECT_EQ(g_events, Events{"Current:Update"}) << "the scene on screen runs on; the build waits";
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    // Nothing of the scene being built is found, drawn or reached by input meanwhile.
    EXPECT_EQ(d.Find("Staged"), nullptr);
    EXPECT_EQ(d.engine().GetSceneByBuildIndex(1), nullptr);
    EXPECT_EQ(d.engine().scripted().TapPath("Staged/Child"), ScriptedInput::TapResult::Missing);

    op->allowSceneActivation = true;
    EXPECT_EQ(StepAndTake(d), (Events{"Current:OnDestroy", "switch", "Staged:Awake", "Child:Awake", "Last:Awake",
                                      "Staged:Update", "Child:Update", "Last:Update"}))
        << "the old scene goes first, the last part runs before anything wakes";
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(d.engine().GetActiveScene()->buildIndex(), 1);
    EXPECT_NE(d.Find("Staged/Child"), nullptr);
    EXPECT_NE(d.Find("Staged/Last"), nullptr);
}

TEST_F(StagedFixture, ProgressRisesAndTheLoadTakesAtLeastItsFrames) {
    d.engine().SetSceneLoadFrames(6);
    auto op = d.engine().LoadSceneAsync(1);
    int frames = 0;
    float last = 0;
    while (!op->isDone && frames < 30) {
        d.Step();
        ++frames;
        EXPECT_GE(op->progress, last);
        if (!op->isDone) {
            EXPECT_LT(op->progress, 0.9f + 1e-6f);
        }
        last = op->progress;
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_EQ(frames, 7) << "six frames of loading (the three parts among them), then the switch";
    ASSERT_TRUE(d.LoadScene(1)) << "a staged scene reloads over itself";
    EXPECT_NE(d.Find("Staged/Last"), nullptr);
}

TEST(StagedScene, EngineEndingMidBuildFreesTheHalfBuiltScene) {
    {
        test::TestDriver d(test::TestDriver::Options{.registerScenes = [](Engine& e) { Register(e, false); }});
        g_events.clear();
        d.engine().LoadSceneAsync(1);
        d.Step(2);
        ASSERT_EQ(g_events, (std::vector<std::string>{"part1", "part2"}));
    }
    EXPECT_EQ(g_events, (std::vector<std::string>{"part1", "part2"})) << "what never woke is not told it ends";
}

struct FailingFixture : StagedFixture {
    FailingFixture() : StagedFixture(true) {}
};

TEST_F(FailingFixture, AFailingPartEndsTheBuildAndTheSceneComesUpWithWhatWasMade) {
    ASSERT_TRUE(d.LoadScene(1));
    EXPECT_NE(d.Find("Staged"), nullptr);
    EXPECT_EQ(d.Find("Staged/Child"), nullptr);
    EXPECT_EQ(d.engine().GetActiveScene()->buildIndex(), 1);
}

}  // namespace
}  // namespace ob

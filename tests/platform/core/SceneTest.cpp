// Scene loading over frames, held-back activation, single and additive modes, unload, reload
// and objects kept across loads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Shared by every marker and test in this namespace, so a test that compares it must start from an
// empty list.
std::vector<std::string> g_events;

// The id is read when an event is logged, not when the component is added, so it has to be set
// before Awake runs.
class Marker : public Copyable<Marker> {
public:
    std::string id;

protected:
    void Awake() override { g_events.push_back(id + ":Awake"); }
    void OnDestroy() override { g_events.push_back(id + ":OnDestroy"); }
};

void RegisterTwo(Engine& e) {
    e.RegisterScene(0, "LoadingScene", [](Scene&) {
        GameObject* root = GameObject::Create("Loading");
        root->AddComponent<Marker>()->id = "loading";  // set before Awake: the scene is being built
        GameObject::Create("Child", root);
    });
    e.RegisterScene(1, "GameScene", [](Scene&) { GameObject::Create("Game")->AddComponent<Marker>()->id = "game"; });
}

struct SceneFixture : ::testing::Test {
    // The list is cleared in the body, after the driver has been built, so events from its
    // start-up do not count.
    SceneFixture() : d(test::TestDriver::Options{.registerScenes = RegisterTwo}) { g_events.clear(); }
    test::TestDriver d;
};

TEST_F(SceneFixture, LoadSpreadsOverFramesAndFiresCompletionOnce) {
    auto op = d.engine().LoadSceneAsync(0);
    ASSERT_TRUE(op);
    int completions = 0;
    // Added before the first step, so no completion can be missed, and counted so that a second
    // call would show.
    op->completed.Add([&](AsyncOperation*) { ++completions; });
    std::vector<float> progress;
    // The limit of 20 frames keeps a load that never finishes from hanging the test; the assertion
    // after the loop then reports it.
    while (!op->isDone && progress.size() < 20) {
        d.Step();
        progress.push_back(op->progress);
    }
    ASSERT_TRUE(op->isDone);
    EXPECT_GE(progress.size(), 2u) << "loading takes more than one frame";
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(d.engine().GetActiveScene()->buildIndex(), 0);
    EXPECT_NE(GameObject::Find("Loading/Child"), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"loading:Awake"})) << "Awake sees the fields the builder set";
}

TEST_F(SceneFixture, HeldBackActivationWaitsAtNinetyPercent) {
    auto op = d.engine().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    // Far more frames than the load needs, so what holds it back is the flag alone. Once the flag
    // is set, a single step finishes the load.
    d.Step(30);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_EQ(GameObject::Find("Game"), nullptr);
    op->allowSceneActivation = true;
    d.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(GameObject::Find("Game"), nullptr);
}

TEST_F(SceneFixture, SingleReplacesAdditiveKeepsAndUnloadRemoves) {
    ASSERT_TRUE(d.LoadScene(0));
    auto add = d.engine().LoadSceneAsync(1, LoadSceneMode::Additive);
    d.StepUntil([&] { return add->isDone; }, 20);
    EXPECT_NE(GameObject::Find("Loading"), nullptr);
    EXPECT_NE(GameObject::Find("Game"), nullptr);
    EXPECT_EQ(d.engine().GetActiveScene()->buildIndex(), 0) << "additive loads leave the active scene";

    auto un = d.engine().UnloadSceneAsync(1);
    d.StepUntil([&] { return un->isDone; }, 20);
    EXPECT_EQ(GameObject::Find("Game"), nullptr);

    // Drops the events of the earlier loads. What remains shows the order within a single load:
    // the old scene is destroyed before the new one wakes.
    g_events.clear();
    ASSERT_TRUE(d.LoadScene(1));
    EXPECT_EQ(GameObject::Find("Loading"), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"loading:OnDestroy", "game:Awake"}));
}

TEST_F(SceneFixture, PersistentObjectsSurviveLoadsAndReloads) {
    ASSERT_TRUE(d.LoadScene(0));
    GameObject* keep = GameObject::Create("Keep");
    // Only the root is marked; the child, added to it afterwards, is kept because of its parent.
    GameObject::DontDestroyOnLoad(keep);
    GameObject* child = GameObject::Create("KeepChild", keep);
    // Weak references turn false when their object is destroyed, so survival can be tested without
    // touching a pointer that may be stale.
    WeakRef<GameObject> keepRef(keep), childRef(child);

    ASSERT_TRUE(d.LoadScene(1));
    WeakRef<GameObject> game1(GameObject::Find("Game"));
    ASSERT_TRUE(game1);
    // Reloading the active scene builds it again from scratch.
    ASSERT_TRUE(d.LoadScene(d.engine().GetActiveScene()->buildIndex()));
    // Finding "Game" by name would succeed even if nothing had been rebuilt. The empty reference
    // proves that the first object is gone and the one found is new.
    EXPECT_FALSE(game1);
    EXPECT_NE(GameObject::Find("Game"), nullptr);
    EXPECT_TRUE(keepRef);
    EXPECT_TRUE(childRef);
    // Compares the pointer, so the child must be the very same object and not one rebuilt under
    // the same path.
    EXPECT_EQ(GameObject::Find("Keep/KeepChild"), child);
}

TEST_F(SceneFixture, UnknownScenesAreRefused) {
    EXPECT_EQ(d.engine().LoadSceneAsync(7), nullptr);
    EXPECT_EQ(d.engine().LoadSceneAsync("Nowhere"), nullptr);
    // Scene 1 is registered, unlike the two above, so a known scene is refused as well when there
    // is nothing to unload.
    EXPECT_EQ(d.engine().UnloadSceneAsync(1), nullptr) << "not loaded";
}

TEST(Instantiate, CopiesHierarchyRemapsInnerReferencesAndRunsLifecycle) {
    struct Linker : Copyable<Linker> {
        GameObject* inner = nullptr;
        GameObject* outer = nullptr;
        int awakes = 0;
        // Runs on the copy. A reference to an object inside the template is turned to its clone,
        // while one to an object outside has no clone and stays as it was.
        void RemapReferences(const CloneMap& m) override {
            m.Remap(inner);
            m.Remap(outer);
        }
        void Awake() override { ++awakes; }
    };
    test::TestDriver d;
    GameObject* outside = GameObject::Create("Outside");
    GameObject* tmpl = GameObject::Create("Template");
    GameObject* part = GameObject::Create("Part", tmpl);
    tmpl->transform().localPosition = {3, 4, 0};
    // Switched off before the component is added; on an active object AddComponent would run Awake
    // at once and the counts below would be off.
    tmpl->SetActive(false);
    auto* link = tmpl->AddComponent<Linker>();
    link->inner = part;
    link->outer = outside;

    GameObject* copy = GameObject::Instantiate(*tmpl, outside);
    auto* copied = copy->GetComponent<Linker>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->inner, part);
    EXPECT_EQ(copied->inner, copy->FindChild("Part"));
    EXPECT_EQ(copied->outer, outside);
    EXPECT_EQ(copied->awakes, 0) << "inactive like its template";
    copy->SetActive(true);
    EXPECT_EQ(copied->awakes, 1);
    EXPECT_EQ(link->awakes, 0) << "the template itself never woke";
    EXPECT_EQ(copy->transform().localPosition, (Vec3{3, 4, 0}));
}

}  // namespace
}  // namespace ob

/*
 * Checks that a Singleton component is made on the first Instance() call and outlives scene loads,
 * and that SceneChanger loads, adds and removes scenes. Two small scenes are registered, each
 * making one named root object, so GameObject::Find tells which scene is loaded. Scene operations
 * hand back a handle and finish over later frames, so the tests step the driver before they look
 * at the result. Objects that must last through a load are marked for it or live in the persistent
 * scene.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frame/SceneChanger.h"
#include "frame/TimeController.h"
#include "platform/core/Singleton.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

class Counter : public Singleton<Counter> {
public:
    static inline int created = 0;
    Counter* seenInAwake = nullptr;

protected:
    void Awake() override {
        ++created;
        // Runs while Instance() is still making this object, so the instance must be known before
        // Awake; otherwise this call would start a second one.
        seenInAwake = Instance();
    }
};

// The numbers must agree with SceneIndex: LoadingScene is 0 and GameScene is 1.
void RegisterScenes(Engine& e) {
    e.RegisterScene(0, "LoadingScene", [](Scene&) { GameObject::Create("LoadingRoot"); });
    e.RegisterScene(1, "GameScene", [](Scene&) { GameObject::Create("GameRoot"); });
}

struct FrameFixture : ::testing::Test {
    test::TestDriver d{test::TestDriver::Options{.registerScenes = RegisterScenes}};
};

TEST_F(FrameFixture, InstanceCreatesOneObjectNamedAfterTheType) {
    Counter::created = 0;
    Counter* a = Counter::Instance();
    Counter* b = Counter::Instance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(Counter::created, 1);
    EXPECT_EQ(a->seenInAwake, a) << "an Awake that reads Instance finds itself";
    EXPECT_EQ(a->gameObject()->name, "Counter");
    EXPECT_EQ(GameObject::Find("Counter"), a->gameObject());
    EXPECT_EQ(a->gameObject()->scene(), &d.engine().persistentScene());
}

TEST_F(FrameFixture, InstanceSurvivesSceneReloadAndIsRecreatedAfterDestruction) {
    ASSERT_TRUE(d.LoadScene(1));
    TimeController* tc = TimeController::Instance();
    // Speed 2 marks this instance: a newly made controller starts at 1.
    tc->SetObjectSpeed(2);
    SceneChanger::Instance()->ReLoadScene();
    d.Step(10);
    EXPECT_EQ(TimeController::Instance(), tc);
    EXPECT_FLOAT_EQ(TimeController::Instance()->ObjectSpeed(), 2.0f);

    GameObject::Destroy(tc->gameObject());
    d.Step();
    TimeController* fresh = TimeController::Instance();
    EXPECT_NE(fresh, nullptr);
    // The speed tells the new instance apart; comparing pointers would not, since a new object may
    // get the old address.
    EXPECT_FLOAT_EQ(fresh->ObjectSpeed(), 1.0f);
}

TEST_F(FrameFixture, ChangeNextSceneDefaultsToTheGameScene) {
    auto op = SceneChanger::Instance()->ChangeNextScene();
    ASSERT_TRUE(op);
    d.StepUntil([&] { return op->isDone; }, 30);
    EXPECT_EQ(d.engine().GetActiveScene()->buildIndex(), 1);
    EXPECT_NE(GameObject::Find("GameRoot"), nullptr);

    SceneChanger::Instance()->SetNextSceneIndex(SceneIndex::LoadingScene);
    op = SceneChanger::Instance()->ChangeNextScene();
    d.StepUntil([&] { return op->isDone; }, 30);
    EXPECT_NE(GameObject::Find("LoadingRoot"), nullptr);
    EXPECT_EQ(GameObject::Find("GameRoot"), nullptr);
}

TEST_F(FrameFixture, CallbackFormReportsEveryFrameThenDone) {
    class Host : public Copyable<Host> {};
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    // The routine runs on the host, so the host must survive the scene load or the final callback
    // would be lost.
    GameObject::DontDestroyOnLoad(host->gameObject());
    std::vector<bool> calls;
    SceneChanger::Instance()->ChangeScene(SceneIndex::GameScene, host, [&](const AsyncOperationHandle& h, bool done) {
        EXPECT_TRUE(h);
        calls.push_back(done);
    });
    d.Step(10);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), true), 1) << "completion reported once";
    EXPECT_FALSE(calls.front());
    EXPECT_NE(GameObject::Find("GameRoot"), nullptr);
}

TEST_F(FrameFixture, WaitAsyncOperationWithoutCallbackRunsToItsEnd) {
    class Host : public Copyable<Host> {};
    Host* host = GameObject::Create("Host")->AddComponent<Host>();
    GameObject::DontDestroyOnLoad(host->gameObject());
    auto op = d.engine().LoadSceneAsync(0);
    host->StartRoutine(SceneChanger::WaitAsyncOperation(op, nullptr));
    d.Step(10);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(d.engine().RunningRoutineCount(), 0u);
    // A missing handle ends at once, too.
    host->StartRoutine(SceneChanger::WaitAsyncOperation(nullptr, nullptr));
    // Checked without a step in between: a null handle ends the routine inside StartRoutine
    // itself.
    EXPECT_EQ(d.engine().RunningRoutineCount(), 0u);
}

TEST_F(FrameFixture, RemoveSceneUnloadsAnAdditiveScene) {
    ASSERT_TRUE(d.LoadScene(0));
    // Additive keeps the loading scene in place, so LoadingRoot must still be there after the game
    // scene goes.
    auto add = SceneChanger::Instance()->ChangeScene(SceneIndex::GameScene, LoadSceneMode::Additive);
    d.StepUntil([&] { return add->isDone; }, 30);
    auto rm = SceneChanger::Instance()->RemoveScene(SceneIndex::GameScene);
    ASSERT_TRUE(rm);
    d.StepUntil([&] { return rm->isDone; }, 30);
    EXPECT_EQ(GameObject::Find("GameRoot"), nullptr);
    EXPECT_NE(GameObject::Find("LoadingRoot"), nullptr);
}

}  // namespace
}  // namespace ob

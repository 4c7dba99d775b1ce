// Boots the game's own scenes on the headless backend for end-to-end tests: a driver with the
// real scene registration, and steps that a player takes (enter a nickname, skip the intro,
// start a game, press the current block). Screenshots go to $OB_E2E_SHOTS when it is set.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DataController.h"
#include "frame/SceneIndex.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/io/Settings.h"
#include "scenes/GameScenes.h"
#include "scenes/ScenePaths.h"
#include "solo/GameController.h"
#include "solo/GameScene.h"
#include "solo/GameShowController.h"
#include "solo/PatternGauge.h"
#include "solo/PlanetController.h"
#include "solo/PlayerScript.h"
#include "solo/StageProgress.h"
#include "support/TestDriver.h"

namespace ob::test {

inline TestDriver::Options GameOptions(const std::filesystem::path& dataDir = {}) {
    TestDriver::Options o;
    o.registerScenes = [](Engine& e) {
        SceneSettings settings;
        // Nothing listens here, so the check fails at once and the start-up goes on.
        settings.networkCheckAddress = "http://127.0.0.1:9/health";
        RegisterGameScenes(e, settings);
    };
    o.dataDir = dataDir;
    return o;
}

class GameFlow : public ::testing::Test {
protected:
    std::unique_ptr<TestDriver> d;

    void SetUp() override { Reset(); }
    void TearDown() override { d.reset(); }

    // A new process as far as the game can tell: a fresh engine and the run-wide flags reset.
    // A screen size of 0 keeps the backend's default (540 x 960).
    void Reset(const std::filesystem::path& dataDir = {}, int screenWidth = 0, int screenHeight = 0) {
        d.reset();
        PlayerScript::SetFirstEnd(false);
        StageProgress::isPlayProgress = false;
        GameScene::isMulty = false;
        // No room server either, unless a test starts one: the ranking keeps its placeholder rows.
        Settings::Set(Settings::kRealtimeServer, "127.0.0.1:9");
        TestDriver::Options options = GameOptions(dataDir);
        if (screenWidth > 0 && screenHeight > 0) {
            options.backend.screenWidth = screenWidth;
            options.backend.screenHeight = screenHeight;
        }
        d = std::make_unique<TestDriver>(options);
    }

    GameObject* Find(const char* path) const { return d->Find(path); }
    bool Shown(const char* path) const {
        GameObject* o = d->Find(path);
        return o && o->activeInHierarchy();
    }
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("OB_E2E_SHOTS")) d->Screenshot(std::filesystem::path(dir) / (name + ".png"));
    }

    void BootLoadingScene() { ASSERT_TRUE(d->LoadScene(static_cast<int>(SceneIndex::LoadingScene))); }
    bool GameSceneActive() const {
        Scene* s = d->engine().GetActiveScene();
        return s && s->buildIndex() == static_cast<int>(SceneIndex::GameScene) && GameScene::Instance();
    }
    bool WaitForGameScene(int frames = 400) {
        return d->StepUntil([this] { return GameSceneActive(); }, frames);
    }
    // A player with a nickname already stored, on the home screen.
    void BootToHome() {
        DataController::Instance()->playerData.nickName = "Tester";
        DataController::Instance()->SavePlayerData();
        BootLoadingScene();
        ASSERT_TRUE(WaitForGameScene());
        d->Step(3);
        if (Shown(ScenePaths::kSkipPanel)) {
            ASSERT_TRUE(d->Tap(ScenePaths::kSkipPanel));
        }
        ASSERT_TRUE(Shown(ScenePaths::kStartButton));
    }

    GameController* Round() const { return d->Get<GameController>(ScenePaths::kGameSceneController); }
    GameShowController* Cycle() const { return d->Get<GameShowController>(ScenePaths::kGameSceneController); }
    PatternGauge* Gauge() const { return d->Get<PatternGauge>(ScenePaths::kPatternGauge); }

    // Starts a game and steps through the character's fly-in to the first round.
    void StartGameToFirstRound() {
        ASSERT_TRUE(d->Tap(ScenePaths::kStartButton));
        ASSERT_TRUE(d->StepUntil([this] { return Round()->isPatternPlay; }, 200)) << "the fly-in ends in a round";
    }
    // Taps the button of the current block (or the other one).
    void PressCurrent(bool correct = true) {
        PatternGauge* g = Gauge();
        const int value = g->patternList()[static_cast<size_t>(g->touchCount())];
        const bool red = (value == 0) == correct;
        ASSERT_TRUE(d->Tap(red ? ScenePaths::kRedButton : ScenePaths::kBlueButton, red ? 1 : 2));
    }
};

}  // namespace ob::test

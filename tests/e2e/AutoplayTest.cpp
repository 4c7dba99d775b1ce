// Whole games played by the autoplayer through the real buttons, checked against the rules.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "app/Autoplayer.h"
#include "data/DataController.h"
#include "e2e/E2EScenes.h"
#include "platform/services/RewardedAdService.h"
#include "services/AdsManager.h"
#include "services/HouseAdService.h"
#include "solo/PlanetController.h"

namespace ob::test {
namespace {

class Autoplay : public GameFlow {
protected:
    // Plays until the autoplayer is done; false when it failed or ran out of frames.
    bool Play(Autoplayer& player, int maxFrames = 30 * 60 * 10) {
        for (int i = 0; i < maxFrames; ++i) {
            if (!player.Tick()) break;
            d->Step();
        }
        EXPECT_EQ(player.failure(), "");
        return player.done() && player.failure().empty();
    }
    AutoplayPlan Plan(const std::string& text) {
        std::string error;
        auto plan = AutoplayPlan::Parse(text, error);
        EXPECT_TRUE(plan) << error;
        return plan.value_or(AutoplayPlan{});
    }
    std::vector<int32_t> Counts(int stage) { return *DataController::Instance()->GetPatternCountList(stage); }
};

TEST_F(Autoplay, PerfectStageOneClearsPaysAndAdvances) {
    InstallHouseAdService(HouseAdMode::None);
    BootLoadingScene();
    Autoplayer player(d->engine(), Plan("perfect"), 1, Autoplayer::Then::Retry, "Tester1");
    ASSERT_TRUE(Play(player));
    ASSERT_EQ(player.games().size(), 1u);
    const PlayedGame& game = player.games()[0];

    // The rules: the k-th press of a streak is worth k x 100, every cycle perfect, no buffs;
    // the tenth cycle adds the share of the gauge left of the total.
    const std::vector<int32_t> counts = Counts(1);
    int sum = 0;
    for (int n : counts) sum += 100 * n * (n + 1) / 2;
    GameController* round = GameScene::Instance()->_gameController;
    const int expected =
        sum + static_cast<int>(std::trunc(round->touchTime / round->maxTime() * static_cast<float>(sum)));
    EXPECT_TRUE(game.cleared);
    EXPECT_EQ(game.planetsBroken, 10);
    EXPECT_EQ(game.totalScore, expected);
    const int presses = std::accumulate(counts.begin(), counts.end(), 0);
    EXPECT_EQ(game.goldPaid, presses / 10 * 10);
    EXPECT_EQ(DataController::Instance()->StageNumber(), 2);
    EXPECT_EQ(DataController::Instance()->playerData.nickName, "Tester1");
}

TEST_F(Autoplay, StageFourClearCollectsItsBossPlanet) {
    InstallHouseAdService(HouseAdMode::None);
    BootToHome();
    DataController::Instance()->playerData.currentStageNumber = 4;
    Autoplayer player(d->engine(), Plan("perfect"), 1, Autoplayer::Then::Home, "Tester");
    ASSERT_TRUE(Play(player));
    const PlayedGame& game = player.games()[0];
    EXPECT_TRUE(game.cleared);
    EXPECT_TRUE(game.planetCollected);
    const std::string boss = GameScene::Instance()->_planetController->stagePlanetList.back().number;
    EXPECT_TRUE(DataController::Instance()->playerData.collectedPlanetHash.contains(boss));
    EXPECT_EQ(DataController::Instance()->StageNumber(), 5);
}

TEST_F(Autoplay, TimedOutThirdPlanetPaysThePressesAndKeepsTheStage) {
    InstallHouseAdService(HouseAdMode::None);
    BootToHome();
    const int goldBefore = DataController::Instance()->playerData.gold;
    Autoplayer player(d->engine(), Plan("timeout-at:3"), 2, Autoplayer::Then::Retry, "Tester");
    ASSERT_TRUE(Play(player));
    const std::vector<int32_t> counts = Counts(1);
    for (const PlayedGame& game : player.games()) {
        EXPECT_FALSE(game.cleared);
        EXPECT_EQ(game.planetsBroken, 2);
        EXPECT_EQ(game.goldPaid, (counts[0] + counts[1]) / 10 * 10);
        EXPECT_EQ(game.stageBefore, 1);
    }
    EXPECT_EQ(DataController::Instance()->StageNumber(), 1);
    EXPECT_EQ(DataController::Instance()->playerData.gold, goldBefore + 2 * player.games()[0].goldPaid);
}

TEST_F(Autoplay, HomeAfterAClearStartsTheNextGameFromAReloadedScene) {
    InstallHouseAdService(HouseAdMode::None);
    BootToHome();
    WeakRef<GameScene> firstScene(GameScene::Instance());
    Autoplayer player(d->engine(), Plan("perfect"), 2, Autoplayer::Then::Home, "Tester");
    ASSERT_TRUE(Play(player, 30 * 60 * 20));
    ASSERT_EQ(player.games().size(), 2u);
    EXPECT_FALSE(firstScene) << "home reloads the game scene";
    EXPECT_EQ(player.games()[1].stageBefore, 2);
    EXPECT_EQ(DataController::Instance()->StageNumber(), 3);
}

}  // namespace
}  // namespace ob::test

namespace ob::test {
namespace {

TEST_F(GameFlow, BackKeyDuringTheVideoLeavesTheScreenBelowAlone) {
    InstallHouseAdService(HouseAdMode::Ready);
    BootToHome();
    ASSERT_TRUE(d->StepUntil([] { return AdsManager::Instance()->IsReady(); }, 120));
    // A video over the home screen, as the shop offers one: the back key belongs to the video.
    AdsManager::Instance()->ShowAds();
    d->Step(3);
    ASSERT_TRUE(HouseAdService::ClipOnScreen());
    d->PressKey(KeyCode::Escape);
    EXPECT_TRUE(HouseAdService::ClipOnScreen());
    EXPECT_FALSE(Shown(ScenePaths::kQuitMessage)) << "the home screen under the video is not told";
    // Once the video is closed, the back key works on the home screen again.
    ASSERT_TRUE(d->Tap(HouseAdService::kCloseButtonPath));
    d->Step(5);
    ASSERT_FALSE(HouseAdService::ClipOnScreen());
    d->PressKey(KeyCode::Escape);
    EXPECT_TRUE(Shown(ScenePaths::kQuitMessage));
}

}  // namespace
}  // namespace ob::test

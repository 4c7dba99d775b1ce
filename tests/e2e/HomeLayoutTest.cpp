// The home screen's buttons around the intro: the intro's touch-to-skip area stands alone, and
// the buttons that open the panels come with the start button once it is skipped.
#include "e2e/HomePanelsE2E.h"

namespace ob::test {
namespace {

TEST_F(HomePanelFlow, PanelButtonsWaitForTheIntroToEnd) {
    DataController::Instance()->playerData.nickName = "Tester";
    DataController::Instance()->SavePlayerData();
    BootLoadingScene();
    ASSERT_TRUE(WaitForGameScene());
    d->Step(3);
    ASSERT_TRUE(Shown(ScenePaths::kSkipPanel));
    Shot("home-intro");
    const char* buttons[] = {ScenePaths::kQuestButton, ScenePaths::kAchievementButton, ScenePaths::kRankingButton,
                             ScenePaths::kShopButton, ScenePaths::kOptionButton};
    for (const char* b : buttons) EXPECT_FALSE(Shown(b)) << b;
    ASSERT_TRUE(d->Tap(ScenePaths::kSkipPanel));
    ASSERT_TRUE(Shown(ScenePaths::kStartButton));
    for (const char* b : buttons) EXPECT_TRUE(Shown(b)) << b;
    d->Step(2);
    Shot("home");
}

}  // namespace
}  // namespace ob::test

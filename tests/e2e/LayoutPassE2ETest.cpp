// The game's own screens, animated, laid out by the pass that lays out only what changed: after
// every frame a pass over everything moves nothing (the intro, home, panels opening and closing,
// the decoration screens and the planet album, a game in play).
#include "e2e/HomePanelsE2E.h"
#include "scenes/DecoPaths.h"
#include "support/LayoutCheck.h"

namespace ob::test {
namespace {

class LayoutPassFlow : public HomePanelFlow {
protected:
    // Steps frames; false (with the failure noted) at the first frame a whole pass would change.
    bool StepChecked(const std::string& where, int frames) {
        for (int i = 0; i < frames; ++i) {
            d->Step();
            const std::string mismatch = LayoutMismatch(d->engine());
            if (!mismatch.empty()) {
                ADD_FAILURE() << where << ", frame " << i << ":\n" << mismatch;
                return false;
            }
        }
        return true;
    }
};

TEST_F(LayoutPassFlow, AnimatedScreensMatchAWholePassEveryFrame) {
    DataController::Instance()->playerData.nickName = "Tester";
    DataController::Instance()->SavePlayerData();
    BootLoadingScene();
    ASSERT_TRUE(StepChecked("loading", 20));
    ASSERT_TRUE(WaitForGameScene());
    ASSERT_TRUE(StepChecked("intro", 45));
    if (Shown(ScenePaths::kSkipPanel)) {
        ASSERT_TRUE(d->Tap(ScenePaths::kSkipPanel));
    }
    ASSERT_TRUE(StepChecked("home", 30));
    const std::pair<const char*, const char*> panels[] = {
        {ScenePaths::kQuestButton, ScenePaths::kQuestClose},   {ScenePaths::kShopButton, ScenePaths::kShopClose},
        {ScenePaths::kOptionButton, ScenePaths::kOptionClose}, {ScenePaths::kRankingButton, ScenePaths::kRankingClose},
        {DecoPaths::kDecoButton, DecoPaths::kDecoClose},       {DecoPaths::kCollectButton, DecoPaths::kCollectClose},
    };
    for (const auto& [open, close] : panels) {
        ASSERT_TRUE(d->Tap(open)) << open;
        ASSERT_TRUE(StepChecked(std::string(open) + " opening", 20));
        ASSERT_TRUE(d->Tap(close)) << close;
        ASSERT_TRUE(StepChecked(std::string(close) + " closing", 20));
    }
    StartGameToFirstRound();
    for (int press = 0; press < 12; ++press) {
        ASSERT_TRUE(StepChecked("in play", 8));
        if (Round()->isPatternPlay && Round()->isTimeFlow()) PressCurrent();
    }
    ASSERT_TRUE(StepChecked("in play", 60));
}

}  // namespace
}  // namespace ob::test

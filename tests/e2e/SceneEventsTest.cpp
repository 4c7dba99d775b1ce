// What the game scene does when a lower layer raises an event: a rewarded clip holds and gives
// back the world's animators, and a frame panel's click request plays the scene's click sound.
#include <algorithm>

#include "E2EScenes.h"
#include "frame/AnimatorController.h"
#include "frame/ButtonSound.h"
#include "frame/SoundController.h"
#include "frame/SpeedController.h"
#include "frame/TimeController.h"
#include "platform/anim/Animator.h"
#include "services/HouseAdService.h"

namespace ob::test {
namespace {

// Checks the results of two events on live objects of the game scene. The helper gathers the
// animators held by the scene's speed controller, and the first test compares their speeds before,
// during and after a rewarded clip. The second counts playing click sources around one direct call
// to ButtonSound.
std::vector<Animator*> WorldAnimators() {
    std::vector<Animator*> list;
    SpeedController* speed = GameScene::Instance()->_speedController;
    if (!speed || !speed->animatorController()) return list;
    // Entries that no longer give an animator are skipped, so callers can use the pointers
    // unchecked.
    for (const auto& a : speed->animatorController()->objectAnimatorList)
        if (Animator* animator = a.get()) list.push_back(animator);
    return list;
}

TEST_F(GameFlow, ARewardedClipHoldsTheWorldsAnimatorsUntilItCloses) {
    HouseAdService* ads = InstallHouseAdService(HouseAdMode::Ready);
    BootToHome();
    StartGameToFirstRound();
    ASSERT_TRUE(d->StepUntil([&] { return ads->IsReady(HouseAdService::kPlacement); }, 120));
    const std::vector<Animator*> world = WorldAnimators();
    // An empty list would let the loops below pass without checking a single animator.
    ASSERT_FALSE(world.empty());
    for (Animator* a : world) ASSERT_GT(a->speed, 0) << a->gameObject()->name;

    ads->Show(HouseAdService::kPlacement);
    d->Step(2);
    ASSERT_TRUE(HouseAdService::ClipOnScreen());
    EXPECT_TRUE(TimeController::Instance()->ObjectPause());
    for (Animator* a : world) EXPECT_EQ(a->speed, 0) << a->gameObject()->name << " runs under the clip";

    // No frame is stepped after this tap, so the close itself has to lift the pause and restore
    // the speeds.
    ASSERT_TRUE(d->Tap(HouseAdService::kCloseButtonPath));
    EXPECT_FALSE(TimeController::Instance()->ObjectPause());
    for (Animator* a : world) EXPECT_GT(a->speed, 0) << a->gameObject()->name << " stays held after the clip";
}

TEST_F(GameFlow, AFramePanelsClickPlaysTheGameScenesButtonSound) {
    BootToHome();
    SoundController* sound = SoundController::Instance();
    ASSERT_NE(sound, nullptr);
    auto clicks = [&] {
        const auto& players = sound->uiSFXPlayerList();
        return std::count_if(players.begin(), players.end(), [](AudioSource* p) {
            return p && p->isPlaying() && p->clip && p->clip->name == "SfxClick";
        });
    };
    // The difference is compared, so a click still sounding from earlier does not upset the
    // result.
    const auto before = clicks();
    ButtonSound::Play();
    EXPECT_EQ(clicks(), before + 1);
}

}  // namespace
}  // namespace ob::test

// A solo game on the real game scene, played through the buttons and keys a player uses.
#include "e2e/E2EScenes.h"

#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "solo/InGamePausePanel.h"
#include "solo/PlanetController.h"

namespace ob::test {
namespace {

// Plays the game scene by stepping the driver and feeding it taps and keys, then reads the outcome
// back from the round, gauge and cycle objects and from the shown texts. A test first boots to
// home, and those that need a running round go on to start the game, since the round and gauge are
// read from there. Waits are bounded by a number of steps, so a state that is never reached fails
// the test instead of hanging it.
TEST_F(GameFlow, PressingTheBlocksBreaksTheFirstPlanet) {
    BootToHome();
    Shot("home");
    StartGameToFirstRound();
    EXPECT_TRUE(Shown(ScenePaths::kGame));
    EXPECT_FALSE(Shown(ScenePaths::kHome));
    const int blocks = static_cast<int>(Gauge()->patternList().size());
    // With no blocks the press loop would do nothing and the expected score would be 0, so the
    // checks below would prove nothing.
    ASSERT_GT(blocks, 0);
    Shot("round");
    for (int i = 0; i < blocks; ++i) PressCurrent();
    EXPECT_TRUE(Gauge()->IsTouchEnd());
    EXPECT_EQ(Round()->cycleSuccessCount, blocks);
    // The k-th press adds k * 100, so three blocks give 100 + 200 + 300 = 600.
    int expected = 0;
    for (int k = 1; k <= blocks; ++k) expected += k * 100;
    EXPECT_EQ(Round()->cycleScore, expected) << "each press in the streak is worth one hundred more";

    // The predicate runs again and again, and its own Step(4) moves the game on besides the steps
    // of StepUntil. The flag lets that happen once; without it each poll during the attack would
    // step further and take the picture again.
    bool struck = false;
    ASSERT_TRUE(d->StepUntil(
        [&] {
            if (!struck && Cycle()->gameCycleState() == GameCycle::Attack) {
                struck = true;
                d->Step(4);
                Shot("strike");
            }
            return Cycle()->breakedPlanetCount == 1;
        },
        300))
        << "the planet breaks";
    d->Step(3);
    Shot("split");
    d->Step(5);
    // This is the first round, so the total holds this streak's score and nothing else.
    EXPECT_EQ(Round()->totalScore, expected);
    ASSERT_TRUE(d->StepUntil([this] { return Round()->isPatternPlay; }, 200)) << "the next round starts";
    // Cycles count from 0: the first round was cycle 0, so the second is 1.
    EXPECT_EQ(Cycle()->currentCycle, 1);
    EXPECT_EQ(d->Get<Text>(ScenePaths::kScoreText)->text, std::to_string(expected));
    d->Step(10);
    Shot("round2");
}

TEST_F(GameFlow, KeysStandInForTheButtons) {
    BootToHome();
    StartGameToFirstRound();
    // A copy, so the loop works through the pattern as it stood before the first key.
    const std::vector<int> pattern = Gauge()->patternList();
    // Entry 0 is answered with Left or A, other entries with Right or J, and odd positions take
    // the letter key. A pattern 0, 0, 1, 1 is thus played as Left, A, Right, J.
    for (size_t i = 0; i < pattern.size(); ++i)
        d->PressKey(pattern[i] == 0 ? (i % 2 ? KeyCode::A : KeyCode::Left) : (i % 2 ? KeyCode::J : KeyCode::Right));
    // A key that was ignored or taken for the other button would leave this count short.
    EXPECT_EQ(Round()->cycleSuccessCount, static_cast<int>(pattern.size()));
}

TEST_F(GameFlow, BothPatternButtonsCanBeHeldAtOnce) {
    BootToHome();
    StartGameToFirstRound();
    auto* red = d->Get<Image>(ScenePaths::kRedButton);
    auto* blue = d->Get<Image>(ScenePaths::kBlueButton);
    // The resting sprites must be kept before the touches, because the same Image objects show the
    // pressed sprites afterwards.
    const SpritePtr redUp = red->sprite, blueUp = blue->sprite;
    const Vec2 redAt = red->rectTransform()->WorldCenter(), blueAt = blue->rectTransform()->WorldCenter();
    // Both touches are queued before a single Step, so they are down together. The numbers 1 and 2
    // tell the fingers apart, and each later Up repeats the number of its Down.
    d->backend().QueuePointer({PointerPhase::Down, 1, redAt});
    d->backend().QueuePointer({PointerPhase::Down, 2, blueAt});
    d->Step();
    EXPECT_EQ(Gauge()->touchCount(), 2) << "two fingers, two presses";
    EXPECT_NE(red->sprite, redUp) << "both buttons show their pressed look";
    EXPECT_NE(blue->sprite, blueUp);
    d->backend().QueuePointer({PointerPhase::Up, 1, redAt});
    d->Step();
    EXPECT_EQ(red->sprite, redUp) << "the lifted finger releases its own button";
    d->backend().QueuePointer({PointerPhase::Up, 2, blueAt});
    d->Step();
    EXPECT_EQ(blue->sprite, blueUp);
    // Lifting a finger adds no press: the count stays at the two touches.
    EXPECT_EQ(Gauge()->touchCount(), 2);
}

TEST_F(GameFlow, BackKeyOnHomeTogglesTheQuitMessage) {
    BootToHome();
    EXPECT_FALSE(Shown(ScenePaths::kQuitMessage));
    d->PressKey(KeyCode::Escape);
    EXPECT_TRUE(Shown(ScenePaths::kQuitMessage));
    Shot("quit-message");
    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(ScenePaths::kQuitMessage));
    // The second press closed the message, so it is opened once more to give the cancel button
    // something to close.
    d->PressKey(KeyCode::Escape);
    ASSERT_TRUE(Shown(ScenePaths::kQuitMessage));
    ASSERT_TRUE(d->Tap(ScenePaths::kQuitCancelButton));
    EXPECT_FALSE(Shown(ScenePaths::kQuitMessage)) << "cancel hides it";
    // Neither the back key nor cancel may ask the application to quit.
    EXPECT_FALSE(d->engine().app().quitRequested);
}

TEST_F(GameFlow, BackKeyInAGamePausesTheWorldUntilContinue) {
    BootToHome();
    StartGameToFirstRound();
    PressCurrent();
    d->StepSeconds(1);  // past the short wait: the gauge drains
    const float before = Round()->touchTime;
    d->Step(3);
    // Shows first that the gauge moves at all; otherwise the freeze check below would also pass on
    // a gauge that had never started.
    ASSERT_LT(Round()->touchTime, before) << "the gauge drains while the game runs";

    d->PressKey(KeyCode::Escape);
    ASSERT_TRUE(Shown(ScenePaths::kPausePanel));
    Shot("pause");
    const float paused = Round()->touchTime;
    const int touched = Gauge()->touchCount();
    d->StepSeconds(2);
    EXPECT_FLOAT_EQ(Round()->touchTime, paused) << "pause freezes the gauge";
    // Neither a touch on a pattern button (under the panel) nor its key counts while paused.
    RectTransform* red = d->Get<RectTransform>(ScenePaths::kRedButton);
    d->TapAt(red->WorldCenter(), 1);
    // Both arrow keys are sent, so one of them fits the next block whichever button it asks for.
    d->PressKey(KeyCode::Left);
    d->PressKey(KeyCode::Right);
    EXPECT_EQ(Gauge()->touchCount(), touched);

    ASSERT_TRUE(d->Tap(ScenePaths::kPauseContinueButton)) << "the panel's buttons work while paused";
    EXPECT_FALSE(Shown(ScenePaths::kPausePanel));
    d->Step(5);
    EXPECT_LT(Round()->touchTime, paused) << "continue resumes the gauge";

    // The back key again, then the back key closes the panel the way continue does.
    d->PressKey(KeyCode::Escape);
    ASSERT_TRUE(Shown(ScenePaths::kPausePanel));
    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(ScenePaths::kPausePanel));
    // The baseline is read anew, as the gauge has drained since the first pause and the older
    // values would make the check pass without any further drain.
    const float resumed = Round()->touchTime;
    d->Step(5);
    EXPECT_LT(Round()->touchTime, resumed);
}

}  // namespace
}  // namespace ob::test

namespace ob::test {
namespace {

TEST_F(GameFlow, ALostRoundEndsInTheResultPanelAndRetryPlaysAgain) {
    BootToHome();
    StartGameToFirstRound();
    // Nothing is pressed after this one, so the gauge is left to run out.
    PressCurrent();
    // The caption is looked for during the wait, because a look after the panel has opened could
    // not tell whether it had been up on the way there.
    bool captionSeen = false;
    ASSERT_TRUE(d->StepUntil(
        [&] {
            if (!captionSeen && Shown(ScenePaths::kGameOverCaption)) {
                captionSeen = true;
                Shot("game-over-caption");
            }
            return Shown(ScenePaths::kGameOverPanel);
        },
        1200))
        << "the gauge runs out and the game ends";
    EXPECT_TRUE(captionSeen) << "the caption stands before the panel";
    d->Step(10);
    Shot("result-panel");
    EXPECT_EQ(d->Get<Text>(ScenePaths::kGameOverPointText)->text, "0") << "a lost game shows no points";
    EXPECT_EQ(d->Get<Text>(ScenePaths::kGameOverBreakedPlanetText)->text, "0");
    EXPECT_TRUE(Shown(ScenePaths::kGameOverRetryButton));
    EXPECT_TRUE(Shown(ScenePaths::kGameOverHomeButton));
    EXPECT_FALSE(Shown(ScenePaths::kGameOverClearAdsButton));
    EXPECT_FALSE(Shown(ScenePaths::kGameOverNewPlanetImage));
    // The back key does nothing while the result is up.
    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(ScenePaths::kPausePanel));

    ASSERT_TRUE(d->Tap(ScenePaths::kGameOverRetryButton));
    EXPECT_FALSE(Shown(ScenePaths::kGameOverPanel));
    ASSERT_TRUE(d->StepUntil([this] { return Round()->isPatternPlay; }, 200)) << "a new game of the stage";
    // Retry starts over from cycle 0 with a full gauge instead of going on from the lost round.
    EXPECT_EQ(Cycle()->currentCycle, 0);
    EXPECT_FLOAT_EQ(Round()->touchTime, Round()->maxTime());
}

}  // namespace
}  // namespace ob::test

namespace ob::test {
namespace {

TEST_F(GameFlow, HomeFromTheResultPanelReloadsTheScene) {
    BootToHome();
    // Weakly held: the reloaded scene's controller may be allocated at the freed one's address.
    WeakRef<GameScene> first = GameScene::Instance();
    StartGameToFirstRound();
    ASSERT_TRUE(d->StepUntil([this] { return Shown(ScenePaths::kGameOverPanel); }, 1200));
    d->Step(5);
    // Read after the game has ended but before home is tapped. The check for one more play below
    // therefore expects the count to rise between the tap and the first steps of the reloaded
    // scene.
    const int plays = DataController::Instance()->playerData.recordData->playCount;
    ASSERT_TRUE(d->Tap(ScenePaths::kGameOverHomeButton));
    // Both halves are needed: the old controller alone would satisfy the first, and the moment
    // between the two scenes would satisfy the second.
    ASSERT_TRUE(d->StepUntil([&] { return GameScene::Instance() && !first; }, 200))
        << "home is a reload of the game scene";
    d->Step(3);
    EXPECT_EQ(DataController::Instance()->playerData.recordData->playCount, plays + 1);
    EXPECT_TRUE(Shown(ScenePaths::kStartButton)) << "the intro is offered once per run";
    EXPECT_FALSE(Shown(ScenePaths::kSkipPanel));
    EXPECT_FALSE(Shown(ScenePaths::kGame));
    EXPECT_FALSE(GameScene::Instance()->isPlayGame);
    // And the reloaded scene plays.
    StartGameToFirstRound();
    PressCurrent();
    // The count starts afresh, so one press in the new scene reads as 1 whatever was touched
    // before the reload.
    EXPECT_EQ(Gauge()->touchCount(), 1);
}

}  // namespace
}  // namespace ob::test

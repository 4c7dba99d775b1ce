// The timed pattern round with its gauge and combo, on a small interface built in the test.
#include <gtest/gtest.h>

#include <vector>

#include "data/DataController.h"
#include "frame/TimeController.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progression/QuestController.h"
#include "solo/ComboNumCreater.h"
#include "solo/GameController.h"
#include "solo/GameShowController.h"
#include "solo/Particle.h"
#include "solo/PatternGauge.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Plays the pattern round on a small set of hand-wired objects: GameController takes the presses
// and keeps time and score, PatternGauge holds the blocks, GameShowController runs the cycle and
// ComboNumCreater shows the streak. A test starts a round, presses blocks through Press and steps
// the driver so that waits, falling blocks and the end of the cycle can play out. Score gathers in
// cycleScore during the pattern and reaches totalScore and the show's score once the cycle is won.
// The gauge stands still for a short wait after the start, so tests that measure time call
// FramesUntilDrain first.
struct RoundFixture : ::testing::Test {
    test::TestDriver d;
    GameController* gc = nullptr;
    GameShowController* show = nullptr;
    PatternGauge* gauge = nullptr;
    ComboNumCreater* combo = nullptr;

    RoundFixture() {
        DataController::Create();
        QuestController::Create();
        TimeController::Create();
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform::Create("Gauge", canvas);
        GameObject* gaugeObject = GameObject::Find("Canvas/Gauge");

        RectTransform* blockTemplate = RectTransform::Create("Block", gaugeObject);
        blockTemplate->gameObject()->AddComponent<Image>();
        blockTemplate->gameObject()->SetActive(false);

        RectTransform* digit = RectTransform::Create("Digit", canvas);
        digit->SetSizeDelta({80, 120});
        Image* digitImage = digit->gameObject()->AddComponent<Image>();
        digit->gameObject()->SetActive(false);
        RectTransform* comboText = RectTransform::Create("ComboText", canvas);

        GameObject* burst = GameObject::Create("Burst");
        auto* ps = burst->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        auto* particle = burst->AddComponent<Particle>();
        particle->particle = ps;
        burst->SetActive(false);

        GameObject* round = GameObject::Create("Round");
        gc = round->AddComponent<GameController>();
        show = round->AddComponent<GameShowController>();
        gauge = gaugeObject->AddComponent<PatternGauge>();
        combo = canvas->AddComponent<ComboNumCreater>();
        combo->_baseImage = digitImage;
        combo->_comboTextObject = comboText->gameObject();
        gauge->_gameController = gc;
        gauge->_patternBaseImageObject = blockTemplate->gameObject();
        gc->_patternGauge = gauge;
        gc->_gameShowController = show;
        gc->_comboNumCreater = combo;
        gc->_patternParticle = burst;
        gc->_particleParent = GameObject::Create("Particles");
        show->_gameController = gc;
        d.Step();  // Start: the combo counter comes to life
        // Comes last, once the references between the controllers are set and the first frame has
        // run.
        gc->InitGameCtrler();
    }

    void StartRound(int blocks) { show->PlayPowerGauge(blocks); }
    // Needs a block that has not been pressed yet. After the last one touchCount equals the size
    // of the list, and the index would lie past its end.
    int Current() const { return gauge->patternList()[static_cast<size_t>(gauge->touchCount())]; }
    // Blocks have the value 0 or 1, so 1 - v is the wrong button. The value is read once up front
    // because the press moves the gauge on to the next block, and the release must name the same
    // button as the press.
    void Press(bool correct) {
        const int v = Current();
        gc->ReceivePatternButtonDown(correct ? v : 1 - v);
        gc->ReceivePatternButtonUp(correct ? v : 1 - v);
    }
    // Steps until the gauge drains; returns the frames it took.
    int FramesUntilDrain() {
        // The baseline is the time at the call, so this has to be called while the gauge is still
        // standing if the wait is to be measured.
        const float start = gc->touchTime;
        for (int i = 1; i < 100; ++i) {
            d.Step();
            if (gc->touchTime < start) return i;
        }
        // Reached after 99 steps without a drain; -1 then fails the lower bounds of the tests that
        // check the count.
        return -1;
    }
};

// The n-th correct press in a row is worth n x 100, so five presses give 1500. They are held in
// cycleScore until the cycle ends, which is why the totals are read after the wait.
TEST_F(RoundFixture, PerfectCycleScoresTheComboSteps) {
    StartRound(5);
    for (int i = 0; i < 5; ++i) Press(true);
    EXPECT_EQ(gc->cycleScore, 100 + 200 + 300 + 400 + 500);
    // The short wait, then the half second in which the last block falls.
    d.StepSeconds(1.0);
    EXPECT_EQ(gc->totalScore, 1500);
    EXPECT_EQ(show->score(), 1500);
    EXPECT_NE(show->gameCycleState(), GameCycle::TouchWait) << "the won round went on to the attack";
    EXPECT_FALSE(gc->isPatternPlay);
}

// Ten percent on top of the 1500 of a perfect five-block cycle: 1500 + 150 = 1650.
TEST_F(RoundFixture, PointBuffAddsItsShare) {
    gc->SetItemBuffData([] {
        ItemBuffArgs::BuffMap m;
        m.insert(BuffType::Point, 10.0f);
        return m;
    }());
    StartRound(5);
    for (int i = 0; i < 5; ++i) Press(true);
    d.StepSeconds(1.0);
    EXPECT_EQ(gc->totalScore, 1650);
}

TEST_F(RoundFixture, WrongPressBreaksTheComboAndCostsTime) {
    StartRound(4);
    FramesUntilDrain();
    // Read once the gauge is draining. No frame runs between here and the check, so the difference
    // is the penalty alone.
    const float before = gc->touchTime;
    Press(true);
    Press(false);
    EXPECT_NEAR(gc->touchTime, before - 1.5f, 1e-4);
    // The wrong press used up the second block and reset the streak, so the third block is worth
    // 100 again and the fourth 200: 100 + 0 + 100 + 200 = 400.
    Press(true);
    EXPECT_EQ(gc->cycleScore, 100 + 100) << "the streak starts again after the wrong press";
    Press(true);
    d.StepSeconds(1.0);
    EXPECT_EQ(show->score(), 100 + 100 + 200);
    EXPECT_NE(show->gameCycleState(), GameCycle::TouchWait) << "a pattern pressed through in time wins the cycle";
}

TEST_F(RoundFixture, WrongPressAtOneSecondLosesTheCycleUnscored) {
    StartRound(6);
    FramesUntilDrain();
    Press(true);
    // Less than the penalty of 1.5 seconds, so the wrong press empties the gauge with four of the
    // six blocks still open. The 100 points from the first press are lost with the cycle.
    gc->touchTime = 1.0f;
    Press(false);
    d.Step();
    EXPECT_FALSE(gc->isPatternPlay);
    EXPECT_EQ(gc->totalScore, 0) << "a failed cycle's score is not added";
    EXPECT_EQ(show->gameCycleState(), GameCycle::SpeedUp);
}

TEST_F(RoundFixture, TimedownBuffsSoftenOrReverseThePenalty) {
    for (auto [buff, change] : {std::pair{1.5f, 0.0f}, std::pair{2.0f, 0.5f}}) {
        gc->InitGameCtrler();
        ItemBuffArgs::BuffMap m;
        m.insert(BuffType::Timedown, buff);
        gc->SetItemBuffData(m);
        StartRound(4);
        FramesUntilDrain();
        const float before = gc->touchTime;
        Press(false);
        EXPECT_NEAR(gc->touchTime, before + change, 1e-4) << buff;
        // Switches the unfinished pattern off, so the next pass starts a fresh round.
        gc->OnOffPattern(false);
    }
}

TEST_F(RoundFixture, RecoveryTakesOneSecondAndNeverPassesTheFullGauge) {
    gc->touchTime = 12;
    gc->ShowSuccessTimeRecovery();
    d.StepSeconds(0.5);
    EXPECT_GT(gc->touchTime, 12);
    EXPECT_LT(gc->touchTime, 15);
    // Brings the total to 1.1 seconds, just past the one second of the recovery, so the time must
    // stand exactly at the full 15.
    d.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(gc->touchTime, 15);
}

// The 37 presses are cut down to whole tens before the buff applies: 30, then 30 x 1.5 = 45.
// Applying the buff to 37 first would give a different sum.
TEST_F(RoundFixture, ClearGoldIsTensOfCorrectPressesWithTheGoldBuff) {
    StartRound(37);
    for (int i = 0; i < 37; ++i) Press(true);
    EXPECT_EQ(gc->PatternSuccessCount(), 37);
    EXPECT_EQ(gc->ClearGold(), 30);
    ItemBuffArgs::BuffMap m;
    m.insert(BuffType::Gold, 50.0f);
    gc->SetItemBuffData(m);
    EXPECT_EQ(gc->ClearGold(), 45);
}

TEST_F(RoundFixture, FirstShortWaitIsShorterThanLaterOnes) {
    StartRound(2);
    const int first = FramesUntilDrain();
    Press(true);
    Press(true);
    d.StepSeconds(1.0);  // the round is won and the gauge stands
    ASSERT_FALSE(gc->isTimeFlow());
    StartRound(2);
    const int later = FramesUntilDrain();
    // At thirty frames a second, 0.1 s is 3 frames and 0.5 s is 15. The upper bounds leave three
    // more frames for the step on which the drain first shows.
    EXPECT_GE(first, 3);
    EXPECT_LE(first, 6);  // about 0.1 s
    EXPECT_GE(later, 15);
    EXPECT_LE(later, 18);  // about 0.5 s
}

TEST_F(RoundFixture, GaugeEdgeCases) {
    // An empty pattern shows nothing and takes no input.
    EXPECT_TRUE(gauge->SetPattern(0).empty());
    // An empty pattern does not count as pressed through, so it cannot pass for a finished one.
    EXPECT_FALSE(gauge->IsTouchEnd());
    EXPECT_FALSE(gauge->GetInput(0));

    StartRound(2);
    Press(true);
    Press(true);
    EXPECT_TRUE(gauge->IsTouchEnd());
    const size_t falling = gauge->breakImages().size();
    // Both values are tried, since one of them would match whatever block was read by mistake.
    EXPECT_FALSE(gauge->GetInput(0));
    EXPECT_FALSE(gauge->GetInput(1));
    EXPECT_EQ(gauge->breakImages().size(), falling) << "presses after the last block change nothing";
}

TEST_F(RoundFixture, BurstsFollowCorrectPressesOnlyInTheBlockColour) {
    StartRound(6);
    // Uses up the first block without a burst, so the burst checked below belongs to the second
    // block.
    Press(false);
    // Value 0 is the red block. The colour is noted before the press that takes this block off the
    // column.
    const bool secondRed = gauge->patternList()[1] == 0;
    Press(true);
    EXPECT_EQ(gauge->breakImages().size(), 2u) << "two blocks fall at once";
    // Long enough for both blocks to finish falling and leave the list; the burst stays in
    // particles.
    d.StepSeconds(1.0);
    EXPECT_TRUE(gauge->breakImages().empty());
    ASSERT_EQ(gc->particles().size(), 1u) << "only the correct press makes a burst";
    const Color want = secondRed ? gc->_redColor : gc->_blueColor;
    EXPECT_EQ(gc->particles()[0]->particle->startColorMin, want);
}

TEST_F(RoundFixture, PausedObjectTimeFreezesTheColumn) {
    StartRound(4);
    d.Step(2);
    // Sets the first block falling while the second is the next in the column, so the pause is
    // checked on both kinds of movement.
    Press(true);
    TimeController::Instance()->SetObjectPause(true);
    const Vec2 falling = gauge->breakImages()[0]->rectTransform()->anchoredPosition();
    const Vec2 next = gauge->patternImages()[1]->rectTransform()->anchoredPosition();
    d.Step(10);
    EXPECT_EQ(gauge->breakImages()[0]->rectTransform()->anchoredPosition(), falling);
    EXPECT_EQ(gauge->patternImages()[1]->rectTransform()->anchoredPosition(), next);
    TimeController::Instance()->SetObjectPause(false);
}

// The digit is 80 wide and neighbours stand 40 apart, centred on zero. Two digits lie at -20 and
// 20, three at -40, 0 and 40. The pool ends at three, not five, because the second number takes
// over the two digits of the first.
TEST_F(RoundFixture, ComboNumberDigitsAreCentredHalfAWidthApart) {
    combo->ChangeNumber(12);
    ASSERT_EQ(combo->shownDigits().size(), 2u);
    EXPECT_FLOAT_EQ(combo->shownDigits()[0]->rectTransform()->anchoredPosition().x, -20);
    EXPECT_FLOAT_EQ(combo->shownDigits()[1]->rectTransform()->anchoredPosition().x, 20);
    combo->ChangeNumber(105);
    ASSERT_EQ(combo->shownDigits().size(), 3u);
    EXPECT_FLOAT_EQ(combo->shownDigits()[0]->rectTransform()->anchoredPosition().x, -40);
    EXPECT_FLOAT_EQ(combo->shownDigits()[1]->rectTransform()->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(combo->shownDigits()[2]->rectTransform()->anchoredPosition().x, 40);
    EXPECT_EQ(combo->PoolSize(), 3u) << "digits are reused";
    combo->SetOff(false);
    // After the display is switched off, a combo of zero must not bring the text back.
    combo->ChangeNumber(0);
    EXPECT_FALSE(combo->_comboTextObject->activeSelf());
}

}  // namespace
}  // namespace ob

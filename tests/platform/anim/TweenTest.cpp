// Tweens: easing, delays and loops, completion, per-object pause, kills, and shakes that come
// back to rest.
#include <gtest/gtest.h>

#include "platform/anim/TweenManager.h"
#include "platform/anim/Tweens.h"
#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Steps tweens at 30 frames per second and checks the values they write to transforms, colours and
// callbacks. A Tweens call registers a tween with the static TweenManager, and its chained setters
// shape it before the first step. The driver then advances it until it completes, is killed or
// loses its target. Because the manager outlives a single test, the fixture clears it on both
// sides. Expected values are mostly a frame count over the tween's length, so tests that look
// midway set a linear ease.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        TweenManager::Clear();
        box = GameObject::Create("Box");
    }
    void TearDown() override { TweenManager::Clear(); }

    test::TestDriver driver;
    GameObject* box = nullptr;
};

TEST(EaseTest, CurvesStartAtZeroEndAtOneAndKeepTheirShape) {
    // Walks the enum by number, so it relies on the values running from 0 without gaps and on
    // OutBounce being the last.
    for (int e = 0; e <= static_cast<int>(Ease::OutBounce); ++e) {
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 0), 0) << e;
        EXPECT_FLOAT_EQ(EaseValue(static_cast<Ease>(e), 1), 1) << e;
    }
    // Points worked out by hand: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and OutSine at a third is
    // the sine of 30 degrees, 0.5.
    struct Case {
        Ease ease;
        float t, value;
    } cases[] = {{Ease::Linear, 0.3f, 0.3f},    {Ease::InQuad, 0.5f, 0.25f},   {Ease::OutQuad, 0.5f, 0.75f},
                 {Ease::InOutQuad, 0.5f, 0.5f}, {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutSine, 1.0f / 3, 0.5f}};
    for (const auto& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.value, 1e-5) << static_cast<int>(c.ease);
    // Eased values may leave the range 0 to 1, so code that uses them must not count on that
    // range.
    EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0);   // pulls back before it goes
    EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1);  // overshoots before it settles
}

TEST_F(TweenTest, MoveFollowsEaseAndCompletesOnceAtTheEnd) {
    int completed = 0;
    Tweens::LocalMove(box->transform(), Vec3(3, 0, 0), 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    driver.Step(15);
    EXPECT_NEAR(box->transform().localPosition.x, 1.5f, 1e-4);
    EXPECT_EQ(completed, 0);
    driver.Step(15);
    EXPECT_FLOAT_EQ(box->transform().localPosition.x, 3);
    EXPECT_EQ(completed, 1);
    // Steps on past the end to show that the callback does not fire again.
    driver.Step(10);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tweens::Count(*box), 0u);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItBegins) {
    Tweens::LocalMoveY(box->transform(), 2, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    driver.Step(6);
    box->transform().localPosition.y = 1;  // moved by someone else before the tween begins
    driver.Step(9);
    EXPECT_FLOAT_EQ(box->transform().localPosition.y, 1);
    driver.Step(8);  // 8 frames into 15
    // Starting from the 1 set during the delay, the tween covers 8/15 of the way to 2, about 1.53.
    // A start value read at creation would give 2 * 8 / 15, about 1.07.
    EXPECT_NEAR(box->transform().localPosition.y, 1 + 8.0f / 15, 1e-4);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        float atOneAndHalf, atEnd;
    } cases[] = {{LoopType::Restart, 0.5f, 1}, {LoopType::Yoyo, 0.5f, 0}, {LoopType::Incremental, 1.5f, 2}};
    for (const auto& c : cases) {
        // Each case leaves its end value behind and the next tween starts from what it finds.
        // After Restart ends at 1, Yoyo would otherwise go from 1 to 1 and never move.
        box->transform().localScale = Vec3(0, 0, 0);
        Tweens::Scale(box->transform(), 1, 1).SetEase(Ease::Linear).SetLoops(2, c.type);
        driver.Step(45);
        // One and a half loops in, Restart is on its way up and Yoyo on its way down, both at 0.5;
        // only the end value tells them apart.
        EXPECT_NEAR(box->transform().localScale.x, c.atOneAndHalf, 1e-4) << static_cast<int>(c.type);
        // 15 frames are left; the sixteenth absorbs rounding in the summed frame times.
        driver.Step(16);
        EXPECT_NEAR(box->transform().localScale.x, c.atEnd, 1e-4) << static_cast<int>(c.type);
        EXPECT_EQ(Tweens::Count(*box), 0u);
    }
}

TEST_F(TweenTest, PauseOfOneObjectLeavesOthersRunning) {
    GameObject* other = GameObject::Create("Other");
    Tweens::RotateZ(box->transform(), 90, 1).SetEase(Ease::Linear);
    Tweens::RotateZ(other->transform(), 90, 1).SetEase(Ease::Linear);
    driver.Step(10);
    // Returns how many tweens it paused. At 3 degrees a frame the box is held at 30 while the
    // other goes on to 60.
    EXPECT_EQ(Tweens::Pause(*box), 1);
    const float held = box->transform().localEulerAngles.z;
    driver.Step(10);
    EXPECT_FLOAT_EQ(box->transform().localEulerAngles.z, held);
    EXPECT_NEAR(other->transform().localEulerAngles.z, 60, 1e-3);
    Tweens::Play(*box);
    driver.Step(10);
    EXPECT_NEAR(box->transform().localEulerAngles.z, 60, 1e-3);  // picks up where it stopped
}

TEST_F(TweenTest, KillStopsWithoutCallbackUnlessCompleting) {
    int completed = 0;
    Tweens::LocalMove(box->transform(), Vec3(1, 1, 0), 1).OnComplete([&] { ++completed; });
    driver.Step(3);
    EXPECT_EQ(Tweens::Kill(*box), 1);
    driver.Step(40);
    EXPECT_EQ(completed, 0);
    EXPECT_LT(box->transform().localPosition.x, 1);

    Tweens::LocalMove(box->transform(), Vec3(5, 5, 0), 1).OnComplete([&] { ++completed; });
    driver.Step(3);
    // Completing happens inside the call: the end value is written and the callback has run before
    // any further step.
    Tweens::Kill(*box, true);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(box->transform().localPosition.x, 5);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
    int completed = 0;
    Tweens::LocalMove(box->transform(), Vec3(1, 0, 0), 0.5f).OnComplete([&] { ++completed; });
    GameObject::Destroy(box);
    driver.Step(30);
    EXPECT_EQ(completed, 0);
    // Asks the manager for its total, because box no longer points to a live object and cannot be
    // passed to Tweens::Count.
    EXPECT_EQ(TweenManager::Count(), 0u);
}

TEST_F(TweenTest, ColourAndFadeDriveAColourTarget) {
    auto* r = box->AddComponent<SpriteRenderer>();
    r->color = Color(1, 1, 1, 1);
    Tweens::Fade(*r, 0, 1).SetEase(Ease::Linear);
    driver.Step(15);
    EXPECT_NEAR(r->color.a, 0.5f, 1e-4);
    r->color.r = 0.25f;  // a fade leaves the other channels alone
    driver.Step(15);
    EXPECT_FLOAT_EQ(r->color.a, 0);
    EXPECT_FLOAT_EQ(r->color.r, 0.25f);
    Tweens::ColorTo(*r, Color(0, 1, 0, 1), 0.5f);
    driver.Step(15);
    // An exact comparison, so the last frame has to write the target colour itself and not a value
    // close to it.
    EXPECT_EQ(r->color, Color(0, 1, 0, 1));
}

TEST_F(TweenTest, FloatAndDelayedCall) {
    // Starts outside 10 to 20, so a setter that never ran would show. The tween is only half done
    // when the test ends and its setter refers to this local, so TearDown must drop it before
    // anything steps again.
    float value = -1;
    int calls = 0;
    Tweens::Float(box, 10, 20, 1, [&](float v) { value = v; }).SetEase(Ease::Linear);
    Tweens::DelayedCall(box, 0.5f, [&] { ++calls; });
    driver.Step(15);
    EXPECT_NEAR(value, 15, 1e-3);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, RotationShakeMovesThenReturnsToRest) {
    box->transform().localEulerAngles = Vec3(0, 0, 12);
    Tweens::ShakeRotation(box->transform(), 0.5f, Vec3(0, 0, 30));
    float maxOffset = 0;
    // 14 of the shake's 15 frames, all while it is still moving; the bound is its strength plus a
    // little for rounding.
    for (int i = 0; i < 14; ++i) {
        driver.Step(1);
        maxOffset = std::max(maxOffset, std::abs(box->transform().localEulerAngles.z - 12));
        EXPECT_LE(std::abs(box->transform().localEulerAngles.z - 12), 30.001f);
    }
    EXPECT_GT(maxOffset, 3);
    driver.Step(2);
    EXPECT_FLOAT_EQ(box->transform().localEulerAngles.z, 12);
    EXPECT_EQ(Tweens::Count(*box), 0u);
}

TEST_F(TweenTest, ShakeStartedDuringAShakeStillEndsAtTheFirstRest) {
    Tweens::ShakeRotation(box->transform(), 1, Vec3(0, 0, 30));
    driver.Step(4);
    // If the angle were 0 here, the second shake would start at rest and the test would prove
    // nothing.
    ASSERT_NE(box->transform().localEulerAngles.z, 0);
    Tweens::ShakeRotation(box->transform(), 0.5f, Vec3(0, 0, 30));
    driver.Step(40);
    // The second shake began at a tilted angle. Taking that as its rest would leave the box
    // crooked once both shakes are over.
    EXPECT_FLOAT_EQ(box->transform().localEulerAngles.z, 0);
}

TEST_F(TweenTest, PausedShakeHoldsAndFinishesAfterResume) {
    Tweens::ShakeRotation(box->transform(), 0.5f, Vec3(0, 0, 20));
    driver.Step(5);
    Tweens::Pause(*box);
    const float held = box->transform().localEulerAngles.z;
    driver.Step(60);
    EXPECT_FLOAT_EQ(box->transform().localEulerAngles.z, held);
    // A paused tween is still registered and counted.
    EXPECT_EQ(Tweens::Count(*box), 1u);
    Tweens::Play(*box);
    // 5 frames before the pause and 11 after make 16, one more than the 15 it needs; the 60 paused
    // frames do not count.
    driver.Step(11);
    EXPECT_FLOAT_EQ(box->transform().localEulerAngles.z, 0);
}

}  // namespace
}  // namespace ob

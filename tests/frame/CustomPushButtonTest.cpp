#include "frame/CustomPushButton.h"

#include <gtest/gtest.h>

#include "frame/TimeController.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Steps are 1/30 s; a slide is 0.25 s of interface time, so it ends on the 8th frame.
struct PushButtonFixture : ::testing::Test {
    void SetUp() override {
        TimeController::Create();
        Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        RectTransform* track = RectTransform::Create("Switch", canvas->gameObject());
        track->SetSizeDelta({200, 80});
        track->gameObject()->AddComponent<Image>();
        auto* touchArea = track->gameObject()->AddComponent<Button>();
        knob = RectTransform::Create("Knob", track->gameObject());
        knob->SetSizeDelta({80, 80});
        push = track->gameObject()->AddComponent<CustomPushButton>();
        push->_touchTarget = knob;
        push->_button = touchArea;
        push->_leftLocation = {-60, 0};
        push->_rightLocation = {60, 0};
        touchArea->onClick.Add([this] { push->OnTouchButton(); });
        push->OnLeftMoveEnd.Add([this] { log += "L"; });
        push->OnRightMoveEnd.Add([this] { log += "R"; });
        push->OnMoveEnd.Add([this] { log += "E"; });
        push->TouchEventListener.Add([this] { log += "T"; });
        d.Step();
    }
    float X() { return knob->anchoredPosition().x; }
    test::TestDriver d;
    RectTransform* knob = nullptr;
    CustomPushButton* push = nullptr;
    std::string log;
};

TEST_F(PushButtonFixture, InitializePutsTheKnobLeft) {
    EXPECT_EQ(push->Dir, Direction::Left);
    EXPECT_FLOAT_EQ(X(), -60);
    EXPECT_FALSE(push->_move);
}

TEST_F(PushButtonFixture, TouchSlidesToTheOtherSideInAQuarterSecond) {
    ASSERT_TRUE(d.Tap("Canvas/Switch"));  // tap takes two frames: the slide starts on the second
    EXPECT_EQ(push->Dir, Direction::Right);
    EXPECT_TRUE(push->_move);
    EXPECT_EQ(log, "T");
    const float afterOne = X();
    EXPECT_GT(afterOne, -60);
    EXPECT_LT(afterOne, 60);
    d.Step(6);
    EXPECT_EQ(log, "T");
    d.Step();
    EXPECT_FLOAT_EQ(X(), 60);
    EXPECT_EQ(log, "TRE");
    EXPECT_FALSE(push->_move);
    EXPECT_EQ(push->_dt, 0);
}

TEST_F(PushButtonFixture, ACopySlidesItsOwnKnobAndRunsItsEventsOnce) {
    GameObject* copy = GameObject::Instantiate(*push->gameObject(), push->gameObject()->parent());
    auto* other = copy->GetComponent<CustomPushButton>();
    RectTransform* otherKnob = copy->FindChild("Knob")->GetComponent<RectTransform>();
    EXPECT_EQ(other->_touchTarget, otherKnob);
    d.Step();
    other->OnTouchButton();
    d.Step(8);
    EXPECT_FLOAT_EQ(otherKnob->anchoredPosition().x, 60);
    EXPECT_FLOAT_EQ(X(), -60) << "the template's knob stays";
    EXPECT_EQ(push->Dir, Direction::Left);
    // The scene-bound listeners came with the copy; the button's own relays are the copy's alone.
    EXPECT_EQ(log, "TRE");
}

TEST_F(PushButtonFixture, SecondTouchDuringASlideFlipsWithoutRestarting) {
    push->OnTouchButton();  // to the right
    d.Step(3);              // 3/30 * 4 = 0.4 of the way
    const float dt = push->_dt;
    EXPECT_NEAR(dt, 0.4f, 1e-4f);
    EXPECT_NEAR(X(), Lerp(-60.0f, 60.0f, dt), 1e-3f);
    push->OnTouchButton();  // back to the left, same progress
    EXPECT_EQ(push->Dir, Direction::Left);
    d.Step();
    EXPECT_NEAR(push->_dt, 0.4f + 4.0f / 30.0f, 1e-4f);
    EXPECT_NEAR(X(), Lerp(60.0f, -60.0f, push->_dt), 1e-3f);  // jumped to the new direction's blend
    d.Step(4);                                                // the first slide would have ended now (8 frames in all)
    EXPECT_FLOAT_EQ(X(), -60);
    EXPECT_EQ(log, "TTLE");  // one arrival
}

TEST_F(PushButtonFixture, SlideWaitsWhileInterfaceTimeIsPaused) {
    push->OnTouchButton();
    TimeController::Instance()->SetUIPause(true);
    d.Step(20);
    EXPECT_EQ(push->_dt, 0);
    EXPECT_FLOAT_EQ(X(), -60);
    TimeController::Instance()->SetUIPause(false);
    d.Step(8);
    EXPECT_FLOAT_EQ(X(), 60);
    push->InitVariable();
    EXPECT_FALSE(push->_move);
}

}  // namespace
}  // namespace ob

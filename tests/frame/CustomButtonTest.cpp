/*
 * Drives a real button with simulated pointer events and checks its click count, its own tint and
 * the colours of the graphics listed in underGraphics. The fixture builds one button on a canvas
 * and counts clicks through a listener. Tests fill in underGraphics, step one frame so that the
 * button holds its base colours, and only then press it. Results are read straight after a step,
 * with no waiting for fades.
 */
#include "frame/CustomButton.h"

#include <gtest/gtest.h>

#include "frame/IgnoreUiRaycastWhenInactive.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// A 540 x 960 screen: reference point (x, y) from the centre is screen (270 + x/2, 480 + y/2).
struct CustomButtonFixture : ::testing::Test {
    void SetUp() override {
        canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        RectTransform* rt = RectTransform::Create("Button", canvas->gameObject());
        rt->SetSizeDelta({300, 120});
        image = rt->gameObject()->AddComponent<Image>();
        button = rt->gameObject()->AddComponent<CustomButton>();
        // With no fade the tint reaches its target at once, so exact colours can be compared after
        // a single step.
        button->colors.fadeDuration = 0;
        button->onClick.Add([this] { ++clicks; });
    }
    Text* AddLabel(Color c) {
        RectTransform* rt = RectTransform::Create("Label", button->gameObject());
        rt->Stretch();
        auto* t = rt->gameObject()->AddComponent<Text>();
        t->color = c;
        return t;
    }
    // Queues one event and runs one frame, so the button has handled it on return. Down and Up
    // sent this way fall in separate frames.
    void Pointer(PointerPhase phase, Vec2 p, int id = 1) {
        d.engine().input().QueuePointer(PointerEvent{phase, id, p});
        d.Step();
    }
    test::TestDriver d;
    Canvas* canvas = nullptr;
    Image* image = nullptr;
    CustomButton* button = nullptr;
    int clicks = 0;
};

TEST_F(CustomButtonFixture, PressTintsUnderGraphicsAndReleaseRestoresThem) {
    Text* label = AddLabel(Color::FromBytes(255, 220, 0));
    Image* icon = RectTransform::Create("Icon", button->gameObject())->gameObject()->AddComponent<Image>();
    icon->color = Color::FromBytes(0, 100, 255, 200);
    button->underGraphics = {label, icon};
    d.Step();
    ASSERT_EQ(button->graphicsBaseColor().size(), 2u);
    Pointer(PointerPhase::Down, {270, 480});
    EXPECT_EQ(label->color, button->colors.pressedColor);
    EXPECT_EQ(icon->color, button->colors.pressedColor);
    EXPECT_EQ(image->tint(), button->colors.pressedColor);  // the control's own press look too
    Pointer(PointerPhase::Up, {270, 480});
    EXPECT_EQ(label->color, Color::FromBytes(255, 220, 0));
    EXPECT_EQ(icon->color, Color::FromBytes(0, 100, 255, 200));
    EXPECT_EQ(clicks, 1);
    // Released outside: colours come back, no click.
    Pointer(PointerPhase::Down, {270, 480});
    // The button's 300 x 120 units cover 150 x 60 screen pixels, y from 450 to 510, so y = 900 is
    // well outside it.
    Pointer(PointerPhase::Move, {270, 900});
    Pointer(PointerPhase::Up, {270, 900});
    EXPECT_EQ(label->color, Color::FromBytes(255, 220, 0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(CustomButtonFixture, WithoutUnderGraphicsItIsAPlainButton) {
    d.Step();
    EXPECT_TRUE(button->graphicsBaseColor().empty());
    for (int i = 0; i < 3; ++i) {
        Pointer(PointerPhase::Down, {270, 480});
        Pointer(PointerPhase::Up, {270, 480});
    }
    EXPECT_EQ(clicks, 3);  // once per click
    // Down and up in the same frame still count once.
    d.engine().input().QueuePointer(PointerEvent{PointerPhase::Down, 2, {270, 480}});
    // Both events carry id 2 and wait in the queue together, so one step has to handle the whole
    // click.
    d.engine().input().QueuePointer(PointerEvent{PointerPhase::Up, 2, {270, 480}});
    d.Step();
    EXPECT_EQ(clicks, 4);
}

TEST_F(CustomButtonFixture, DisabledButtonNeitherClicksNorFlashes) {
    Text* label = AddLabel(Color::White());
    button->underGraphics = {label};
    d.Step();
    button->SetInteractable(false);
    Pointer(PointerPhase::Down, {270, 480});
    EXPECT_EQ(label->color, Color::White());
    Pointer(PointerPhase::Up, {270, 480});
    EXPECT_EQ(clicks, 0);
    // Only the control's own image takes the disabled look; the label above kept its white.
    EXPECT_EQ(image->tint(), button->colors.disabledColor);
}

TEST_F(CustomButtonFixture, TemplateCopiesTintTheirOwnGraphics) {
    Text* label = AddLabel(Color::Blue());
    button->underGraphics = {label};
    d.Step();
    GameObject* copy = GameObject::Instantiate(*button->gameObject(), canvas->gameObject());
    auto* copyButton = copy->GetComponent<CustomButton>();
    ASSERT_EQ(copyButton->underGraphics.size(), 1u);
    // The copy's list must point at the copied label. If it still held the template's label,
    // pressing the copy would tint the template.
    EXPECT_EQ(copyButton->underGraphics[0].get(), copy->GetComponentInChildren<Text>());
}

TEST_F(CustomButtonFixture, IgnoreRaycastWhenInactiveAcceptsOnlyActiveObjects) {
    auto* filter = button->gameObject()->AddComponent<IgnoreUiRaycastWhenInactive>();
    EXPECT_TRUE(filter->IsRaycastLocationValid({270, 480}));
    d.Step();
    Pointer(PointerPhase::Down, {270, 480});
    Pointer(PointerPhase::Up, {270, 480});
    EXPECT_EQ(clicks, 1);
    // The parent is switched off, not the button itself, so the filter has to go by the state
    // inherited from the ancestors.
    canvas->gameObject()->SetActive(false);
    EXPECT_FALSE(filter->IsRaycastLocationValid({270, 480}));
}

}  // namespace
}  // namespace ob

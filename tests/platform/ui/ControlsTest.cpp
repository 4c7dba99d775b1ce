/*
 * Drives buttons, toggles, sliders and a drop-down with simulated touches and checks what they
 * show and what they report. The tests build their objects under one canvas, let a frame run with
 * Step so that the controls settle, and then send presses, moves and releases. Positions are
 * mostly written in canvas units around the centre and turned into screen positions by Screen.
 * Looks are read from the graphic's tint or sprite, and reports are gathered by listeners added
 * before the touch. The slider tests add a complete bar on top of the common canvas.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace ob::test {
namespace {

class ControlsTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas = MakeCanvas("Canvas");
    }
    Canvas* canvas = nullptr;
};

TEST_F(ControlsTest, ButtonTintsItsGraphicByState) {
    Image* img = MakeImage("Button", canvas->gameObject(), {200, 100}, {}, Color::FromBytes(10, 200, 30));
    auto* b = img->gameObject()->AddComponent<Button>();
    // With no fade the tint reaches the colour of the new state within a single frame, so exact
    // comparison is possible.
    b->colors.fadeDuration = 0;
    Step();
    EXPECT_EQ(img->tint(), b->colors.normalColor);
    Down(Screen({0, 0}), 1);
    Step();
    EXPECT_EQ(img->tint(), b->colors.pressedColor);
    EXPECT_EQ(img->color, Color::FromBytes(10, 200, 30));  // the tint never changes the colour itself
    Up(Screen({0, 0}), 1);
    Step();
    EXPECT_EQ(img->tint(), b->colors.normalColor);
    b->SetInteractable(false);
    // No Step in between: disabling recolours the graphic at once when there is no fade.
    EXPECT_EQ(img->tint(), b->colors.disabledColor);
}

// The button has no graphic to find at the moment it is added, so it must look again later; by the
// end of the first frame the image has to be its target.
TEST_F(ControlsTest, ButtonFindsAGraphicAddedAfterIt) {
    RectTransform* rt = MakeRect("Button", canvas->gameObject(), {200, 100});
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->colors.fadeDuration = 0;
    auto* img = rt->gameObject()->AddComponent<Image>();
    Step();
    EXPECT_EQ(b->targetGraphic.get(), img);
    Down(Screen({0, 0}), 1);
    Step();
    EXPECT_EQ(img->tint(), b->colors.pressedColor);
}

TEST_F(ControlsTest, SpriteSwapShowsThePressedPictureAndBack) {
    RectTransform* rt = MakeRect("Button", canvas->gameObject(), {200, 100});
    auto* img = rt->gameObject()->AddComponent<Image>();
    auto* b = rt->gameObject()->AddComponent<Button>();
    b->transition = Selectable::Transition::SpriteSwap;
    auto normal = Sprite::FromTexture(Texture::Create(4, 4), "normal");
    auto pressed = Sprite::FromTexture(Texture::Create(4, 4), "pressed");
    b->spriteState.pressedSprite = pressed;
    // The button must remember the picture shown when the press comes. One remembered when the
    // button was added would be empty, and the release would then blank the image.
    img->sprite = normal;  // set after the button was added
    Step();
    Down(Screen({0, 0}), 1);
    Step();
    EXPECT_EQ(img->sprite, pressed);
    Up(Screen({0, 0}), 1);
    Step();
    EXPECT_EQ(img->sprite, normal);
}

TEST_F(ControlsTest, ButtonFadesOverItsDuration) {
    Image* img = MakeImage("Button", canvas->gameObject(), {200, 100});
    auto* b = img->gameObject()->AddComponent<Button>();
    b->colors.fadeDuration = 0.2f;
    Step();
    Down(Screen({0, 0}), 1);
    Step();  // the fade starts in this frame
    Step();
    // One frame into a 0.2 second fade the red lies strictly between the starting 1.0 and the
    // pressed colour, which shows that the tint neither jumps nor stands still.
    const float mid = img->tint().r;
    EXPECT_GT(mid, b->colors.pressedColor.r);
    EXPECT_LT(mid, 1.0f);
    Step(8);
    EXPECT_NEAR(img->tint().r, b->colors.pressedColor.r, 1e-4f);
}

TEST_F(ControlsTest, NonInteractableButtonsDoNotClick) {
    Image* img = MakeImage("Button", canvas->gameObject(), {200, 100});
    auto* b = img->gameObject()->AddComponent<Button>();
    int clicks = 0;
    b->onClick.Add([&] { ++clicks; });
    Step();
    b->SetInteractable(false);
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    // The button's own switch is turned on again first, so that only the group on its parent can
    // stop the next tap.
    b->SetInteractable(true);
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    Tap(Screen({0, 0}));
    // The one click with both switches on shows that the taps do hit the button, so the zeros
    // above come from the blocking.
    EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, ToggleFlipsAndShowsItsCheck) {
    Image* box = MakeImage("Toggle", canvas->gameObject(), {100, 100});
    Image* check = MakeImage("Check", box->gameObject(), {60, 60});
    auto* t = box->gameObject()->AddComponent<Toggle>();
    t->graphic = check;
    std::vector<bool> changes;
    t->onValueChanged.Add([&](bool on) { changes.push_back(on); });
    Step();
    // A new toggle starts on without being told to. Its check is hidden through the tint's alpha,
    // not by deactivating the object.
    EXPECT_FLOAT_EQ(check->tint().a, 1);
    Tap(Screen({0, 0}));
    EXPECT_FALSE(t->isOn());
    EXPECT_FLOAT_EQ(check->tint().a, 0);
    Tap(Screen({0, 0}));
    // Two entries for two taps: the starting state was not reported.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

class SliderTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // A 600 x 40 bar: fill area and handle area both span it.
        RectTransform* bar = MakeRect("Slider", canvas->gameObject(), {600, 40});
        slider = bar->gameObject()->AddComponent<Slider>();
        RectTransform* fillArea = RectTransform::Create("Fill Area", bar->gameObject());
        fillArea->Stretch();
        fill = RectTransform::Create("Fill", fillArea->gameObject());
        // With no size of its own the fill is exactly as large as its anchors span, so the slider
        // sizes it by moving anchorMax: at 0.75 it covers three quarters of the area.
        fill->SetSizeDelta({0, 0});
        fill->gameObject()->AddComponent<Image>();
        RectTransform* handleArea = RectTransform::Create("Handle Slide Area", bar->gameObject());
        handleArea->Stretch();
        handle = RectTransform::Create("Handle", handleArea->gameObject());
        handle->SetSizeDelta({40, 0});
        handle->gameObject()->AddComponent<Image>();
        // An invisible image across the bar gives touches something to hit where neither fill nor
        // handle lies.
        bar->gameObject()->AddComponent<Image>()->color = Color::Clear();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->onValueChanged.Add([this](float v) { values.push_back(v); });
        Step();
    }
    // Screen x of a slider position: 0.75 is -300 + 450 = 150 canvas units right of the centre,
    // before the conversion to screen pixels.
    float X(float normalized) const { return Screen({-300 + 600 * normalized, 0}).x; }
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    RectTransform* handle = nullptr;
    std::vector<float> values;
};

TEST_F(SliderTest, PressJumpsAndDragFollowsTheFinger) {
    Down({X(0.75f), 480});
    Step();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(fill->anchorMax().x, 0.75f, 1e-4f);
    EXPECT_NEAR(handle->WorldCenter().x, X(0.75f), 0.01f);
    Move({X(0.25f), 500});  // off the bar vertically: a drag keeps following
    Step();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    // X(1.4) is 540 canvas units from the centre, 240 beyond the bar's right end at 300.
    Move({X(1.4f), 480});  // past the end: clamped
    Up({X(1.4f), 480});
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    // The three reports are 0.75, 0.25 and 1. The release at the same spot as the last move adds
    // none.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
}

TEST_F(SliderTest, GrabbingTheHandleDoesNotJump) {
    slider->SetValue(0.5f);
    // SetValue has just reported 0.5; clearing it leaves only what the touch causes.
    values.clear();
    Step();
    Down({X(0.5f) + 8, 480});  // on the handle, off its centre
    Step();
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_TRUE(values.empty());
    // The finger's distance from the handle's centre is kept through the drag: it is 8 pixels off
    // at the press and 8 off now, so the value is 0.6 and not a little more.
    Move({X(0.6f) + 8, 480});
    Step();
    EXPECT_NEAR(slider->value(), 0.6f, 1e-4f);
}

TEST_F(SliderTest, RangeWholeNumbersAndNoRepeatNotifications) {
    slider->minValue = 0;
    slider->maxValue = 100;
    slider->wholeNumbers = true;
    // Whole numbers round to the nearest, so 49.6 becomes 50 and makes the first report.
    slider->SetValue(49.6f);
    EXPECT_FLOAT_EQ(slider->value(), 50);
    slider->SetValue(50.2f);  // rounds to the same value: no notification
    EXPECT_EQ(values.size(), 1u);
    // Clamped to the minimum of 0, which is a change from 50 and makes the second report. The
    // silent set to 100 below leaves the count at 2.
    slider->SetValue(-5);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    slider->SetValueWithoutNotify(100);
    EXPECT_EQ(values.size(), 2u);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 1);
}

TEST_F(ControlsTest, DropdownOpensAListAndChoosesAnOption) {
    RectTransform* dd = MakeRect("Language", canvas->gameObject(), {400, 80});
    dd->gameObject()->AddComponent<Image>();
    auto* dropdown = dd->gameObject()->AddComponent<Dropdown>();
    RectTransform* caption = RectTransform::Create("Label", dd->gameObject());
    caption->Stretch();
    dropdown->captionText = caption->gameObject()->AddComponent<Text>();
    // Template: under the drop-down, 2 items of 80 high starting right below it.
    RectTransform* tmpl = RectTransform::Create("Template", dd->gameObject());
    // Anchored to the bottom edge with its pivot at the top, the template hangs below the
    // drop-down. It takes the full width because its width delta is 0.
    tmpl->SetAnchorMin({0, 0});
    tmpl->SetAnchorMax({1, 0});
    tmpl->SetPivot({0.5f, 1});
    tmpl->SetSizeDelta({0, 160});
    tmpl->gameObject()->AddComponent<Image>();
    RectTransform* item = RectTransform::Create("Item", tmpl->gameObject());
    item->SetAnchorMin({0, 1});
    item->SetAnchorMax({1, 1});
    item->SetPivot({0.5f, 1});
    item->SetSizeDelta({0, 80});
    item->gameObject()->AddComponent<Image>();
    item->gameObject()->AddComponent<Toggle>();
    RectTransform* itemLabel = RectTransform::Create("Item Label", item->gameObject());
    itemLabel->Stretch();
    dropdown->itemText = itemLabel->gameObject()->AddComponent<Text>();
    dropdown->listTemplate = tmpl;
    dropdown->options = {{"한국어", nullptr}, {"English", nullptr}};
    std::vector<int> changes;
    dropdown->onValueChanged.Add([&](int v) { changes.push_back(v); });
    Step();
    // The template is only a pattern and has to be hidden once the drop-down runs; the open list
    // is a separate object, fetched below through listObject.
    EXPECT_FALSE(tmpl->gameObject()->activeSelf());
    EXPECT_EQ(dropdown->captionText->text, "한국어");

    Tap(Screen({0, 0}));
    ASSERT_TRUE(dropdown->IsExpanded());
    GameObject* list = dropdown->listObject();
    GameObject* second = nullptr;
    // Items are numbered from 0, so "Item 1" is the second option. The rfind at position 0 tests
    // for a prefix, since the name may go on after the number.
    for (auto& ch : list->children())
        if (ch->name.rfind("Item 1", 0) == 0) second = ch.get();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetComponentInChildren<Text>()->text, "English");
    // The second item sits 80..160 below the drop-down's bottom edge (-40 from its centre).
    const auto p = engine().ScreenPointOf(*second);
    ASSERT_TRUE(p);
    // The bottom edge is at -40 and the middle of 80..160 is 120, so the item's centre lies at
    // -160.
    EXPECT_NEAR(p->y, Screen({0, -40 - 120}).y, 0.5f);
    Tap(*p);
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(dropdown->captionText->text, "English");
    EXPECT_FALSE(dropdown->IsExpanded());

    // Opened again and dismissed by a tap elsewhere: no change.
    Step();
    Tap(Screen({0, 0}));
    ASSERT_TRUE(dropdown->IsExpanded());
    // 700 units above the centre is clear of both the drop-down, which ends at 40, and the list
    // below it.
    Tap(Screen({0, 700}));
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(changes.size(), 1u);
}

}  // namespace
}  // namespace ob::test

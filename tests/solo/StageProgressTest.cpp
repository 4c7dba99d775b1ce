// The home screen's stage strip: which markers show for a stage, their look, and the one-place
// slide after a cleared stage.
#include "solo/StageProgress.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/DataController.h"
#include "frame/TimeController.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Shows the home screen's stage strip with five markers and checks labels, pictures, sizes and
// places frame by frame. Marker i carries the stage shown in the middle plus 2 - i, so marker 0 is
// the highest stage and marker 2 the middle one. The static isPlayProgress asks for the slide
// after a cleared stage and drops back to false when the slide ends. A test that uses the stage
// number or that flag at the start sets them before Build and the first step, since the strip
// reads them on its first frame.
struct StripScene : ::testing::Test {
    test::TestDriver driver;
    StageProgress* strip = nullptr;
    std::array<StageProgressSet*, 5> markers{};
    std::array<SpritePtr, 3> sprites;

    void SetUp() override {
        StageProgress::isPlayProgress = false;
        TimeController::Instance()->InitTimeController();
        DataController::Instance();
    }
    // The flag is static, so a test that stops in the middle of a slide would otherwise hand it to
    // the next one.
    void TearDown() override { StageProgress::isPlayProgress = false; }

    // Builds the strip; its first frame runs on the next step.
    void Build() {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        RectTransform* root = RectTransform::Create("StageProgress", canvas);
        strip = root->gameObject()->AddComponent<StageProgress>();
        const char* names[3] = {"Normal", "Current", "Boss"};
        for (int t = 0; t < 3; ++t) sprites[t] = Sprite::FromTexture(Texture::Create(8, 8, Color::White()), names[t]);
        strip->stageSpriteArray = sprites;
        std::vector<StageProgressSet*> list;
        for (int i = 0; i < 5; ++i) {
            RectTransform* rt = RectTransform::Create("Set" + std::to_string(i), root->gameObject());
            // The x of 7 is an arbitrary value other than zero, so a slide that resets or moves x
            // is noticed.
            rt->SetAnchoredPosition({7, strip->RestY(i)});
            auto* set = rt->gameObject()->AddComponent<StageProgressSet>();
            set->rectTransform = rt;
            auto* image = RectTransform::Create("Image", rt->gameObject())->gameObject()->AddComponent<Image>();
            auto* text = RectTransform::Create("Text", rt->gameObject())->gameObject()->AddComponent<Text>();
            auto* glow = RectTransform::Create("Glow", rt->gameObject())->gameObject()->AddComponent<Image>();
            set->SetParts(strip, image, text, glow);
            markers[static_cast<size_t>(i)] = set;
            list.push_back(set);
        }
        strip->SetProgressSetList(list);
    }
    float Y(int i) const { return markers[static_cast<size_t>(i)]->rectTransform->anchoredPosition().y; }
    bool Shown(int i) const { return markers[static_cast<size_t>(i)]->gameObject()->activeSelf(); }
    std::string Label(int i) const { return markers[static_cast<size_t>(i)]->stageText()->text; }
};

// With stage 1 in the middle the labels would run 3, 2, 1, 0, -1. The last two are not stages, so
// markers 3 and 4 are hidden.
TEST_F(StripScene, FirstStageShowsOnlyTheStagesThatExist) {
    DataController::Instance()->playerData.currentStageNumber = 1;
    Build();
    driver.Step();
    EXPECT_TRUE(Shown(0) && Shown(1) && Shown(2));
    EXPECT_FALSE(Shown(3));
    EXPECT_FALSE(Shown(4));
    EXPECT_EQ(Label(0), "3");
    EXPECT_EQ(Label(1), "2");
    EXPECT_EQ(Label(2), "1");
    EXPECT_EQ(markers[2]->stageImage()->sprite, sprites[1]) << "the middle marker is the current stage";
    EXPECT_EQ(markers[0]->stageImage()->sprite, sprites[0]);
    EXPECT_FLOAT_EQ(markers[2]->stageText()->fontSize, 55);
    EXPECT_FLOAT_EQ(markers[1]->stageText()->fontSize, 43);
}

TEST_F(StripScene, BossStagesUseTheBossPictureAndGlowWherever) {
    Build();
    driver.Step();
    // Stage 8 is a boss and stands in the middle, while 9 beside it has no glow. The boss picture
    // takes precedence over the current-stage picture there.
    strip->ShowStage(8);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Label(i), std::to_string(10 - i));
    EXPECT_EQ(markers[2]->stageImage()->sprite, sprites[2]);
    EXPECT_TRUE(markers[2]->bossEffectImage()->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(markers[2]->stageText()->fontSize, 55);
    EXPECT_FALSE(markers[1]->bossEffectImage()->gameObject()->activeSelf());
    // Moves the same boss stage 8 to marker 0, since 6 + 2 = 8. It keeps the boss picture but
    // takes the small size 43: size depends on the place, not on the kind of stage.
    strip->ShowStage(6);
    EXPECT_EQ(Label(0), "8");
    EXPECT_EQ(markers[0]->stageImage()->sprite, sprites[2]) << "a boss stage off the middle is still a boss";
    EXPECT_FLOAT_EQ(markers[0]->stageText()->fontSize, 43);
    EXPECT_EQ(markers[2]->stageImage()->sprite, sprites[1]);
}

TEST_F(StripScene, ClearedStageSlidesDownOncePlaceAfterTheHold) {
    DataController::Instance()->playerData.currentStageNumber = 5;
    StageProgress::isPlayProgress = true;
    Build();
    driver.Step();
    EXPECT_EQ(Label(2), "4") << "the strip starts on the stage just cleared";
    // With the step before it this makes 45 frames, the whole hold, so the markers must still be
    // at rest.
    driver.Step(44);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Y(i), strip->RestY(i)) << "held for 45 frames";
    EXPECT_FLOAT_EQ(markers[0]->rectTransform->anchoredPosition().x, 7);
    driver.Step(16);  // half a second of the slide
    EXPECT_NEAR(strip->moveDt(), 0.5f, 0.04f);
    // Halfway through the slide each marker is about 60 below its resting place; the tolerance
    // covers a frame or so of movement.
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(Y(i), strip->RestY(i) - 60, 5);
    EXPECT_FLOAT_EQ(markers[0]->rectTransform->anchoredPosition().x, 7) << "x never moves";
    // Frame 74 in total, just before the end of 45 held frames plus about 30 of sliding. The next
    // four steps carry it past the end.
    driver.Step(13);
    EXPECT_TRUE(StageProgress::isPlayProgress);
    driver.Step(4);
    EXPECT_FALSE(StageProgress::isPlayProgress);
    // At the end the markers return to their resting places and the labels move on by one stage
    // instead, so the picture matches the end of the slide.
    EXPECT_EQ(Label(2), "5");
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Y(i), strip->RestY(i));

    // A later clear in the same scene slides at once: the hold was armed only at the start.
    DataController::Instance()->playerData.currentStageNumber = 6;
    StageProgress::isPlayProgress = true;
    driver.Step(3);
    EXPECT_GT(strip->moveDt(), 0);
}

TEST_F(StripScene, PausedObjectsHoldTheSlide) {
    DataController::Instance()->playerData.currentStageNumber = 2;
    StageProgress::isPlayProgress = true;
    Build();
    // Fifty frames go past the 45 of the hold, so the slide is already under way when the pause
    // begins.
    driver.Step(50);
    const float moved = strip->moveDt();
    TimeController::Instance()->SetObjectPause(true);
    // Thirty frames would be enough to finish the slide if they counted.
    driver.Step(30);
    EXPECT_FLOAT_EQ(strip->moveDt(), moved);
    TimeController::Instance()->SetObjectPause(false);
}

}  // namespace
}  // namespace ob

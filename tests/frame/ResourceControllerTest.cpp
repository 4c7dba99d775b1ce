// ResourceController: caches per kind, the none cache of missing assets, the no-create look-up,
// picture sheets, templates from builders, fonts, and clip sprites resolved through the cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "frame/ResourceController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// An ofstream does not create folders, so the parents are made first. Binary mode keeps the text's
// line ends as given, and a file already there is replaced.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Gives a test its own asset folder and collects the error lines logged while it runs. The driver
// is a member, so it is built before SetUp asks for the controller. The exact loadAttempts()
// values in the tests hold only when that count starts at zero, so look-ups added to SetUp would
// upset them.
class ResourceControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = test::MakeTempDir("ob-res");
        std::filesystem::create_directories(root / "Datas");
        std::filesystem::create_directories(root / "Sprites" / "Characters");
        Texture::Create(8, 4, Color::Red())->SavePng(root / "Sprites" / "Red.png");
        Texture::Create(64, 32, Color::Blue())->SavePng(root / "Sprites" / "Characters" / "CatSheet.png");
        // Two 32x32 cells side by side in the 64x32 picture, so Idle1 starts at x 32. Idle1 leaves
        // its pivot out and must still load.
        Write(root / "Sprites" / "Characters" / "CatSheet.json", R"({"image": "CatSheet.png", "frames": [
            {"name": "Idle0", "x": 0, "y": 0, "w": 32, "h": 32, "pivotX": 0.5, "pivotY": 0.44},
            {"name": "Idle1", "x": 32, "y": 0, "w": 32, "h": 32}]})");
        Write(root / "Animations" / "CatAnimator.json", R"({"name": "CatAnimator",
            "clips": {"Idle": {"length": 0.4, "loop": true, "sprites": [{"path": "",
                "keys": [[0, "Sprites/Characters/CatSheet#Idle0"], [0.2, "Sprites/Characters/CatSheet#Idle1"]]}]}},
            "states": [{"name": "Idle", "clip": "Idle"}]})");
        Resources::SetRoot(root);
        // The sink holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is gone.
        logSink = Log::AddSink([this](const LogLine& l) {
            if (l.level == LogLevel::Error) errors.emplace_back(l.text);
        });
        rc = ResourceController::Instance();
    }
    void TearDown() override {
        Log::RemoveSink(logSink);
        // Builders are registered on the class, not on an instance, and one below captures a local
        // by reference; left in place, it could be called after that local is gone.
        ResourceController::ClearObjectBuilders();
        std::filesystem::remove_all(root);
    }

    test::TestDriver driver;
    std::filesystem::path root;
    ResourceController* rc = nullptr;
    int logSink = 0;
    std::vector<std::string> errors;
};

TEST_F(ResourceControllerTest, MissingPictureIsLoadedOnceAndIsNoneBothTimes) {
    EXPECT_EQ(rc->GetSpriteForKey("Sprites/Nope"), nullptr);
    EXPECT_EQ(rc->GetSpriteForKey("Sprites/Nope"), nullptr);
    EXPECT_EQ(rc->loadAttempts(), 1);
}

TEST_F(ResourceControllerTest, NoCreateLookUpFailsUntilLoadedThenGivesTheCachedPicture) {
    // A no-create look-up reports an error and returns null without counting as a load, as the
    // total of one at the end shows. It must not mark the picture as missing either, or the load
    // that follows would fail.
    EXPECT_EQ(rc->GetSpriteForKey("Sprites/Red", false), nullptr);
    EXPECT_FALSE(errors.empty());
    SpritePtr red = rc->GetSpriteForKey("Sprites/Red", true);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->rect.width, 8);
    EXPECT_EQ(rc->GetSpriteForKey("Sprites/Red", false), red);
    EXPECT_EQ(rc->loadAttempts(), 1);
}

TEST_F(ResourceControllerTest, SheetSubPicturesByName) {
    SpritePtr idle1 = rc->GetSpriteForKey("Sprites/Characters/CatSheet", "Idle1");
    ASSERT_NE(idle1, nullptr);
    EXPECT_EQ(idle1->rect, (Rect{32, 0, 32, 32}));
    EXPECT_NEAR(rc->GetSpriteForKey("Sprites/Characters/CatSheet", "Idle0")->pivot.y, 0.44f, 1e-6);
    EXPECT_EQ(rc->loadAttempts(), 1);  // the sheet is read once
    // Cleared so that the error found below can come from the unknown frame name alone.
    errors.clear();
    EXPECT_EQ(rc->GetSpriteForKey("Sprites/Characters/CatSheet", "Walk9"), nullptr);
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(rc->GetSpriteForKey("Sprites/NoSheet", "Idle0"), nullptr);
}

TEST_F(ResourceControllerTest, SheetWithRepeatedNamesIsAnError) {
    Write(root / "Sprites" / "Twice.json", R"({"image": "Red.png", "frames": [
        {"name": "A", "x": 0, "y": 0, "w": 4, "h": 4}, {"name": "A", "x": 4, "y": 0, "w": 4, "h": 4}]})");
    SpritePtr a = rc->GetSpriteForKey("Sprites/Twice", "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect.x, 0);  // the first stays
    EXPECT_FALSE(errors.empty());
}

TEST_F(ResourceControllerTest, ControllersAndSoundsAreCachedByPathAsPassed) {
    auto rac = rc->GetAnimatorControllerForKey("Animations/CatAnimator");
    ASSERT_NE(rac, nullptr);
    EXPECT_EQ(rac->name, "CatAnimator");
    EXPECT_EQ(rc->GetAnimatorControllerForKey("Animations/CatAnimator"), rac);
    EXPECT_EQ(rc->GetAudioClipForKey("Sounds/None"), nullptr);
    EXPECT_EQ(rc->GetAudioClipForKey("Sounds/None"), nullptr);
    EXPECT_EQ(rc->loadAttempts(), 2);
}

TEST_F(ResourceControllerTest, ClipSpritesResolveThroughTheSheetCache) {
    auto* renderer = GameObject::Create("Cat")->AddComponent<SpriteRenderer>();
    renderer->gameObject()->AddComponent<Animator>(rc->GetAnimatorControllerForKey("Animations/CatAnimator"));
    ASSERT_NE(renderer->sprite, nullptr);
    EXPECT_EQ(renderer->sprite->name, "Idle0");
    // Six frames of 1/30 s make 0.2 s, the time of the second key.
    driver.Step(6);
    EXPECT_EQ(renderer->sprite->name, "Idle1");
    // With creation off, this finds the picture only if the animator's own look-up left the sheet
    // in the cache.
    EXPECT_EQ(renderer->sprite, rc->GetSpriteForKey("Sprites/Characters/CatSheet", "Idle1", false));
}

TEST_F(ResourceControllerTest, TemplatesComeFromRegisteredBuildersOnce) {
    int built = 0;
    ResourceController::RegisterObjectBuilder("Prefabs/Star", [&](GameObject& o) {
        // The builder adds content only; the name Star comes from the last part of the key.
        ++built;
        GameObject::Create("Glow", &o);
    });
    GameObject* t = rc->GetObjectForKey("Prefabs/Star");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name, "Star");
    EXPECT_FALSE(t->activeInHierarchy());  // a template never runs
    EXPECT_EQ(rc->GetObjectForKey("Prefabs/Star"), t);
    EXPECT_EQ(built, 1);
    GameObject* copy = GameObject::Instantiate(*t);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_NE(copy->FindChild("Glow"), nullptr);
    EXPECT_EQ(rc->GetObjectForKey("Prefabs/Unknown"), nullptr);
}

TEST_F(ResourceControllerTest, MissingFontIsTriedAgainAndBuiltInNamesGiveTheGameFace) {
    EXPECT_EQ(rc->GetFontForKey("Fonts/Nothing"), nullptr);
    EXPECT_EQ(rc->GetFontForKey("Fonts/Nothing"), nullptr);
    // Unlike a missing picture, a missing font is not remembered, so both look-ups try to load it.
    EXPECT_EQ(rc->loadAttempts(), 2);
    // Whether a default font exists depends on the machine, so these checks run only where one is
    // found.
    if (Font::FindDefaultFontFile()) {
        auto font = rc->GetFontForKey("NanumGothic");
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(rc->GetFontForKey("NanumGothic", false), font);
    }
}

}  // namespace
}  // namespace ob

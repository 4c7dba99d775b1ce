// The star layers: the speed of each game moment, and the three-tile scroll that never leaves
// a gap however fast it runs.
#include "solo/BackgroundController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "frame/TimeController.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Builds a world with two layers of three tiles each under one parent. The driver is a member, so
// the engine exists before SetUp creates objects in it; the raw pointers do not own what they
// point to.
struct StarScene : ::testing::Test {
    test::TestDriver driver;
    BackgroundController* bg = nullptr;
    std::array<GameObject*, 3> big{}, small{};
    GameObject* stars = nullptr;

    void SetUp() override {
        TimeController::Instance()->InitTimeController();
        GameObject* world = GameObject::Create("World");
        stars = GameObject::Create("BackgroundStar", world);
        for (int i = 0; i < 3; ++i) {
            big[static_cast<size_t>(i)] = GameObject::Create("Big" + std::to_string(i), stars);
            small[static_cast<size_t>(i)] = GameObject::Create("Small" + std::to_string(i), stars);
        }
        bg = world->AddComponent<BackgroundController>();
        // Takes the three big tiles first and then the three small ones; swapping the groups would
        // swap the layers' speeds.
        bg->SetStarObjects(stars, big[0], big[1], big[2], small[0], small[1], small[2]);
        driver.Step();
    }
    // Tiles trade places as the layer scrolls, so an index says nothing about height. After
    // sorting, y[0] is the lowest tile and y[2] the highest.
    static std::array<float, 3> SortedY(const std::array<GameObject*, 3>& tiles) {
        std::array<float, 3> y{};
        for (size_t i = 0; i < 3; ++i) y[i] = tiles[i]->transform().localPosition.y;
        std::sort(y.begin(), y.end());
        return y;
    }
};

TEST_F(StarScene, EachMomentHasItsSpeeds) {
    struct Case {
        const char* name;
        std::function<void()> call;
        float small, big;
    };
    // The init row has to stay last: it switches the movement on, which is checked after the loop,
    // and sets both speeds to 0.
    const Case cases[] = {
        {"move", [&] { bg->SetMoveSpeed(); }, 0.5f, 3},       {"wait", [&] { bg->SetWaitSpeed(); }, 0, 0.1f},
        {"fail", [&] { bg->SetFailAttackSpeed(); }, 0.5f, 6}, {"success", [&] { bg->SetSuccessAttackSpeed(); }, 1, 30},
        {"init", [&] { bg->InitBGCtrler(); }, 0, 0},
    };
    for (const Case& c : cases) {
        c.call();
        EXPECT_FLOAT_EQ(bg->smallStarSpeed(), c.small) << c.name;
        EXPECT_FLOAT_EQ(bg->bigStarSpeed(), c.big) << c.name;
    }
    EXPECT_TRUE(bg->isBackgroundMove());
    EXPECT_FLOAT_EQ(bg->starSize(), 10.24f);
    bg->OnOffBackgroundStar(false);
    EXPECT_FALSE(stars->activeSelf());
    bg->InitBGCtrler();
    EXPECT_TRUE(stars->activeSelf());
}

TEST_F(StarScene, FastLayerRotatesItsTilesPastOneAndAHalfTilesWithoutAGap) {
    // Must come before the speed is chosen, because initializing sets the speeds back to 0 and the
    // layer would stand still.
    bg->InitBGCtrler();
    bg->SetSuccessAttackSpeed();
    const float size = bg->starSize();
    // A target starting at height 0 needs 15.36 units for its first turn and each later one 10.24,
    // so the count may fall one short of 300 / 10.24, hence the tolerance of 1.
    int rotations = 0;
    GameObject* target = bg->bigTarget();
    float lastTargetY = target->transform().localPosition.y;
    for (int frame = 0; frame < 300; ++frame) {
        driver.Step();
        if (bg->bigTarget() != target) {
            ++rotations;
            // On the frame of the change the old target has not been moved down yet, so its height
            // still shows what triggered the turn.
            EXPECT_GT(target->transform().localPosition.y, size * 1.5f) << "rotates only past 15.36";
            EXPECT_LE(lastTargetY, size * 1.5f) << "and on the first frame past it";
            target = bg->bigTarget();
        }
        // Read after a possible change of target, so the next frame compares against the tile now
        // being followed.
        lastTargetY = target->transform().localPosition.y;
        const auto y = SortedY(big);
        EXPECT_NEAR(y[1] - y[0], size, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(y[2] - y[1], size, 1e-3f) << "frame " << frame;
        // Three contiguous tiles, the top one between 0 and 1.5 heights: the middle tile height
        // around the layer's origin is always covered.
        EXPECT_LE(y[0] - size / 2, -size / 2) << "frame " << frame;
        // With the half tile cancelled out, the two checks ask for the lowest tile at or below 0
        // and the highest at or above 0.
        EXPECT_GE(y[2] + size / 2, size / 2) << "frame " << frame;
    }
    // 300 frames at 30 units per second carry the layer 300 units: one turn per tile height.
    EXPECT_NEAR(rotations, static_cast<int>(300.0f / size), 1);
    // At 1 unit a second the small layer moves 10 units in these 300 frames. Its outer tiles must
    // stay two tile heights, 20.48, apart.
    const auto s = SortedY(small);
    EXPECT_NEAR(s[2] - s[0], 2 * size, 1e-3f);
}

TEST_F(StarScene, StarsHoldStillWhenStoppedOrPaused) {
    bg->SetMoveSpeed();
    driver.Step(5);
    EXPECT_FLOAT_EQ(big[0]->transform().localPosition.y, 0) << "no scrolling before it is switched on";
    bg->StartBackgroundMove();
    driver.Step(30);
    const float y = bg->bigTarget()->transform().localPosition.y;
    // One second at speed 3. The tolerance is just over one frame of travel, 3 / 30 = 0.1, and the
    // small layer's 0.02 likewise covers its 0.5 / 30.
    EXPECT_NEAR(y, 3, 0.11f);
    EXPECT_NEAR(bg->smallTarget()->transform().localPosition.y, 0.5f, 0.02f);
    TimeController::Instance()->SetObjectPause(true);
    driver.Step(30);
    EXPECT_FLOAT_EQ(bg->bigTarget()->transform().localPosition.y, y);
    TimeController::Instance()->SetObjectPause(false);
}

}  // namespace
}  // namespace ob

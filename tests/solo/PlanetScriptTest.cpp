// A planet object over the generated art and the shipped planet animation: the crack triggers,
// the split by size, the boss aura, the reset, and what a cracking and a split planet look like.
#include "solo/PlanetScript.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/TimeController.h"
#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/render/Texture.h"
#include "solo/PlanetTestScene.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// GoogleTest builds a new fixture for each test, so every test begins with its own driver and rig.
struct PlanetScene : ::testing::Test {
    test::TestDriver driver;
    test::PlanetRig rig;

    void SetUp() override {
        TimeController::Instance()->InitTimeController();
        std::vector<std::string> keys;
        // Show looks its planets up through the same helper, so the pictures prepared here are the
        // ones it asks for.
        for (int size : {300, 600, 900}) keys.push_back(LastPlanetOfSize(size).spriteKey);
        rig = test::BuildPlanetRig(keys);
        driver.Step();
    }
    // Later matches overwrite earlier ones, so the last row of that size wins. If no row matches,
    // a default record comes back.
    static PlanetData LastPlanetOfSize(int pixelSize) {
        PlanetData found;
        for (const PlanetData* p : DataController::Instance()->AllPlanetData())
            if (p->diameter == std::to_string(pixelSize)) found = *p;
        return found;
    }
    // Makes a planet of that picture size current, centred in front of the camera.
    PlanetScript* Show(int pixelSize, bool boss = false) {
        const PlanetData record = LastPlanetOfSize(pixelSize);
        // The entry carries no boss mark; SetBoss below decides it once the object has been
        // filled.
        rig.controller->stagePlanetList = {StagePlanet(record.number, pixelSize, record.spriteKey, false)};
        rig.controller->PrepareNextPlanet(0);
        PlanetScript* planet = rig.controller->CallCurrentPlanet();
        planet->SetBoss(boss);
        // Calling the planet places it below the origin, so it is moved to the centre by hand
        // before the step.
        planet->transform().localPosition = Vec3::Zero();
        driver.Step();
        return planet;
    }
    std::string State(PlanetScript* p) const { return p->animator()->GetCurrentAnimatorStateInfo().name; }
};

TEST_F(PlanetScene, CrackingPicksTheTriggerAndTheSpeed) {
    // `last` affects just the speed, 0.6 instead of 1. `success` chooses between a success and a
    // fail state, and `perfect` matters only on success: a perfect failure still plays "Fail".
    struct Case {
        bool last, success, perfect;
        const char* state;
        float speed;
    };
    const Case cases[] = {{false, true, false, "Success1", 1.0f}, {true, true, false, "Success1", 0.6f},
                          {true, true, true, "Success2", 0.6f},   {false, true, true, "Success2", 1.0f},
                          {false, false, true, "Fail", 1.0f},     {true, false, false, "Fail", 0.6f}};
    for (const Case& c : cases) {
        // Returns the planet used by the previous case to its idle state, so that each case starts
        // from "Idle".
        rig.controller->InitAllPlanet();
        PlanetScript* planet = Show(300);
        EXPECT_EQ(State(planet), "Idle");
        planet->PlayCracking(c.last, c.success, c.perfect);
        // Checked before the step, so that it is PlayCracking itself, not the animation, that is
        // seen to put the mask at its rest height.
        EXPECT_EQ(planet->parts().mainSpriteMask->transform().localPosition,
                  Vec3(0, PlanetScript::kMainMaskRestHeight, 0));
        // The animator takes up the trigger when it is updated, so the state can be read only
        // after a step.
        driver.Step();
        EXPECT_EQ(State(planet), c.state) << c.last << c.success << c.perfect;
        EXPECT_FLOAT_EQ(planet->animator()->speed, c.speed);
    }
}

TEST_F(PlanetScene, SuccessCrackSplitsByTheSizeOfThePlanet) {
    struct Case {
        int pixelSize;
        const char* split;
    };
    // The split state is named after the size in the game, not the picture size: 300 goes with
    // 600, 600 with 1200 and 900 with 2700.
    for (const Case c : {Case{300, "Devide600"}, Case{600, "Devide1200"}, Case{900, "Devide2700"}}) {
        rig.controller->InitAllPlanet();
        PlanetScript* planet = Show(c.pixelSize);
        EXPECT_EQ(planet->parts().mainCrackingEffectRenderer->sprite->rect.width, c.pixelSize)
            << "the crack art fits the planet's picture";
        EXPECT_EQ(planet->parts().leftSpriteMask->spriteMask->sprite->rect.width, c.pixelSize);
        // The strike is marked as the last one, which slows the crack to 0.6 and lets the speed
        // check below prove that the split goes back to 1.
        planet->PlayCracking(true, true, false);
        // Long enough for the slowed crack to end and for the animator to move on to the split
        // without another call.
        driver.StepSeconds(2.0);
        EXPECT_EQ(State(planet), c.split);
        // The integer parameter carries the game size, which is how the animator finds the
        // matching split state.
        EXPECT_EQ(planet->animator()->GetInteger("Devide"), planet->spritePixel);
        EXPECT_FLOAT_EQ(planet->animator()->speed, 1) << "the split plays at full speed after a slow last crack";
        EXPECT_LT(planet->parts().leftRenderer->transform().localPosition.x, 0);
        EXPECT_GT(planet->parts().rightRenderer->transform().localPosition.x, 0);

        // Swaps the masks: the one over the whole planet goes off, and each half gets its own.
        planet->PlayDeviding();
        EXPECT_FALSE(planet->parts().mainSpriteMask->gameObject()->activeSelf());
        EXPECT_TRUE(planet->parts().leftSpriteMask->gameObject()->activeSelf());
        EXPECT_TRUE(planet->parts().rightSpriteMask->gameObject()->activeSelf());
    }
    // A size class the animation has no split of still splits.
    rig.controller->InitAllPlanet();
    PlanetScript* odd = Show(600);
    // No split state is named for 777, so the animator has to end in the plain "Devide" state.
    odd->spritePixel = 777;
    odd->PlayCracking(false, true, true);
    driver.StepSeconds(2.0);
    EXPECT_EQ(State(odd), "Devide");
    // 1200 is the value that belongs to the 600-pixel picture.
    odd->spritePixel = 1200;
}

// Pixels of `a` and `b` that differ clearly.
int Differing(const Texture& a, const Texture& b) {
    // Walks the size of `a`, so `b` must be at least as large. The three colour differences are
    // added up and alpha is ignored: 0.1 + 0.1 + 0.05 gives 0.25 and does not count, while 0.2 +
    // 0.2 + 0 does.
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.3f ? 1 : 0;
        }
    }
    return n;
}

TEST_F(PlanetScene, FailedCrackStaysOnTheWholePlanet) {
    rig.camera->orthographicSize = 7 * 4;  // the 600-pixel picture is drawn 4 times as large
    PlanetScript* planet = Show(600);
    Texture before, after;
    // Taken before the strike, so the later comparison shows what the failed crack adds to the
    // picture.
    ASSERT_TRUE(HeadlessScreenshot::Render(before));
    planet->PlayCracking(false, false, false);
    driver.StepSeconds(1.0);
    EXPECT_EQ(State(planet), "Fail");
    planet->PlayDeviding();  // the cycle does this after every strike
    driver.StepSeconds(1.0);
    EXPECT_EQ(State(planet), "Fail") << "a failed strike does not split";
    // The left half has not moved, which confirms that no split ran even though PlayDeviding was
    // called.
    EXPECT_FLOAT_EQ(planet->parts().leftRenderer->transform().localPosition.x, 0);
    ASSERT_TRUE(HeadlessScreenshot::Render(after));
    ASSERT_TRUE(driver.Screenshot(test::BuildDir() / "screenshots" / "planet_fail.png"));
    EXPECT_GT(Differing(before, after), 2000) << "the crack is still drawn after the whole-planet mask went";
}

TEST_F(PlanetScene, BossAuraFollowsTheMarkAndTheKey) {
    // Show has already called SetBoss(false), so the aura starts switched off.
    PlanetScript* planet = Show(600);
    SpriteRenderer* left = planet->parts().leftEffectRenderer;
    SpriteRenderer* right = planet->parts().rightEffectRenderer;
    EXPECT_FALSE(left->gameObject()->activeSelf()) << "a new planet has no aura";
    planet->SetBoss(true);
    EXPECT_TRUE(planet->planetData().isBoss);
    ASSERT_TRUE(left->sprite);
    // The picture is found through the planet's own aura key, and both sides share it.
    EXPECT_EQ(left->sprite->name, planet->planetData().bossEffectKey);
    EXPECT_EQ(right->sprite, left->sprite);
    EXPECT_TRUE(left->gameObject()->activeSelf() && right->gameObject()->activeSelf());
    planet->SetBoss(false);
    EXPECT_FALSE(planet->planetData().isBoss);
    // Removing the mark clears the sprite as well as hiding the objects, so an old aura cannot
    // linger.
    EXPECT_FALSE(left->sprite);
    EXPECT_FALSE(right->gameObject()->activeSelf());

    // Works on a copy and hands it back through SetPlanetData, because SetBoss takes the key from
    // the planet's current data.
    PlanetData unknown = planet->planetData();
    unknown.bossEffectKey = "NoSuchAura";
    planet->SetPlanetData(unknown);
    planet->SetBoss(true);
    EXPECT_FALSE(left->sprite) << "an unknown aura key shows none";
    // The aura object follows the boss mark even when there is no picture to show on it.
    EXPECT_TRUE(left->gameObject()->activeSelf());
}

TEST_F(PlanetScene, ResetPutsASplitPlanetBackTogether) {
    PlanetScript* planet = Show(300);
    // The planet is cracked and split first, so that the reset has moved halves, swapped masks and
    // a changed animator state to undo.
    planet->PlayCracking(false, true, true);
    driver.StepSeconds(2.0);
    planet->PlayDeviding();
    const auto& parts = planet->parts();
    planet->InitPlanetScript();
    // Read before any step: the reset itself must bring the animator back to "Idle", with the
    // halves and the masks in place.
    EXPECT_EQ(State(planet), "Idle");
    EXPECT_EQ(parts.leftRenderer->transform().localPosition, Vec3::Zero());
    EXPECT_EQ(parts.rightRenderer->transform().localEulerAngles, Vec3::Zero());
    EXPECT_TRUE(parts.mainSpriteMask->gameObject()->activeSelf());
    EXPECT_EQ(parts.mainSpriteMask->transform().localPosition, Vec3(0, PlanetScript::kMainMaskRestHeight, 0));
    EXPECT_FALSE(parts.explosionEffectRenderer->gameObject()->activeSelf());
    EXPECT_FALSE(parts.explosionEffectRenderer->sprite);
    EXPECT_FALSE(parts.leftSpriteMask->gameObject()->activeSelf());
    // The remaining checks depend on the idle pose, which is applied when the animator runs.
    driver.Step();
    EXPECT_TRUE(parts.leftRenderer->gameObject()->activeInHierarchy()) << "the idle pose shows the halves again";
    EXPECT_FALSE(parts.mainCrackingEffectRenderer->gameObject()->activeSelf()) << "no crack on a fresh planet";
}

// Share of pixels in a box around (x, y) that differ clearly from the camera's clear colour.
float CoveredShare(const Texture& shot, int cx, int cy, int half, Color background) {
    // The box has 2 * half + 1 pixels on each side, so half = 1 looks at 9 pixels. Callers must
    // keep the whole box inside the picture.
    int covered = 0, total = 0;
    for (int y = cy - half; y <= cy + half; ++y) {
        for (int x = cx - half; x <= cx + half; ++x) {
            const Color c = shot.GetPixel(x, y);
            const float d = std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b);
            // The limit of 0.15 applies to the sum of the three channels, so faint shades close to
            // the background do not count as covered.
            covered += d > 0.15f ? 1 : 0;
            ++total;
        }
    }
    return static_cast<float>(covered) / static_cast<float>(total);
}

TEST_F(PlanetScene, ScreenshotsOfACrackingAndASplitPlanet) {
    rig.camera->orthographicSize = 7 * 4;  // the 600-pixel picture is drawn 4 times as large
    PlanetScript* planet = Show(600);
    planet->PlayCracking(false, true, false);
    // Stops in the middle of the crack, before the planet splits.
    driver.StepSeconds(0.4);
    const auto dir = test::BuildDir() / "screenshots";
    ASSERT_TRUE(driver.Screenshot(dir / "planet_cracking.png"));
    Texture shot;
    ASSERT_TRUE(HeadlessScreenshot::Render(shot));
    const Color bg = rig.camera->backgroundColor;
    const int cx = shot.width() / 2, cy = shot.height() / 2;
    // Pixels per local unit of the planet object (its picture is 6 units across).
    const int unit = static_cast<int>(shot.height() / (2 * rig.camera->orthographicSize) * 4);
    // In a picture 560 pixels high the view is 56 units tall, which makes 10 pixels per unit and,
    // at 4 times the size, unit = 40. The box then reaches 13 pixels to each side, well inside the
    // planet.
    EXPECT_GT(CoveredShare(shot, cx, cy, unit / 3, bg), 0.9f) << "the whole planet covers its centre";
    EXPECT_TRUE(planet->parts().mainCrackingEffectRenderer->gameObject()->activeInHierarchy());

    // Together with the 0.4 seconds above this makes 1.8 seconds since the strike, time for the
    // crack to end and the halves to part.
    driver.StepSeconds(1.4);
    planet->PlayDeviding();
    driver.Step();
    ASSERT_TRUE(driver.Screenshot(dir / "planet_split.png"));
    ASSERT_TRUE(HeadlessScreenshot::Render(shot));
    // The same box that was over nine tenths covered must now show almost nothing but background.
    EXPECT_LT(CoveredShare(shot, cx, cy, unit / 3, bg), 0.1f) << "the halves have moved apart";
    // The halves are looked for three planet units to either side of the centre, 120 pixels in the
    // 560-pixel example, and half a unit off it in y.
    EXPECT_GT(CoveredShare(shot, cx - 3 * unit, cy - unit / 2, unit / 3, bg), 0.9f) << "left half";
    EXPECT_GT(CoveredShare(shot, cx + 3 * unit, cy - unit / 2, unit / 3, bg), 0.9f) << "right half";
}

}  // namespace
}  // namespace ob

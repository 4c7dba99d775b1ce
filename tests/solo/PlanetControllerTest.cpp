// Drawing a stage's planets, the pool of uncollected boss planets, and handing out the planet
// objects by size class.
#include "solo/PlanetController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "data/DataController.h"
#include "platform/core/Log.h"
#include "solo/PlanetTestScene.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Row numbers are 1-based: row 1 is "11001" and row 30 is "11030".
std::string Number(int i) { return std::to_string(11000 + i); }

// A planet table of `rows` planets (numbers 11001...), weights and diameters from the callbacks.
std::string PlanetCsv(int rows, const std::function<int(int)>& weight,
                      const std::function<std::string(int)>& diameter) {
    // The header fixes the column order that each row below must follow. The weight callback fills
    // the Appearance column, and Probablity stays at 0.5 in all rows.
    std::string csv =
        "Number,Image,BossEffect,LocalizeCode,Appearance,Probablity,Diameter,Mass,Rotating,Distance,Size,Tier,Index\n";
    for (int i = 1; i <= rows; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Planet%02d", i);
        // The aura key cycles through six names: row 1 gets BossEffect02, row 5 gets BossEffect06
        // and row 6 wraps round to BossEffect01.
        csv += Number(i) + "," + key + ",BossEffect0" + std::to_string(1 + i % 6) + "," + std::to_string(22100 + i) +
               "," + std::to_string(weight(i)) + ",0.5," + diameter(i) + ",1 kg,1 h,1 AU,1 km,1," + std::to_string(i);
        if (i < rows) csv += "\n";
    }
    return csv;
}

// Rows 1 to 12 are small, 13 to 24 medium and the rest large, so any table longer than 24 rows
// holds all three size classes.
std::string SizeByRow(int i) { return i <= 12 ? "300" : i <= 24 ? "600" : "900"; }

// The driver is declared first, so it is built before the objects that the constructor body
// creates and destroyed after the other members. Each test steps the driver itself, which leaves
// room to change the player's data beforehand.
struct ControllerScene {
    explicit ControllerScene(test::TestDriver::Options options = {}) : driver(std::move(options)) {
        data = DataController::Instance();
        GameObject* root = GameObject::Create("Planets");
        controller = root->AddComponent<PlanetController>();
        // Each pair is the picture size a planet object serves and its size in the game. The
        // object for 900 maps to 2700, so the second number is not simply double the first.
        const int sizes[3][2] = {{300, 600}, {600, 1200}, {900, 2700}};
        for (const auto& s : sizes) planets.push_back(test::BuildPlanetObject(root, s[0], s[1], controller, nullptr));
        controller->SetPlanetList(planets);
    }
    // Marks each planet outside `keep` as collected. The tests call it before the first Step, so
    // the pool they look at after that step holds just the kept numbers.
    void CollectAllBut(const std::set<std::string>& keep) {
        for (const PlanetData* p : data->AllPlanetData())
            if (!keep.count(p->number)) data->playerData.collectedPlanetHash.insert(p->number);
    }
    test::TestDriver driver;
    DataController* data = nullptr;
    PlanetController* controller = nullptr;
    std::vector<PlanetScript*> planets;
};

// The size check is an ASSERT, which leaves this helper but not the calling test, so a caller
// carries on after a wrong length.
void ExpectDistinctAndNotFirstRow(const std::vector<StagePlanet>& list, const std::string& firstRow) {
    ASSERT_EQ(list.size(), static_cast<size_t>(PlanetController::MAXPLANETCOUNT));
    std::set<std::string> seen;
    for (const auto& p : list) {
        EXPECT_TRUE(seen.insert(p.number).second) << "repeated planet " << p.number;
        // This is expected of boss stages too: the drawn boss is recognised by its last place in
        // the list, not by a mark on its entry.
        EXPECT_FALSE(p.isBoss);
        EXPECT_NE(p.number, firstRow) << "the first table row is never drawn at random";
    }
}

TEST(PlanetController, OrdinaryStagesDrawTenDistinctPlanetsAfterTheFirstRow) {
    ControllerScene scene;
    scene.driver.Step();
    const auto all = scene.data->AllPlanetData();
    const std::string firstRow = all.front()->number;
    std::set<std::string> drawnEver;
    // None of these stage numbers is a multiple of four, so no boss planet is mixed in.
    for (int stage : {1, 2, 3, 5, 7, 13}) {
        for (int round = 0; round < 20; ++round) {
            const auto list = scene.controller->GetStagePlanetList(stage);
            ExpectDistinctAndNotFirstRow(list, firstRow);
            for (const auto& p : list) {
                const PlanetData record = scene.data->GetPlanetDataFromNumber(p.number);
                EXPECT_EQ(p.spriteKey, record.spriteKey);
                // The table keeps the diameter as text while the stage entry holds a number, so
                // the number is turned into text to compare them.
                EXPECT_EQ(std::to_string(p.pixelSize), record.diameter);
                drawnEver.insert(p.number);
            }
        }
    }
    // Six stages of 20 rounds with ten planets each make 1200 draws, enough for a row that can be
    // drawn to turn up. The first row accounts for the one missing.
    EXPECT_EQ(drawnEver.size(), all.size() - 1) << "every other row gets drawn sooner or later";
}

TEST(PlanetController, BossStageEndsWithTheOnlyDrawableUncollectedPlanet) {
    // Three uncollected planets weighted 0, 0 and 5: the boss is always the third.
    auto weight = [](int i) { return i == 5 ? 0 : i == 17 ? 0 : i == 30 ? 5 : 12; };
    test::TestDriver::Options o;
    o.assets = test::AssetsWithPlanetTable(PlanetCsv(36, weight, SizeByRow));
    // The options are passed by copy, so o.assets still names the directory when it is deleted at
    // the end.
    ControllerScene scene(o);
    scene.CollectAllBut({Number(5), Number(17), Number(30)});
    scene.driver.Step();
    EXPECT_EQ(scene.controller->CollectSearchCount(), 3);
    // Multiples of four are boss stages, and 400 shows that the rule still holds far beyond the
    // early stages.
    for (int stage : {4, 8, 12, 400}) {
        for (int round = 0; round < 25; ++round) {
            const auto list = scene.controller->GetStagePlanetList(stage);
            ExpectDistinctAndNotFirstRow(list, Number(1));
            EXPECT_EQ(list.back().number, Number(30));
            // Row 30 lies above 24, so SizeByRow gave it the 900 picture.
            EXPECT_EQ(list.back().pixelSize, 900);
        }
    }
    EXPECT_EQ(scene.controller->CollectSearchCount(), 3) << "a peek leaves the boss in the pool";
    std::filesystem::remove_all(o.assets);
}

TEST(PlanetController, BossPlanetIsNeverDrawnTwiceInItsStage) {
    // Eleven rows: the first is never drawn, so nine draws plus the boss use up all the others.
    test::TestDriver::Options o;
    o.assets = test::AssetsWithPlanetTable(PlanetCsv(
        11, [](int) { return 3; }, [](int) { return std::string("600"); }));
    ControllerScene scene(o);
    scene.driver.Step();
    // Nine ordinary draws take nearly all the drawable rows, so a boss chosen without regard to
    // them would clash in most rounds. Forty rounds make such a clash practically certain to show.
    for (int round = 0; round < 40; ++round) {
        const auto list = scene.controller->GetStagePlanetList(4);
        std::set<std::string> seen;
        for (const auto& p : list) EXPECT_TRUE(seen.insert(p.number).second) << p.number << " twice";
        EXPECT_EQ(list.size(), 10u);
    }
    std::filesystem::remove_all(o.assets);
}

TEST(PlanetController, CollectedPlanetsLeaveThePoolAndFullCollectionsGiveOrdinaryStages) {
    ControllerScene scene;
    scene.CollectAllBut({Number(8), Number(20)});
    scene.driver.Step();
    ASSERT_EQ(scene.controller->CollectSearchCount(), 2);
    std::set<std::string> bosses;
    // Both kept planets have to appear as boss at least once, so the rounds are many enough that
    // missing one by chance is very unlikely.
    for (int round = 0; round < 60; ++round) bosses.insert(scene.controller->GetStagePlanetList(4).back().number);
    EXPECT_EQ(bosses, (std::set<std::string>{Number(8), Number(20)}));

    scene.controller->RemovePlanetInSearch(scene.data->GetPlanetDataFromNumber(Number(8)));
    scene.controller->RemovePlanetInSearch(scene.data->GetPlanetDataFromNumber(Number(8)));  // gone already: no-op
    EXPECT_FALSE(scene.controller->IsInCollectSearch(Number(8)));
    // Row 8 has left the pool, which makes row 20 the one possible boss, and the draw is no longer
    // a matter of chance.
    for (int round = 0; round < 40; ++round)
        EXPECT_EQ(scene.controller->GetStagePlanetList(8).back().number, Number(20));

    scene.controller->RemovePlanetInSearch(scene.data->GetPlanetDataFromNumber(Number(20)));
    // An empty pool is reported as a null record, so callers must test the pointer before using
    // it.
    EXPECT_EQ(scene.controller->GetPlanetCollectData(), nullptr);
    std::set<std::string> lastPlanets;
    for (int round = 0; round < 40; ++round) {
        const auto list = scene.controller->GetStagePlanetList(12);
        ExpectDistinctAndNotFirstRow(list, Number(1));
        lastPlanets.insert(list.back().number);
    }
    // A stuck boss would give one value in 40 rounds. The bound is kept loose because the draws
    // are random.
    EXPECT_GT(lastPlanets.size(), 5u) << "with the pool empty the tenth planet is an ordinary random one";
}

TEST(PlanetController, PoolWithOnlyZeroWeightsOffersNoBoss) {
    // The two rows left uncollected are the ones with weight 0; all others weigh 12 but are
    // collected.
    auto weight = [](int i) { return i == 3 || i == 4 ? 0 : 12; };
    test::TestDriver::Options o;
    o.assets = test::AssetsWithPlanetTable(PlanetCsv(20, weight, SizeByRow));
    ControllerScene scene(o);
    scene.CollectAllBut({Number(3), Number(4)});
    scene.driver.Step();
    // The pool still holds two planets here, yet their weights add up to 0, so there is nothing to
    // draw. The boss stage then falls back to ten ordinary planets, just as with an empty pool.
    EXPECT_EQ(scene.controller->GetPlanetCollectData(), nullptr);
    ExpectDistinctAndNotFirstRow(scene.controller->GetStagePlanetList(4), Number(1));
    std::filesystem::remove_all(o.assets);
}

TEST(PlanetController, TooSmallTableRepeatsPlanetsInsteadOfHanging) {
    test::TestDriver::Options o;
    // Six rows less the first leave five planets for ten places, so a list without repeats cannot
    // exist.
    o.assets = test::AssetsWithPlanetTable(PlanetCsv(
        6, [](int) { return 1; }, SizeByRow));
    ControllerScene scene(o);
    std::vector<std::string> errors;
    // The sink writes into a local vector by reference, so it must be removed before that vector
    // goes out of scope.
    const int sink = Log::AddSink([&](const LogLine& l) {
        if (l.level == LogLevel::Error) errors.emplace_back(l.text);
    });
    const auto list = scene.controller->GetStagePlanetList(3);
    Log::RemoveSink(sink);
    // The list keeps its full length and the shortage is reported as an error in the log.
    EXPECT_EQ(list.size(), 10u);
    EXPECT_FALSE(errors.empty());
    std::filesystem::remove_all(o.assets);
}

TEST(PlanetController, PlanetObjectsBySizeClassAndStartPositions) {
    ControllerScene scene;
    scene.driver.Step();
    // Links a picture size to the planet object that must be chosen and to how far below the
    // origin it starts.
    struct Case {
        int pixelSize;
        int gamePixel;
        float drop;
    };
    const Case cases[] = {{300, 600, 50}, {600, 1200, 120}, {900, 2700, 200}};
    for (const Case& c : cases) {
        std::string number;
        // There is no break, so the last planet with this diameter is used.
        for (const PlanetData* p : scene.data->AllPlanetData())
            if (p->diameter == std::to_string(c.pixelSize)) number = p->number;
        ASSERT_FALSE(number.empty());
        const PlanetData record = scene.data->GetPlanetDataFromNumber(number);
        // Writing the list directly avoids the random draw, and the final true is the boss mark
        // that must reach the planet object.
        scene.controller->stagePlanetList = {StagePlanet(number, c.pixelSize, record.spriteKey, true)};
        scene.controller->InitAllPlanet();
        scene.controller->PrepareNextPlanet(0);
        ASSERT_NE(scene.controller->nextPlanet(), nullptr);
        EXPECT_EQ(scene.controller->nextPlanet()->gamePixel, c.gamePixel) << c.pixelSize;
        EXPECT_FALSE(scene.controller->nextPlanet()->gameObject()->activeSelf()) << "preparing does not show it";
        // Preparing chooses and fills the object; this call shows it and makes it current. The
        // next-planet pointer stays as it was, so both name the same object.
        PlanetScript* current = scene.controller->CallCurrentPlanet();
        ASSERT_EQ(current, scene.controller->nextPlanet());
        EXPECT_EQ(scene.controller->currentPlanet, current);
        EXPECT_TRUE(current->gameObject()->activeSelf());
        // The drop is downwards: a 300-pixel planet starts at (0, -50, 0) and a 900-pixel one at
        // (0, -200, 0).
        EXPECT_EQ(current->transform().localPosition, Vec3(0, -c.drop, 0));
        EXPECT_EQ(current->KeyNumber(), number);
        EXPECT_EQ(current->KeyName(), record.spriteKey);
        EXPECT_TRUE(current->planetData().isBoss) << "the mark of the stage entry is carried over";
        const auto [peek, object] = scene.controller->GetNextPlanet(0);
        EXPECT_EQ(peek.number, number);
        EXPECT_EQ(object, current);
    }
    // Resetting hides the planets of all three size classes, including the one still shown from
    // the last round.
    scene.controller->InitAllPlanet();
    for (PlanetScript* p : scene.planets) EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST(PlanetController, UnknownSizesAndIndicesGiveNoPlanetWithoutCrashing) {
    ControllerScene scene;
    scene.driver.Step();
    // 450 matches none of the scene's three picture sizes (300, 600 and 900), although the planet
    // number itself is ordinary.
    scene.controller->stagePlanetList = {StagePlanet(Number(2), 450, "Planet02", false)};
    scene.controller->PrepareNextPlanet(0);
    EXPECT_EQ(scene.controller->nextPlanet(), nullptr);
    // With nothing prepared, the call returns null and leaves no current planet behind.
    EXPECT_EQ(scene.controller->CallCurrentPlanet(), nullptr);
    EXPECT_EQ(scene.controller->currentPlanet, nullptr);
    // The list has one entry, so index 5 is past its end; -1 below covers the other side.
    scene.controller->PrepareNextPlanet(5);
    EXPECT_EQ(scene.controller->nextPlanet(), nullptr);
    EXPECT_EQ(scene.controller->GetNextPlanet(-1).second, nullptr);
}

TEST(PlanetController, AddStagePlanetListAppendsTenAtATime) {
    ControllerScene scene;
    scene.driver.Step();
    scene.controller->SetStagePlanetList(3);
    const auto first = scene.controller->stagePlanetList;
    scene.controller->AddStagePlanetList(9);
    ASSERT_EQ(scene.controller->stagePlanetList.size(), 20u);
    // Appending must leave the first ten entries and their order alone, as indices into the list
    // may already be in use.
    EXPECT_TRUE(std::equal(first.begin(), first.end(), scene.controller->stagePlanetList.begin()));
    // Setting replaces the whole list, so its length falls from 20 back to 10.
    scene.controller->SetStagePlanetList(1);
    EXPECT_EQ(scene.controller->stagePlanetList.size(), 10u);
}

TEST(StagePlanet, LogFormIsTabTerminatedFields) {
    // The tab also follows the last field, and the boss mark is written with a capital letter.
    EXPECT_EQ(StagePlanet("11007", 300, "Planet07", false).ToString(), "11007\t300\tPlanet07\tFalse\t");
    EXPECT_EQ(StagePlanet("11030", 900, "Planet30", true).ToString(), "11030\t900\tPlanet30\tTrue\t");
}

}  // namespace
}  // namespace ob

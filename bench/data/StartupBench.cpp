// The start-up cost of the data layer: every shipped table and every save file, as the loading
// scene creates DataController, LocalizeController and QuestController. A first start (empty
// data folder: defaults written) and a later start (files read back) are measured apart, and
// the table reads alone show how much of it is parsing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/DataController.h"
#include "data/TableLoader.h"
#include "frame/LocalizeController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Resources.h"
#include "progression/QuestController.h"

namespace ob {
namespace {

namespace fs = std::filesystem;

// $OB_ASSETS, else the source tree's assets above the executable (the shipped tables).
fs::path AssetRoot() {
    if (const char* env = std::getenv("OB_ASSETS")) return env;
    std::error_code ec;
    for (fs::path p = fs::read_symlink("/proc/self/exe", ec).parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::exists(p / "assets/ArtKeys.csv")) return p / "assets";
        if (p == p.root_path()) break;
    }
    return "assets";
}

struct World {
    fs::path dataDir;
    std::unique_ptr<Engine> engine;
    explicit World(const fs::path& dir) : dataDir(dir) {
        Resources::SetRoot(AssetRoot());
        engine = std::make_unique<Engine>();
        engine->app().persistentDataPath = dataDir;
    }
    void CreateServices() {
        DataController::Create();
        LocalizeController::Create()->ReadLocalizeData();
        QuestController::Create();
    }
};

fs::path FreshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("ob-startup-bench-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

void BM_FirstStart(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Error);
    const fs::path dir = FreshDir("first");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir);
        fs::create_directories(dir);
        World world(dir);
        state.ResumeTiming();
        world.CreateServices();
        benchmark::DoNotOptimize(DataController::Instance()->PlanetCount());
        state.PauseTiming();
        world.engine.reset();
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond);

void BM_LaterStart(benchmark::State& state) {
    Log::SetMinimumLevel(LogLevel::Error);
    const fs::path dir = FreshDir("later");
    {
        World world(dir);
        world.CreateServices();
        // A player some weeks in: owned items, claims and counters in the files.
        auto* dc = DataController::Instance();
        for (const auto* item : dc->AllPlanetDecoItems()) dc->planetDecoStateData.AddOwnItem(item->number);
        for (const auto* c : dc->AllCharacterDatas()) dc->playerData.openedCharacterHash.insert(c->number);
        for (const auto* p : dc->AllPlanetData()) dc->playerData.collectedPlanetHash.insert(p->number);
        dc->SavePlayerData();
        dc->SavePlanetDecoStateData();
        auto* qc = QuestController::Instance();
        for (const auto& [number, quest] : qc->questDictionary) qc->AddClearQuest(number);
    }
    for (auto _ : state) {
        state.PauseTiming();
        World world(dir);
        state.ResumeTiming();
        world.CreateServices();
        benchmark::DoNotOptimize(QuestController::Instance()->clearQuestData().questClearDictionary.size());
        state.PauseTiming();
        world.engine.reset();
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_LaterStart)->Unit(benchmark::kMillisecond);

void BM_ReadAllTables(benchmark::State& state) {
    Resources::SetRoot(AssetRoot());
    const char* tables[] = {"PlanetDecoItemData", "PlanetDecosetData", "PlanetData",
                            "CharacterData",      "PatternLevelData",  "LottoData",
                            "ShopData",           "LocaleData",        "QuestData"};
    size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const char* t : tables) rows += TableLoader::Read(t).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ReadAllTables)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ob

BENCHMARK_MAIN();

// Cost of the save files and the table reader: one save of each file (encode, write, sync,
// rename), one load of each, and the cell splitter against the regular expression it replaces.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <regex>
#include <string>

#include "data/BinaryStream.h"
#include "data/CSVSplitter.h"
#include "data/CSVStream.h"
#include "data/ClearQuestData.h"
#include "data/DailyRecordData.h"
#include "data/OptionData.h"
#include "data/PlanetDecoStateData.h"
#include "data/PlayerData.h"

namespace ob {
namespace {

// Measures saving, loading, encoding and decoding of the game's records, and compares two ways of
// splitting table lines into cells. Most record benchmarks pass a filled sample through the Save
// and Load templates, while OptionData goes through its own Save and LoadOrCreate. They share one
// folder named after the process id, so parallel runs do not touch each other's files. The table
// benchmarks work on one text that LargeTable builds on first use.
std::filesystem::path BenchDir() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("ob-formats-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

// A player well into the game.
PlayerData Player() {
    PlayerData p;
    p.currentStageNumber = 57;
    p.gold = 123456;
    p.token = 42;
    for (int i = 0; i < 30; ++i) p.openedCharacterHash.insert(std::to_string(12101 + i));
    for (int i = 0; i < 40; ++i) p.collectedPlanetHash.insert(std::to_string(31001 + i));
    p.nickName = "Stardust";
    p.recordData->earnGold = 987654;
    return p;
}
PlanetDecoStateData Deco() {
    PlanetDecoStateData d;
    std::vector<std::string> owned;
    for (int i = 0; i < 60; ++i) owned.push_back(std::to_string(20101 + i));
    // The six ids of the first list are also in the second, which runs from 20101 to 20160.
    d.SetLists({"20101", "20102", "20103", "20104", "20105", "20106"}, owned);
    return d;
}
ClearQuestData Quests() {
    ClearQuestData c;
    for (int i = 0; i < 100; ++i) c.AddClear(std::to_string(17001 + i));
    return c;
}

template <class T>
void Save(benchmark::State& state, const T& record, const char* name) {
    // The record is built before the loop and reused, so its construction is not timed.
    // DoNotOptimize keeps the compiler from dropping a result nobody reads.
    for (auto _ : state) benchmark::DoNotOptimize(BinaryStream::Save(record, BenchDir(), name));
    // Encoded once more after the timed loop, to show the size beside the time.
    state.SetLabel(std::to_string(BinaryStream::Encode(record).size()) + " bytes");
}
template <class T>
void Load(benchmark::State& state, const T& record, const char* name) {
    // Writes the file first, so the loads find it even when the save benchmarks are filtered out.
    BinaryStream::Save(record, BenchDir(), name);
    for (auto _ : state) benchmark::DoNotOptimize(BinaryStream::Load<T>(BenchDir(), name));
}

void BM_SavePlayerData(benchmark::State& s) { Save(s, Player(), "PlayerData"); }
void BM_SavePlanetDeco(benchmark::State& s) { Save(s, Deco(), "PlanetDeco"); }
void BM_SaveQuestData(benchmark::State& s) { Save(s, Quests(), "QuestData"); }
void BM_SaveDailyData(benchmark::State& s) { Save(s, DailyRecordData(), "DailyData"); }
void BM_SaveOption(benchmark::State& s) {
    const OptionData o;
    for (auto _ : s) benchmark::DoNotOptimize(o.Save(BenchDir()));
}
void BM_LoadPlayerData(benchmark::State& s) { Load(s, Player(), "PlayerData"); }
void BM_LoadPlanetDeco(benchmark::State& s) { Load(s, Deco(), "PlanetDeco"); }
void BM_LoadQuestData(benchmark::State& s) { Load(s, Quests(), "QuestData"); }
void BM_LoadDailyData(benchmark::State& s) { Load(s, DailyRecordData(), "DailyData"); }
void BM_LoadOption(benchmark::State& s) {
    // Leaves a file for LoadOrCreate to read, so the loop measures loading and not the creation of
    // defaults.
    OptionData().Save(BenchDir());
    for (auto _ : s) benchmark::DoNotOptimize(OptionData::LoadOrCreate(BenchDir(), 10));
}
void BM_EncodePlayerData(benchmark::State& s) {
    const PlayerData p = Player();
    for (auto _ : s) benchmark::DoNotOptimize(BinaryStream::Encode(p));
}
void BM_DecodePlayerData(benchmark::State& s) {
    const std::string bytes = BinaryStream::Encode(Player());
    for (auto _ : s) benchmark::DoNotOptimize(BinaryStream::Decode<PlayerData>(bytes));
}

// A text table like the localized texts: numbers, Korean and English cells, some quoted with commas.
const std::string& LargeTable() {
    // Built once and handed out by reference, which lets the split benchmarks keep views into it.
    static const std::string text = [] {
        // A fixed seed gives the same table, and so comparable timings, on each run.
        std::mt19937 rng(3);
        std::string t = "Number,Kor,Eng,Note";
        for (int i = 0; i < 5000; ++i) {
            // The line break comes before the row, so the text has 5001 lines and does not end in
            // an empty one.
            t += "\r\n" + std::to_string(13000 + i) + ",\xEC\x98\xA4\xEB\xB9\x97 " + std::to_string(i) + ",";
            // About a quarter of the rows get a quoted cell with a comma inside, which a plain
            // split at commas would cut in two.
            t += (rng() % 4 == 0) ? "\"Break, then fly to planet " + std::to_string(i) + "\""
                                  : "Orbit text " + std::to_string(i);
            t += ",|X| gold";
        }
        return t;
    }();
    return text;
}

void BM_SplitCellsDirect(benchmark::State& s) {
    const auto lines = CSVSplitter::SplitLines(LargeTable());
    std::vector<std::string_view> cells;
    for (auto _ : s)
        for (std::string_view line : lines) {
            CSVSplitter::SplitCells(line, cells);
            benchmark::DoNotOptimize(cells.data());
        }
    s.SetItemsProcessed(static_cast<int64_t>(s.iterations() * lines.size()));
}
void BM_SplitCellsRegex(benchmark::State& s) {
    const auto views = CSVSplitter::SplitLines(LargeTable());
    // Copied into strings before timing, since std::sregex_token_iterator works on string
    // iterators.
    std::vector<std::string> lines(views.begin(), views.end());
    // Matches a comma only when an even number of quotes follows it. In a,"b, c",d the comma after
    // b has one quote after it and does not split.
    const std::regex re(R"re(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))re");
    std::vector<std::string> cells;
    for (auto _ : s)
        for (const std::string& line : lines) {
            cells.clear();
            // -1 asks for the text between the matches, which is the cells. Each is copied into a
            // string of its own, unlike the views of the direct splitter.
            std::sregex_token_iterator it(line.begin(), line.end(), re, -1), end;
            for (; it != end; ++it) cells.push_back(*it);
            benchmark::DoNotOptimize(cells.data());
        }
    s.SetItemsProcessed(static_cast<int64_t>(s.iterations() * lines.size()));
}
void BM_ReadLargeTable(benchmark::State& s) {
    for (auto _ : s) benchmark::DoNotOptimize(CSVStream::ParseResourceText(LargeTable()));
    s.SetBytesProcessed(static_cast<int64_t>(s.iterations() * LargeTable().size()));
}

BENCHMARK(BM_SavePlayerData);
BENCHMARK(BM_SavePlanetDeco);
BENCHMARK(BM_SaveQuestData);
BENCHMARK(BM_SaveDailyData);
BENCHMARK(BM_SaveOption);
BENCHMARK(BM_LoadPlayerData);
BENCHMARK(BM_LoadPlanetDeco);
BENCHMARK(BM_LoadQuestData);
BENCHMARK(BM_LoadDailyData);
BENCHMARK(BM_LoadOption);
BENCHMARK(BM_EncodePlayerData);
BENCHMARK(BM_DecodePlayerData);
BENCHMARK(BM_SplitCellsDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitCellsRegex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLargeTable)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ob

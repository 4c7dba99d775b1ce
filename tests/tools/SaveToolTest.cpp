// orbit-save against folders the game itself wrote: what it shows, what a set changes at the
// next start, and that refused input leaves every file as it was.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "data/DataController.h"
#include "e2e/E2EScenes.h"
#include "orbit-save/SaveTool.h"
#include "platform/io/AtomicFile.h"
#include "platform/io/Resources.h"
#include "platform/ui/Text.h"
#include "progression/QuestController.h"

namespace ob::test {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A folder of its own, and the generated tables for the checks against them.
struct TempDir {
    // The asset root is process-wide and is not put back by the destructor, so it stays set for
    // the tests that follow.
    TempDir() { Resources::SetRoot(BuildDir() / "assets"); }
    fs::path path = MakeTempDir("ob-test-savetool");
    // Passing an error_code keeps a failed removal from throwing out of a destructor, which would
    // end the whole test program.
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A file that cannot be opened comes back as an empty string, not as an error. A missing dump
// therefore shows up later, when json::parse throws on the empty text.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every file of the folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Directory order is unspecified, so the map sorts by file name and two snapshots compare
    // equal exactly when names and bytes agree. An added or removed file shows up as well as a
    // changed one.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename().string()] = Slurp(entry.path());
    return files;
}

// The result is the raw status of std::system, not a plain exit code on POSIX, so callers compare
// it with 0 and nothing else.
int Shell(const std::string& command) { return std::system(command.c_str()); }

// Both programs are started from the build tree, so they have to be built before these tests run.
fs::path Game() { return BuildDir() / "src/app/orbit-breaker"; }
fs::path Tool() { return BuildDir() / "tools/orbit-save/orbit-save"; }

// The game run as a player's device would run it: one perfect game, state dumped on exit.
TEST(SaveTool, ShowOfAFolderTheGameWroteMatchesTheGamesDump) {
    TempDir dir;
    // Dump, shown output and log lie beside the data folder, not in it, so they do not mix with
    // the saves the tool reads.
    const fs::path dump = dir.path / "dump.json";
    const fs::path shown = dir.path / "shown.json";
    const fs::path data = dir.path / "data";
    // Everything below depends on this run, hence ASSERT. Both output streams go to the log, which
    // is printed when the run fails.
    ASSERT_EQ(Shell(Game().string() + " --headless --ads none --seed 7 --autoplay perfect --games 2 --nickname Saver1" +
                    " --data-dir " + data.string() + " --dump-state " + dump.string() + " > " +
                    (dir.path / "game.log").string() + " 2>&1"),
              0)
        << Slurp(dir.path / "game.log");
    // Standard error is not redirected here, so the captured file holds just standard output and
    // must parse as JSON on its own.
    ASSERT_EQ(Shell(Tool().string() + " show " + data.string() + " > " + shown.string()), 0);
    const json d = json::parse(Slurp(dump));
    const json s = json::parse(Slurp(shown));

    // Save and dump name some values differently (token and tokens, maximumScore and bestScore),
    // so these pairs are written out. The record and daily fields share their names and can be
    // looped over.
    const json& p = s["PlayerData"];
    EXPECT_EQ(p["nickName"], d["nickname"]);
    EXPECT_EQ(p["currentStageNumber"], d["stage"]);
    EXPECT_EQ(p["gold"], d["gold"]);
    EXPECT_EQ(p["token"], d["tokens"]);
    EXPECT_EQ(p["collectedPlanetHash"], d["collectedPlanets"]);
    EXPECT_EQ(p["recordData"]["maximumScore"], d["bestScore"]);
    // The dump drives both loops: a field that appears in the tool's output alone is not compared.
    for (const auto& [name, value] : d["record"].items()) EXPECT_EQ(p["recordData"][name], value) << name;
    for (const auto& [name, value] : d["daily"].items()) EXPECT_EQ(s["DailyData"][name], value) << name;
    // Two games were played and paid: the comparison is not one of defaults.
    EXPECT_GT(p["gold"].get<int>(), 0);
    EXPECT_EQ(d["games"].size(), 2u);
    // A save file that does not exist is shown as null, so an object here means that the file was
    // written and could be read.
    EXPECT_TRUE(s["PlanetDeco"].is_object());
    EXPECT_TRUE(s["Option"].is_object());
    EXPECT_FALSE(s.contains("unreadable"));
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the test that needs the GameFlow
// fixture gets a suite name of its own.
class SaveToolGame : public GameFlow {};

TEST_F(SaveToolGame, SetThenAGameStartShowsTheNewValues) {
    TempDir dir;
    // A folder the game wrote first (a started game with a player), then edited while it is closed.
    Reset(dir.path);
    BootToHome();
    d.reset();
    // The name gold exists in two files: without a prefix it means PlayerData (4321), with the
    // prefix DailyData (55). All changes are judged together: 12103 may become the current
    // character because the same call opens it.
    const auto written = savetool::Set(dir.path, {{"gold", "4321"},
                                                  {"token", "17"},
                                                  {"currentStageNumber", "6"},
                                                  {"nickName", "Edited22"},
                                                  {"openedCharacterHash", "12101,12103"},
                                                  {"currentCharacterNumber", "12103"},
                                                  {"collectedPlanetHash", "11001,11003"},
                                                  {"_ownItemDataList", "15010,15011,15020"},
                                                  {"_itemDataList", "15011,15010"},
                                                  {"viewAds", "3"},
                                                  {"DailyData.gold", "55"},
                                                  {"recordData.maximumScore", "9000"},
                                                  {"language", "23"}});
    // Each touched file is listed once, however many assignments it got. recordData.maximumScore
    // comes after the daily fields in the call but still belongs to PlayerData.
    EXPECT_EQ(written, (std::vector<std::string>{"PlayerData", "PlanetDeco", "DailyData", "Option"}));
    // A temp file left beside PlayerData would mean that the write stopped before the new content
    // took the save's place.
    EXPECT_FALSE(fs::exists(AtomicFile::TempPathFor(dir.path / "PlayerData")));

    Reset(dir.path);
    BootLoadingScene();
    ASSERT_TRUE(WaitForGameScene());
    // Taken after the second start, so the checks read what the game loaded from disk and not what
    // was in memory before the edit.
    DataController* data = DataController::Instance();
    const PlayerData& p = data->playerData;
    EXPECT_EQ(p.gold, 4321);
    EXPECT_EQ(p.token, 17);
    EXPECT_EQ(p.currentStageNumber, 6);
    EXPECT_EQ(p.nickName, "Edited22");
    EXPECT_TRUE(data->IsOpenedCharacter("12103"));
    EXPECT_FALSE(data->IsOpenedCharacter("12102"));
    EXPECT_EQ(data->GetCurrentCharacterNumber(), "12103");
    EXPECT_TRUE(data->IsCollectedPlanet("11003"));
    EXPECT_EQ(data->MaximumScore(), 9000);
    EXPECT_EQ(data->Language(), 23);
    // Placed in location order, as the game keeps them.
    EXPECT_EQ(data->planetDecoStateData.ItemDataList(), (std::vector<std::string>{"15010", "15011"}));
    // 15020 was listed as owned but not as placed, so it must count as owned while staying out of
    // the placed list above.
    EXPECT_TRUE(data->planetDecoStateData.IsOwnItem("15020"));
    // Today's counters survive the start's day check.
    EXPECT_EQ(QuestController::Instance()->DailyRecordData().viewAds, 3);
    EXPECT_EQ(QuestController::Instance()->DailyRecordData().gold, 55);
    // dir is a local and is destroyed before the fixture's members, so the game is closed here
    // while its folder still exists.
    d.reset();
}

TEST(SaveTool, SetWorksOnAFreshFolderFromTheGamesDefaults) {
    TempDir dir;
    // The folder is empty, so the fields that are not set must be filled from defaults: stage 1
    // and the one opened character 12101.
    savetool::Set(dir.path, {{"gold", "100"}});
    const auto s = savetool::Show(dir.path);
    EXPECT_EQ(s["PlayerData"]["gold"], 100);
    EXPECT_EQ(s["PlayerData"]["currentStageNumber"], 1);
    EXPECT_EQ(s["PlayerData"]["openedCharacterHash"], json::array({"12101"}));
    // Nothing in the call belongs to DailyData, so no such file is made and it is shown as null.
    EXPECT_TRUE(s["DailyData"].is_null());
}

TEST(SaveTool, RefusedInputChangesNothing) {
    TempDir dir;
    // One field for each of PlayerData, PlanetDeco, DailyData and Option, so all four files exist
    // and a partial write to one of them would show.
    savetool::Set(dir.path,
                  {{"gold", "10"}, {"_ownItemDataList", "15010,15011"}, {"viewAds", "1"}, {"sfxVolume", "50"}});
    const auto before = Snapshot(dir.path);
    struct Case {
        std::vector<savetool::Assignment> changes;
        std::string says;
    };
    // Some cases depend on the values set above: 15012 is refused because just 15010 and 15011 are
    // owned. The first and last cases pair a valid change with a bad one, so a tool that wrote as
    // it went would be caught.
    const Case cases[] = {
        {{{"gold", "20"}, {"goldd", "5"}}, "unknown field \"goldd\""},
        {{{"gold", "-1"}}, "out of range"},
        {{{"gold", "12x"}}, "not a whole number"},
        {{{"gold", "99999999999"}}, "out of range"},
        {{{"currentStageNumber", "0"}}, "out of range"},
        {{{"nickName", "bad name"}}, "nickname rule"},
        {{{"openedCharacterHash", "12101,99999"}}, "\"99999\" is not a number of the CharacterData table"},
        {{{"openedCharacterHash", "12101,12101"}}, "listed twice"},
        {{{"openedCharacterHash", "12102"}}, "not among the owned characters"},
        {{{"collectedPlanetHash", "11001,,11002"}}, "empty entry"},
        {{{"_itemDataList", "15012"}}, "placed but not owned"},
        {{{"_ownItemDataList", "15010,15020"}, {"_itemDataList", "15010,15020"}}, "both go at location 0"},
        {{{"sfxVolume", "101"}}, "out of range"},
        {{{"vibration", "maybe"}}, "not true or false"},
        {{{"token", "1"}, {"token", "2"}}, "given twice"},
        {{{"viewAds", "4"}, {"Nope.gold", "1"}}, "unknown field"},
    };
    for (const Case& c : cases) {
        // The message matters as well as the type, so this is a try block and not EXPECT_THROW. An
        // exception of another type escapes and fails the test.
        try {
            savetool::Set(dir.path, c.changes);
            ADD_FAILURE() << c.says << ": accepted";
        } catch (const savetool::SaveToolError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
        // Compared after each case, so a failure names the input that got through.
        EXPECT_EQ(Snapshot(dir.path), before) << c.says;
    }
    EXPECT_THROW(savetool::ParseAssignment("gold"), savetool::SaveToolError);
    // The command line says so and leaves the files alone too.
    EXPECT_NE(Shell(Tool().string() + " set " + dir.path.string() + " gold=5 token=-3 2>/dev/null"), 0);
    EXPECT_EQ(Snapshot(dir.path), before);
}

TEST(SaveTool, AnUnreadableSaveIsShownAsSuchAndNeverOverwritten) {
    TempDir dir;
    { std::ofstream(dir.path / "PlayerData", std::ios::binary) << "not an object file"; }
    const auto before = Snapshot(dir.path);
    const auto s = savetool::Show(dir.path);
    // A missing file is null too; the entry under "unreadable" is what tells a damaged save from
    // an absent one.
    EXPECT_TRUE(s["PlayerData"].is_null());
    EXPECT_TRUE(s["unreadable"].contains("PlayerData"));
    // In an empty folder Set starts from defaults. Doing that here would replace the player's
    // damaged save, so it must refuse.
    EXPECT_THROW(savetool::Set(dir.path, {{"gold", "5"}}), savetool::SaveToolError);
    EXPECT_EQ(Snapshot(dir.path), before);
    // Files it does not need are still settable.
    savetool::Set(dir.path, {{"bgmVolume", "30"}});
    EXPECT_EQ(savetool::Show(dir.path)["Option"]["bgmVolume"], 30);
    EXPECT_EQ(Slurp(dir.path / "PlayerData"), "not an object file");
    // An empty folder is accepted, but one that does not exist is an error.
    EXPECT_THROW(savetool::Show(dir.path / "missing"), savetool::SaveToolError);
}

}  // namespace
}  // namespace ob::test

// The data controller over small fixture tables: first start, records, look-ups and the table
// defects that stop its creation.
#include "data/DataController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/GoldDisplay.h"
#include "data/TableError.h"
#include "platform/core/Log.h"
#include "progression/QuestController.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

namespace fs = std::filesystem;

// Runs the real data controller on fixture tables inside a test driver, which supplies the asset
// folder, a data folder and the frame loop. Creating the controller reads the tables and then
// loads or writes the player's files, so a driver has to exist first. Later saves wait for the end
// of a frame, which is why tests that look at files call Step around the action. The defect tests
// build a temporary asset root with one table spoilt and expect creation to stop with a TableError
// and leave no controller behind.
fs::path Fixtures() { return test::SourceDir() / "tests/data/fixtures/tables"; }

std::string ReadAll(const fs::path& p) {
    // Binary mode keeps line ends as stored, which the exact comparisons rely on. A file that
    // cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Collects log lines for as long as it is in scope, so it has to be declared before the call whose
// output is wanted.
struct LogCapture {
    std::vector<std::string> lines;
    int id;
    // The sink holds a pointer to this object, so the capture must stay where it was built. The
    // list is declared before the id and therefore already exists when the sink is added.
    LogCapture() : id(Log::AddSink([this](const LogLine& l) { lines.emplace_back(l.text); })) {}
    // Without this the log would go on calling into a destroyed object.
    ~LogCapture() { Log::RemoveSink(id); }
    // Matches whole lines; a text that is only part of a line does not count.
    bool Has(const std::string& text) const {
        for (const auto& l : lines)
            if (l == text) return true;
        return false;
    }
};

test::TestDriver::Options GoodTables() {
    test::TestDriver::Options o;
    o.assets = Fixtures() / "good";
    return o;
}

// The order of the members matters: they are initialised as declared, so the driver is running
// before Create is called. Each test gets a fresh pair.
struct DataControllerFixture : ::testing::Test {
    test::TestDriver d{GoodTables()};
    DataController* dc = DataController::Create();
    fs::path File(const char* name) const { return d.dataDir() / name; }
};

TEST_F(DataControllerFixture, FirstStartWritesDefaultsToAnEmptyFolder) {
    EXPECT_EQ(dc->gameObject()->name, "DataController");
    // No frame has been stepped yet, so Create itself must have written these files.
    for (const char* name : {"Option.csv", "PlanetDeco", "PlayerData"}) EXPECT_TRUE(fs::exists(File(name))) << name;
    // Compares the whole file, so the order of the keys and the final line break count too.
    EXPECT_EQ(ReadAll(File("Option.csv")), "Key,Value\nBGM,100\nSFX,100\nVibration,true\nLanguage,10\n");
    EXPECT_EQ(dc->BGMVolume(), 100);
    EXPECT_TRUE(dc->Vibration());
    EXPECT_EQ(dc->StageNumber(), 1);
    EXPECT_EQ(dc->playerData.gold, 0);
    EXPECT_TRUE(dc->IsOpenedCharacter("12101"));
    EXPECT_EQ(dc->GetCurrentCharacterNumber(), "12101");
    EXPECT_TRUE(dc->planetDecoStateData.OwnItemDataList().empty());
    EXPECT_EQ(dc->dataPath(), d.dataDir());
    QuestController::Create();  // the start-up's next services complete the set of files
    for (const char* name : {"Option.csv", "PlanetDeco", "PlayerData", "QuestData", "DailyData"})
        EXPECT_TRUE(fs::exists(File(name))) << name;
}

// Two drivers use one data folder in turn. The inner scopes end the first before the second
// starts, so whatever the second controller knows has come from disk.
TEST(DataControllerStart, KoreanDeviceStartsInKoreanAndProgressSurvivesARestart) {
    const fs::path folder = test::MakeTempDir("ob-dc");
    {
        auto o = GoodTables();
        o.dataDir = folder;
        test::TestDriver d(o);
        // Has to be set before Create, because the start language is chosen there.
        d.engine().app().systemLanguage = "Korean";
        DataController* dc = DataController::Create();
        EXPECT_EQ(dc->Language(), 23);
        dc->GetGold(1234);
        dc->AddOpenedCharacterList("12102");
        dc->SetBGMVolume(40);
        // Options are saved by this explicit call. The gold and the opened character get none, and
        // no frame is stepped, so they have to be on disk by the time this driver is gone.
        dc->SaveOptionData();
    }
    {
        auto o = GoodTables();
        o.dataDir = folder;
        test::TestDriver d(o);
        DataController* dc = DataController::Create();
        EXPECT_EQ(dc->playerData.gold, 1234);
        EXPECT_TRUE(dc->IsOpenedCharacter("12102"));
        EXPECT_EQ(dc->BGMVolume(), 40);
        // This driver is given no system language, so 23 can only be the saved choice.
        EXPECT_EQ(dc->Language(), 23);
        EXPECT_TRUE(dc->newItemList.empty()) << "new marks are not saved";
    }
    // Removed only after both drivers have gone out of scope.
    fs::remove_all(folder);
}

// Each case reports one value, then checks the counter and whether PlayerData was written again.
// The file is deleted first, so finding it afterwards proves a new save.
TEST_F(DataControllerFixture, RecordTypesChangeTheirCounterAndSaveAsTold) {
    struct Case {
        RecordDataType type;
        int value;
        bool autoSave;
        int PlayerRecordData::*field;
        bool savesFile;
    };
    // Planet breaks and fails save even with autoSave off; the other rows save exactly when told
    // to.
    const Case cases[] = {
        {RecordDataType::UseGold, 30, false, &PlayerRecordData::useGold, false},
        {RecordDataType::EarnToken, 4, true, &PlayerRecordData::earnToken, true},
        {RecordDataType::UseToken, 5, false, &PlayerRecordData::useToken, false},
        {RecordDataType::PlanetBreak, 1, false, &PlayerRecordData::breakCount, true},
        {RecordDataType::PlanetFail, 2, false, &PlayerRecordData::failCount, true},
        {RecordDataType::PlayCount, 1, false, &PlayerRecordData::playCount, false},
        {RecordDataType::GachaCount, 1, true, &PlayerRecordData::lottoCount, true},
        {RecordDataType::MaxCombo, 3, false, &PlayerRecordData::maxComboCount, false},
    };
    for (const Case& c : cases) {
        // Also flushes a save left over from creation or from the case before, which could
        // otherwise bring the file back after its removal.
        d.Step();  // saves are written at the end of the frame
        fs::remove(File("PlayerData"));
        // One controller serves all the cases, so the check is on the difference and not on an
        // absolute count.
        const int before = (*dc->playerData.recordData).*c.field;
        dc->RecordPlayerData(c.type, c.value, c.autoSave);
        d.Step();
        EXPECT_EQ((*dc->playerData.recordData).*c.field, before + c.value) << static_cast<int>(c.type);
        EXPECT_EQ(fs::exists(File("PlayerData")), c.savesFile) << static_cast<int>(c.type);
    }
}

TEST_F(DataControllerFixture, EarnedGoldAlsoCountsForTheDayWithoutSavingThePlayer) {
    // The daily counters listen to the data controller from their creation on (the start-up
    // makes both); their first save is removed so the one after the gold is seen.
    QuestController::Create();
    d.Step();  // saves are written at the end of the frame
    fs::remove(File("DailyData"));
    fs::remove(File("PlayerData"));
    // One report with saving off feeds two records: 100 goes to the player's earnGold and 100 to
    // the day's gold, while only DailyData returns to disk.
    dc->RecordPlayerData(RecordDataType::EarnGold, 100, false);
    d.Step();
    EXPECT_EQ(dc->playerData.recordData->earnGold, 100);
    EXPECT_EQ(QuestController::Instance()->DailyRecordData().gold, 100);
    EXPECT_TRUE(fs::exists(File("DailyData"))) << "the daily counter saves its own file";
    EXPECT_FALSE(fs::exists(File("PlayerData")));
}

TEST_F(DataControllerFixture, MaximumScoreIsReplacedNotCompared) {
    dc->RecordPlayerData(RecordDataType::MaximumScore, 50);
    // The lower score comes second: a comparison would keep 50, replacing gives 10.
    dc->RecordPlayerData(RecordDataType::MaximumScore, 10);
    EXPECT_EQ(dc->MaximumScore(), 10);
}

TEST_F(DataControllerFixture, GoldAndTokens) {
    dc->GetGold(300);
    // Spending is not clamped at zero: 300 less 500 leaves -200, and with that balance even a
    // price of 0 is too much.
    dc->UseGold(500);
    EXPECT_EQ(dc->playerData.gold, -200) << "callers check IsEnoughGold first";
    EXPECT_FALSE(dc->IsEnoughGold(0));
    dc->GetToken(5, false);
    // The limit is inclusive: 5 tokens pay for 5 but not for 6.
    EXPECT_TRUE(dc->IsEnoughToken(5));
    EXPECT_FALSE(dc->IsEnoughToken(6));
    dc->UseToken(5);
    EXPECT_EQ(dc->playerData.token, 0);
    EXPECT_EQ(dc->playerData.recordData->earnGold, 0) << "GetGold does not record earned gold";
}

// Stands in for a panel that shows gold. It is a component so that it can be destroyed with its
// game object, and it counts refreshes instead of drawing anything.
class GoldLabel : public Component, public GoldDisplay {
public:
    int refreshed = 0;
    void ResetPlayerGold() override { ++refreshed; }
};

TEST_F(DataControllerFixture, GoldChangesRefreshRegisteredPanelsAndSkipGoneOnes) {
    auto* shop = GameObject::Create("Shop")->AddComponent<GoldLabel>();
    auto* draw = GameObject::Create("Draw")->AddComponent<GoldLabel>();
    // Panels register by plain assignment to these two members.
    dc->shopPanel = shop;
    dc->characterDrawPanel = draw;
    dc->GetGold(10);
    dc->UseGold(5, false);
    dc->GetToken(1);  // tokens are not shown by these panels
    // One refresh for GetGold and one for UseGold, whose second argument does not suppress it; the
    // token adds none.
    EXPECT_EQ(shop->refreshed, 2);
    EXPECT_EQ(draw->refreshed, 2);
    GameObject::Destroy(draw->gameObject());
    // Lets the destruction finish before the next gold change. From here on the pointer draw must
    // not be used, so only the shop's count is read.
    d.Step();
    dc->GetGold(1);  // the draw panel is gone: no call into freed memory
    EXPECT_EQ(shop->refreshed, 3);
}

TEST_F(DataControllerFixture, StageAndNewItems) {
    LogCapture log;
    dc->AddPlayerStageNumber();
    EXPECT_EQ(dc->StageNumber(), 2);
    EXPECT_TRUE(log.Has("STAGE ADD : 1->2"));
    // 15010 is listed twice to show that a removal takes out one entry, the first, and keeps the
    // order of the rest.
    dc->newItemList = {"15010", "12102", "15010"};
    dc->RemoveNewList("15010");
    EXPECT_EQ(dc->newItemList, (std::vector<std::string>{"12102", "15010"}));
    // A number that is not listed is ignored, and the second 15010 still counts as new.
    dc->RemoveNewList("99999");
    EXPECT_TRUE(dc->IsNewItem("15010"));
    EXPECT_FALSE(dc->IsNewItem("11001"));
    dc->ChangeCurrentCharacter("12102");
    EXPECT_EQ(dc->GetCurrentCharacterNumber(), "12102");
    EXPECT_FALSE(dc->IsCollectedPlanet("11001"));
    dc->playerData.collectedPlanetHash.insert("11001");
    EXPECT_TRUE(dc->IsCollectedPlanet("11001"));
}

TEST_F(DataControllerFixture, CharactersListOnlyAvailableOnes) {
    std::vector<std::string> listed;
    for (const CharacterData* c : dc->AllCharacterDatas()) listed.push_back(c->number);
    EXPECT_EQ(listed, (std::vector<std::string>{"12101", "12102"}));
    EXPECT_EQ(dc->CharacterCount(), 2);
    // The list leaves out 12109, but a look-up by number still finds it. An unknown number gives
    // null here, whereas the planet look-up throws.
    ASSERT_NE(dc->GetCharacterDataForKey("12109"), nullptr);
    EXPECT_EQ(dc->GetCharacterDataForKey("12109")->key, "Bear");
    EXPECT_EQ(dc->GetCharacterDataForKey("00000"), nullptr);
}

TEST_F(DataControllerFixture, PlanetsAreHandedOutAsCopies) {
    PlanetData copy = dc->GetPlanetDataFromNumber("11002");
    // Changes the copy only; the table entry checked next must still say false.
    copy.isBoss = true;
    EXPECT_FALSE(dc->AllPlanetData()[1]->isBoss);
    EXPECT_EQ(copy.tier, 0);
    EXPECT_EQ(copy.index, -1);
    EXPECT_EQ(dc->PlanetCount(), 3);
    EXPECT_THROW(dc->GetPlanetDataFromNumber("19999"), std::out_of_range);
}

TEST_F(DataControllerFixture, PatternLevelsByStage) {
    struct Case {
        int stage;
        const char* row;
    };
    // The stages sit on the edges of the rows: 1 and 5 share the first, 6 opens the second and 11
    // is already in the third. 500 shows that the last row goes on serving far higher stages.
    for (const Case c : {Case{1, "16001"}, Case{5, "16001"}, Case{6, "16002"}, Case{11, "16003"}, Case{500, "16003"}}) {
        const PatternLevelData* level = dc->GetCurrentLevel(c.stage);
        ASSERT_NE(level, nullptr) << c.stage;
        EXPECT_EQ(level->number, c.row) << c.stage;
        EXPECT_EQ(dc->GetPatternCountList(c.stage), &level->patternList) << "the stored list itself";
    }
    LogCapture log;
    // Stage 0 lies before the first row: both look-ups return null instead of throwing, and the
    // failure is logged.
    EXPECT_EQ(dc->GetCurrentLevel(0), nullptr);
    EXPECT_EQ(dc->GetPatternCountList(0), nullptr);
    EXPECT_TRUE(log.Has("ERROR!!! : 0"));
}

TEST_F(DataControllerFixture, DecorationLookUps) {
    // Reduces items to their numbers, so one comparison checks both membership and order.
    auto numbers = [](const std::vector<const PlanetDecoItemData*>& list) {
        std::vector<std::string> out;
        for (auto* i : list) out.push_back(i->number);
        return out;
    };
    // -1 returns eight of the ten items; the two it leaves out, 15016 and 15026, are those of
    // location 6.
    const auto slotted = numbers(dc->GetPlanetDecoItemList(-1));
    EXPECT_EQ(slotted,
              (std::vector<std::string>{"15010", "15011", "15012", "15013", "15014", "15015", "15020", "15000"}));
    EXPECT_EQ(numbers(dc->GetPlanetDecoItemList(6)), (std::vector<std::string>{"15016", "15026"}));
    // 15000 comes back for location 3 as well as for -1, so an item can appear in more than one
    // list.
    EXPECT_EQ(numbers(dc->GetPlanetDecoItemList(3)), (std::vector<std::string>{"15013", "15000"}));
    EXPECT_EQ(numbers(dc->GetSetItemDatas(2)), (std::vector<std::string>{"15020", "15026"}));
    EXPECT_EQ(numbers(dc->GetSetEffectItemDatas(1)), (std::vector<std::string>{"15016"}));
    EXPECT_EQ(dc->AllPlanetDecoItems().size(), 10u);
    // Set effects are looked up by set, not by item number: set 2 gives 15027, which is not among
    // the ten items above. A set without an effect throws.
    EXPECT_EQ(dc->GetDecoSetEffect(2).number, "15027");
    EXPECT_FLOAT_EQ(dc->GetDecoSetEffect(1).buffValue, 1.0f);
    EXPECT_THROW(dc->GetDecoSetEffect(3), std::out_of_range);
    PlanetDecoItemData item = dc->GetPlanetDecoItemDataForNumber("15010");
    // The item is a copy too, so a second look-up must still give location 0.
    item.location = 5;
    EXPECT_EQ(dc->GetPlanetDecoItemDataForNumber("15010").location, 0);
    EXPECT_THROW(dc->GetPlanetDecoItemDataForNumber("1"), std::out_of_range);
}

TEST_F(DataControllerFixture, ShopAndDrawLists) {
    const auto deco = dc->DecoItemList();
    // An ASSERT ends the test here if the size is wrong, so the indexing below stays in range.
    ASSERT_EQ(deco.size(), 2u);
    EXPECT_EQ(deco[0]->number, "18101");
    EXPECT_EQ(deco[1]->reward, 0) << "lenient reward";
    const auto lotto = dc->LottoDataList();
    ASSERT_EQ(lotto.size(), 3u);
    EXPECT_EQ(lotto[2]->type, 'G');
}

TEST_F(DataControllerFixture, UnreadablePlayerFileGivesDefaultsThatReplaceIt) {
    dc->GetGold(999);
    GameObject::Destroy(dc->gameObject());
    // Lets the old controller go and writes any save still due. A later write would replace the
    // damaged text before the new controller could read it.
    d.Step();
    { std::ofstream(File("PlayerData"), std::ios::binary | std::ios::trunc) << "not a save file"; }
    DataController* again = DataController::Create();
    EXPECT_NE(again, nullptr);
    EXPECT_EQ(again->playerData.gold, 0);
    // Again no frame is stepped: creation itself puts the defaults in place of the damaged file.
    EXPECT_NE(ReadAll(File("PlayerData")), "not a save file");
}

// ---- table defects: each stops the creation and names table, row key and column ----

struct Defect {
    const char* file;   // in fixtures/tables/defects
    const char* table;  // replaced table
    // Empty where the error has no row key, as for a blank line or a missing table; "(header)"
    // where the header row itself is wrong.
    const char* key;
    const char* column;
};

// Copies the complete good set and then changes a single table, so that an error can come only
// from that one. The key and column are not used here, and the caller deletes the folder.
fs::path RootWith(const Defect& defect) {
    const fs::path root = test::MakeTempDir("ob-tables");
    fs::copy(Fixtures() / "good", root, fs::copy_options::recursive);
    if (defect.file[0]) {
        fs::copy_file(Fixtures() / "defects" / defect.file, root / "Datas" / (std::string(defect.table) + ".csv"),
                      fs::copy_options::overwrite_existing);
    } else {
        fs::remove(root / "Datas" / (std::string(defect.table) + ".csv"));
    }
    return root;
}

TEST(DataControllerDefects, EveryKindOfDefectNamesTableKeyAndColumn) {
    // A missing column is reported at a data row, 11001, while a repeated one is reported at the
    // header.
    const Defect defects[] = {
        {"PlanetData_missing_column.csv", "PlanetData", "11001", "Mass"},
        {"CharacterData_bad_number.csv", "CharacterData", "12102", "Appearance"},
        {"LottoData_repeated_key.csv", "LottoData", "17002", "Number"},
        {"ShopData_blank_line.csv", "ShopData", "", "Name"},
        {"PlanetDecoItemData_trailing_line_break.csv", "PlanetDecoItemData", "", "Buff"},
        {"PlanetDecoItemData_repeated_column.csv", "PlanetDecoItemData", "(header)", "Location"},
        {"PlanetDecosetData_bad_decimal.csv", "PlanetDecosetData", "15017", "Buffvalue"},
        {"PatternLevelData_empty_pattern.csv", "PatternLevelData", "16002", "Pattern"},
        {"", "ShopData", "", ""},  // the table is missing
    };
    for (const Defect& defect : defects) {
        SCOPED_TRACE(std::string(defect.table) + " / " + defect.file);
        const fs::path root = RootWith(defect);
        test::TestDriver::Options o;
        o.assets = root;
        // A new driver for each case, so no controller or player file carries over from the one
        // before.
        test::TestDriver d(o);
        try {
            DataController::Create();
            // Reached only if Create returns. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "creation went on";
        } catch (const TableError& e) {
            EXPECT_EQ(e.table(), defect.table);
            EXPECT_EQ(e.key(), defect.key);
            EXPECT_EQ(e.column(), defect.column);
            const std::string what = e.what();
            EXPECT_NE(what.find(defect.table), std::string::npos) << what;
            // For the missing table the column is empty, and an empty text is found at position 0,
            // so this check passes there.
            EXPECT_NE(what.find(defect.column), std::string::npos) << what;
        }
        // A failed creation must not leave a half-built instance registered.
        EXPECT_FALSE(DataController::Exists());
        EXPECT_FALSE(fs::exists(d.dataDir() / "PlayerData")) << "nothing after the failing table runs";
        fs::remove_all(root);
    }
}

TEST(DataControllerDefects, ACorrectedTableLetsTheNextCreationSucceed) {
    // Only the file and table matter to RootWith, so the expected key and column stay empty.
    const fs::path root = RootWith({"CharacterData_bad_number.csv", "CharacterData", "", ""});
    test::TestDriver::Options o;
    o.assets = root;
    test::TestDriver d(o);
    EXPECT_THROW(DataController::Create(), TableError);
    fs::copy_file(Fixtures() / "good/Datas/CharacterData.csv", root / "Datas/CharacterData.csv",
                  fs::copy_options::overwrite_existing);
    // Same driver and same folder: the failed attempt must not block a second one once the table
    // is repaired.
    DataController* dc = DataController::Create();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->CharacterCount(), 2);
    fs::remove_all(root);
}

}  // namespace
}  // namespace ob

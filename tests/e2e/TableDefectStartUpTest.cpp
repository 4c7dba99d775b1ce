// A damaged or empty shipped table stops the start-up on the notice panel, which names the table,
// the row and the column, before any save file is written; empty tables the game can do without
// start as usual.
#include "e2e/E2EScenes.h"

#include <fstream>

#include "platform/ui/Text.h"
#include "progression/QuestController.h"
#include "scenes/LoadingScene.h"

namespace ob::test {
namespace {

namespace fs = std::filesystem;

// The generated asset folder with its own copy of the tables (pictures and sounds linked).
struct AssetsWith {
    // Set up before the constructor body runs, so the folder exists when the links are made in it.
    fs::path root = MakeTempDir("ob-test-assets");
    AssetsWith() {
        const fs::path baked = BuildDir() / "assets";
        for (const auto& entry : fs::directory_iterator(baked))
            if (entry.path().filename() != "Datas")
                fs::create_directory_symlink(entry.path(), root / entry.path().filename());
        // The tables are real copies because Replace writes to them; through a link it would
        // overwrite the built assets that other tests use.
        fs::copy(baked / "Datas", root / "Datas", fs::copy_options::recursive);
    }
    // Removing the tree deletes the links themselves and not the folders they point to. The error
    // code form is used because an exception leaving a destructor would end the process.
    ~AssetsWith() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Overwrites the whole table with exactly these bytes; an empty text leaves a file of zero
    // length. The stream is closed at the end of the statement, so the text is on disk before a
    // boot reads it.
    void Replace(const std::string& table, const std::string& text) const {
        std::ofstream(root / "Datas" / (table + ".csv"), std::ios::binary | std::ios::trunc) << text;
    }
    // Keeps the first line and drops the rest, which leaves a table with columns but no rows. The
    // input is closed before Replace truncates the same file.
    void HeaderOnly(const std::string& table) const {
        std::ifstream in(root / "Datas" / (table + ".csv"));
        std::string header;
        std::getline(in, header);
        in.close();
        Replace(table, header);
    }
};

bool GameSceneActiveIn(TestDriver& d) {
    Scene* s = d.engine().GetActiveScene();
    return s && s->buildIndex() == static_cast<int>(SceneIndex::GameScene) && GameScene::Instance();
}

// Each Boot replaces the driver with a new one on the given assets, and TearDown drops it even
// when an ASSERT has left the test early.
class StartUpTables : public ::testing::Test {
protected:
    std::unique_ptr<TestDriver> d;
    void TearDown() override { d.reset(); }

    // Boots the loading scene on `assets`; the loading controller afterwards.
    LoadingScene* Boot(const AssetsWith& assets, const std::string& locale = "en_US.UTF-8") {
        TestDriver::Options o = GameOptions();
        o.assets = assets.root;
        o.backend.locale = locale;
        d = std::make_unique<TestDriver>(o);
        // EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns one. Callers check the returned pointer instead.
        EXPECT_TRUE(d->LoadScene(static_cast<int>(SceneIndex::LoadingScene)));
        d->Step(30);
        GameObject* controller = d->Find("LoadingController");
        return controller ? controller->GetComponent<LoadingScene>() : nullptr;
    }
    // The files of the data folder but the analytics event log, which is no save.
    std::vector<std::string> DataFiles() const {
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(d->dataDir()))
            if (e.path().filename() != "Analytics") files.push_back(e.path().filename().string());
        return files;
    }
    // A missing object, an inactive one and one without a Text all give an empty string, so a
    // non-empty result means the text's object is active.
    std::string Shown(const char* path) const {
        GameObject* o = d->Find(path);
        Text* t = o && o->activeInHierarchy() ? o->GetComponent<Text>() : nullptr;
        return t ? t->text : std::string();
    }
    void Shot(const std::string& name) {
        if (const char* dir = std::getenv("OB_E2E_SHOTS")) d->Screenshot(fs::path(dir) / (name + ".png"));
    }
};

TEST_F(StartUpTables, ARepeatedTextKeyStopsOnTheNoticePanelBeforeAnySave) {
    // The table, row and column part of the message is expected to read the same under both
    // locales.
    for (const char* locale : {"en_US.UTF-8", "ko_KR.UTF-8"}) {
        AssetsWith assets;
        std::ifstream in(assets.root / "Datas/LocaleData.csv");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // The leading line break keeps the new row separate even if the file does not end with
        // one. The row repeats the key 13013, which is the row the notice must name.
        assets.Replace("LocaleData", text + "\n13013,again,again");
        LoadingScene* loading = Boot(assets, locale);
        ASSERT_NE(loading, nullptr);
        EXPECT_NE(loading->startupError().find("LocaleData"), std::string::npos) << loading->startupError();
        const std::string message = Shown("Canvas/NoticePanel/Message");
        EXPECT_NE(message.find("Table \"LocaleData\", row \"13013\", column \"Number\""), std::string::npos) << message;
        EXPECT_EQ(Shown("Canvas/LoadingText"), "") << "no raw label code under the panel";
        EXPECT_FALSE(d->Find("Canvas/LoadingBar")->activeInHierarchy());
        EXPECT_EQ(DataFiles(), std::vector<std::string>{}) << "no save file written";
        // Gives the start-up time to go on by mistake: the game scene must still not be active
        // after 60 more steps.
        d->Step(60);
        EXPECT_FALSE(GameSceneActiveIn(*d));
        Shot(std::string("startup-table-defect-") + (locale[0] == 'k' ? "ko" : "en"));
        // The driver is dropped while its asset folder still exists, as the folder is removed at
        // the end of this turn.
        d.reset();
    }
}

TEST_F(StartUpTables, EveryTableDefectStopsBeforeAnySave) {
    const std::pair<const char*, const char*> defects[] = {
        {"QuestData", "Number,Cycle\n1,D\n"},  // a missing column
        {"PlanetData", "Number,Image\n"},      // and no rows
        {"CharacterData", ""},                 // no lines at all
    };
    for (const auto& [table, text] : defects) {
        AssetsWith assets;
        assets.Replace(table, text);
        LoadingScene* loading = Boot(assets);
        ASSERT_NE(loading, nullptr);
        // The quotes around the name are part of the search, so a longer table name that merely
        // contains this one does not match.
        EXPECT_NE(Shown("Canvas/NoticePanel/Message").find(std::string("Table \"") + table + "\""), std::string::npos)
            << table << ": " << Shown("Canvas/NoticePanel/Message");
        EXPECT_EQ(DataFiles(), std::vector<std::string>{}) << table;
        d.reset();
    }
}

TEST_F(StartUpTables, TablesThatCannotBeEmptyAreRefusedByName) {
    for (const char* table : {"CharacterData", "PlanetData", "PatternLevelData", "LottoData", "LocaleData"}) {
        // A fresh copy for each turn, so one table at a time is empty and the error can only be
        // about that one.
        AssetsWith assets;
        assets.HeaderOnly(table);
        LoadingScene* loading = Boot(assets);
        ASSERT_NE(loading, nullptr);
        // There is no row to name, so its place stays empty: Table "LottoData", row "": no rows.
        EXPECT_EQ(loading->startupError(), std::string("Table \"") + table + "\", row \"\": no rows");
        // This holds for LocaleData too, so the notice has to show its reason even when the text
        // table itself has no rows.
        EXPECT_NE(Shown("Canvas/NoticePanel/Message").find("no rows"), std::string::npos) << table;
        EXPECT_EQ(DataFiles(), std::vector<std::string>{}) << table;
        d.reset();
    }
}

TEST_F(StartUpTables, EmptyTablesTheGameCanDoWithoutStartAsUsual) {
    AssetsWith assets;
    for (const char* table : {"QuestData", "ShopData", "PlanetDecoItemData", "PlanetDecosetData"})
        assets.HeaderOnly(table);
    // All four tables are emptied in the same copy, so this one boot covers them together.
    LoadingScene* loading = Boot(assets);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->startupError(), "");
    EXPECT_TRUE(QuestController::Exists());
    // The quest controller is still created and simply holds no quests.
    EXPECT_TRUE(QuestController::Instance()->questDictionary.empty());
    // The start-up's network check answers on a worker thread: wait for it, not for a number of frames.
    EXPECT_TRUE(d->StepUntil(
        [&] {
            GameObject* nickname = d->Find("Canvas/NicknamePanel");
            return nickname && nickname->activeInHierarchy();
        },
        900))
        << "the start-up goes on to the nickname";
    EXPECT_FALSE(d->Find("Canvas/NoticePanel")->activeInHierarchy());
}

}  // namespace
}  // namespace ob::test

// Text look-up by code and language over a small fixture "LocaleData".
#include "frame/LocalizeController.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "data/DataController.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

namespace fs = std::filesystem;

// Returns the folder above "good", because the defect test also needs its "defects" neighbour.
fs::path Fixtures() { return test::SourceDir() / "tests/data/fixtures/tables"; }

struct LocalizeFixture : ::testing::Test {
    static test::TestDriver::Options Opts() {
        test::TestDriver::Options o;
        o.assets = Fixtures() / "good";
        return o;
    }
    test::TestDriver d{Opts()};
    LocalizeController* lc = LocalizeController::Create();
};

TEST_F(LocalizeFixture, CodesShowThemselvesUntilTheTableIsRead) {
    EXPECT_FALSE(lc->IsRead());
    // Create alone does not read the table, so the look-up has no entry and hands the code back.
    EXPECT_EQ(lc->GetText("13116", 23), "13116");
    d.Step();  // Start reads the table before the first frame
    EXPECT_TRUE(lc->IsRead());
    EXPECT_EQ(lc->GetText("13116", 23), "토큰 |X|개");
}

TEST_F(LocalizeFixture, LanguageRule) {
    lc->ReadLocalizeData();
    struct Case {
        const char* code;
        int language;
        const char* text;
    };
    // Language 23 picks the Korean text; the other numbers tried here, 10, 30 and 0, all pick the
    // English one. A known code with an empty text gives "", while an unknown code gives itself.
    const Case cases[] = {
        {"13116", 23, "토큰 |X|개"},
        {"13116", 10, "|X| Tokens"},
        {"13116", 30, "|X| Tokens"},
        {"13116", 0, "|X| Tokens"},
        {"21101", 23, "냥이"},
        {"21101", 10, "Kitty"},
        {"90001", 10, ""},  // empty English stays empty, no Korean fallback
        {"90002", 23, ""},
        {"90002", 10, "Korean missing"},
        {"77777", 23, "77777"},  // unknown codes show as themselves
        {"", 23, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(lc->GetText(c.code, c.language), c.text) << c.code << " / " << c.language;
}

TEST_F(LocalizeFixture, CurrentLanguageComesFromTheOptions) {
    lc->ReadLocalizeData();
    DataController* dc = DataController::Create();
    dc->SetLanguage(23);
    // Without a language argument the look-up asks for the current one on each call, so the switch
    // to 10 below works without reading the table again.
    EXPECT_EQ(lc->GetText("21101"), "냥이");
    dc->SetLanguage(10);
    EXPECT_EQ(lc->GetText("21101"), "Kitty");
    EXPECT_EQ(lc->GetText(""), "");
}

TEST(LocalizeControllerDefects, RepeatedCodeStopsTheRead) {
    const fs::path root = test::MakeTempDir("ob-locale");
    // The good tables are copied to a temporary folder so that one file can be replaced by its
    // defective version without touching the shared fixtures. That file already exists in the
    // copy, hence overwrite_existing.
    fs::copy(Fixtures() / "good", root, fs::copy_options::recursive);
    fs::copy_file(Fixtures() / "defects/LocaleData_repeated_key.csv", root / "Datas/LocaleData.csv",
                  fs::copy_options::overwrite_existing);
    test::TestDriver::Options o;
    o.assets = root;
    test::TestDriver d(o);
    LocalizeController* lc = LocalizeController::Create();
    try {
        // Called directly, the read throws. The same read run by Start in the step below does not
        // throw out of the frame but stores the error in LoadError.
        lc->ReadLocalizeData();
        ADD_FAILURE() << "read went on";
    } catch (const TableError& e) {
        EXPECT_EQ(e.table(), "LocaleData");
        EXPECT_EQ(e.key(), "13116");
        EXPECT_EQ(e.column(), "Number");
    }
    EXPECT_FALSE(lc->IsRead());
    d.Step();  // the read in Start keeps the defect for the start-up to show
    ASSERT_TRUE(lc->LoadError().has_value());
    EXPECT_EQ(lc->LoadError()->key(), "13116");
    // Rows read before the repeated one are not served either: after a failed read the code still
    // shows itself.
    EXPECT_EQ(lc->GetText("13116", 23), "13116");
    fs::remove_all(root);
}

}  // namespace
}  // namespace ob

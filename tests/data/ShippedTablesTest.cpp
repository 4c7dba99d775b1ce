// The shipped tables of assets/Datas: they load without a defect and hold together (texts for
// every code, picture keys from the art list, whole decoration sets, gap-free pattern levels).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "data/DataController.h"
#include "frame/LocalizeController.h"
#include "progression/QuestController.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

namespace fs = std::filesystem;

// Loads the shipped tables through the game's own controllers and checks that references between
// them resolve. The Shipped fixture points a TestDriver at the source assets and creates the
// controllers before each test; the tests then walk the rows and follow their text codes, picture
// keys and set numbers. ArtKeys reads the art list afresh and returns the keys of one kind. If
// that list cannot be opened the result is empty, so the look-ups fail instead of passing
// unnoticed.
std::set<std::string> ArtKeys(const std::string& kind) {
    std::set<std::string> keys;
    std::ifstream in(test::SourceDir() / "assets/ArtKeys.csv");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        // Only the first two cells count. A line without a second cell leaves k empty and so
        // matches none of the kinds asked for here.
        std::istringstream cells(line);
        std::string key, k;
        std::getline(cells, key, ',');
        std::getline(cells, k, ',');
        if (k == kind) keys.insert(key);
    }
    return keys;
}

struct Shipped : ::testing::Test {
    // Static because it runs while the fixture is still being constructed, in the initialiser of
    // d.
    static test::TestDriver::Options Opts() {
        test::TestDriver::Options o;
        o.assets = test::SourceDir() / "assets";
        return o;
    }
    // Members are constructed before SetUp runs, so the driver and its asset folder are in place
    // when the controllers are created.
    test::TestDriver d{Opts()};
    DataController* dc = nullptr;
    LocalizeController* lc = nullptr;
    QuestController* qc = nullptr;
    void SetUp() override {
        // A fatal failure in SetUp keeps Google Test from running the test body, so the tests can
        // use the three pointers without checking them.
        ASSERT_NO_THROW(dc = DataController::Create());
        ASSERT_NO_THROW(lc = LocalizeController::Create());
        // Creating the controller is not enough: the texts are read here, before any test calls
        // GetText.
        ASSERT_NO_THROW(lc->ReadLocalizeData());
        ASSERT_NO_THROW(qc = QuestController::Create());
    }
    void ExpectBothTexts(const std::string& code, const std::string& where) {
        // GetText returns the code itself when it has no text for it, so a missing entry shows up
        // as text equal to the code and not as an empty string.
        const std::string kor = lc->GetText(code, 23), eng = lc->GetText(code, 10);
        // ("???", the locked-item name, is the one code whose text is the code itself.)
        if (code != "???") {
            // Both languages must equal the code before it counts as missing; a match in one
            // language alone is let through.
            EXPECT_FALSE(kor == code && eng == code) << where << ": code " << code << " is not in LocaleData";
        }
        EXPECT_FALSE(kor.empty()) << where << ": no Korean text for " << code;
        EXPECT_FALSE(eng.empty()) << where << ": no English text for " << code;
    }
};

TEST_F(Shipped, EveryCodeHasKoreanAndEnglish) {
    for (const char* code : {"13096", "13111", "13112", "13116", "13119", "13121", "13122", "???"})
        ExpectBothTexts(code, "fixed code");
    for (const auto* c : dc->AllCharacterDatas()) ExpectBothTexts(c->localizeCode, "character " + c->number);
    // Looked up by key so that it is checked whether or not AllCharacterDatas lists it; the next
    // test expects this character to be marked as not available.
    ExpectBothTexts(dc->GetCharacterDataForKey("12109")->localizeCode, "character 12109");
    for (const auto* p : dc->AllPlanetData()) ExpectBothTexts(p->localizeCode, "planet " + p->number);
    for (const auto* i : dc->AllPlanetDecoItems()) {
        ExpectBothTexts(i->localizeCode, "decoration " + i->number);
        ExpectBothTexts(i->buffLocalizeCode, "decoration buff " + i->number);
        EXPECT_NE(lc->GetText(i->buffLocalizeCode, 10).find("|X|"), std::string::npos) << i->number;
    }
    for (int set = 1; set <= 4; ++set) ExpectBothTexts(dc->GetDecoSetEffect(set).buffLocalizeCode, "set bonus");
    for (const auto* s : dc->DecoItemList()) ExpectBothTexts(s->localizeCode, "shop " + s->number);
    for (const auto& [number, q] : qc->questDictionary) {
        ExpectBothTexts(q.localizeCode, "quest " + number);
        // Titles carry the goal between two bars.
        for (int language : {10, 23}) {
            const std::string title = lc->GetText(q.localizeCode, language);
            // Exactly two bars make one pair. With one or three it would be unclear where the goal
            // starts and ends.
            EXPECT_EQ(std::count(title.begin(), title.end(), '|'), 2) << number << ": " << title;
        }
    }
    // These fixed texts need the |X| mark in both languages, while the decoration buffs above are
    // checked for it in English only.
    for (const char* code : {"13096", "13111", "13112", "13116"})
        for (int language : {10, 23}) EXPECT_NE(lc->GetText(code, language).find("|X|"), std::string::npos) << code;
}

TEST_F(Shipped, CharactersAndPlanetsUseTheArtKeys) {
    const auto characters = ArtKeys("character"), planets = ArtKeys("planet"), effects = ArtKeys("bosseffect");
    EXPECT_GE(dc->CharacterCount(), 8);
    const CharacterData* start = dc->GetCharacterDataForKey("12101");
    // Fatal because the next lines dereference the pointer.
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->key, "Cat");
    EXPECT_TRUE(start->avaliable);
    const CharacterData* bear = dc->GetCharacterDataForKey("12109");
    ASSERT_NE(bear, nullptr);
    EXPECT_FALSE(bear->avaliable);
    for (const auto* c : dc->AllCharacterDatas()) {
        EXPECT_TRUE(characters.count(c->key)) << c->key;
        EXPECT_GT(c->appearance, 0) << c->number;
    }
    EXPECT_GE(dc->PlanetCount(), 30);
    std::map<std::string, int> perDiameter;
    std::set<int> indexes;
    for (const auto* p : dc->AllPlanetData()) {
        EXPECT_TRUE(planets.count(p->spriteKey)) << p->spriteKey;
        EXPECT_TRUE(effects.count(p->bossEffectKey)) << p->bossEffectKey;
        ++perDiameter[p->diameter];
        EXPECT_GT(p->appearance, 0) << p->number;
        EXPECT_GE(p->tier, 1) << p->number;
        // insert reports false in second when the index is already there, so this catches a repeat
        // at the row that causes it.
        EXPECT_TRUE(indexes.insert(p->index).second) << "catalogue index repeated: " << p->index;
        for (const std::string* text : {&p->mass, &p->rotating, &p->distance, &p->size})
            EXPECT_FALSE(text->empty()) << p->number;
    }
    // Has to come before the next line: indexing the map with a missing diameter would add it with
    // a count of 0 and change the size.
    EXPECT_EQ(perDiameter.size(), 3u);
    for (const char* diameter : {"300", "600", "900"}) EXPECT_GE(perDiameter[diameter], 10) << diameter;
}

TEST_F(Shipped, DecorationSetsAreWholeAndUseTheArtKeys) {
    const auto keys = ArtKeys("deco");
    for (const auto* i : dc->AllPlanetDecoItems()) EXPECT_TRUE(keys.count(i->key)) << i->key;
    for (int set = 1; set <= 4; ++set) {
        std::set<int> locations;
        int pieces = 0;
        for (const auto* i : dc->GetSetItemDatas(set)) {
            // Location 6 is kept apart from the six places of a set: its item is counted on its
            // own and skips the location and probability checks.
            if (i->location == 6) {
                ++pieces;
                continue;
            }
            EXPECT_TRUE(locations.insert(i->location).second) << "set " << set << " location " << i->location;
            EXPECT_GT(i->probability, 0) << i->number;
        }
        // Together with the insert check above this means exactly one item for each location from
        // 0 to 5.
        EXPECT_EQ(locations, (std::set<int>{0, 1, 2, 3, 4, 5})) << "set " << set;
        EXPECT_EQ(pieces, 1) << "set " << set;
        EXPECT_EQ(dc->GetSetEffectItemDatas(set).size(), 1u);
        EXPECT_EQ(dc->GetDecoSetEffect(set).setNumber, std::to_string(set));
        // One gold package per set; the shop reads the set from the row number's last digit.
        int packages = 0;
        // A row number ending in 3 belongs to set 3. stoi throws on a number that is not numeric,
        // which fails the test as well.
        for (const auto* s : dc->DecoItemList())
            if (std::stoi(s->number) % 10 == set) {
                ++packages;
                EXPECT_GT(s->goldPrice, 0);
            }
        EXPECT_EQ(packages, 1) << "set " << set;
    }
    std::set<int> freeLocations;
    // Items of no set may share a location, so only coverage is required here: every place needs
    // at least one free item.
    for (const auto* i : dc->GetSetItemDatas(0)) freeLocations.insert(i->location);
    EXPECT_EQ(freeLocations, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(Shipped, PatternLevelsCoverEveryStageFromOne) {
    // next is the first stage the coming row must start at, and open turns true once a row without
    // an upper end has been seen.
    int next = 1;
    bool open = false;
    int previousLast = 0;
    // Runs through all stages first, so the loops below can dereference every level.
    for (int stage = 1; stage <= 2000; ++stage) ASSERT_NE(dc->GetCurrentLevel(stage), nullptr) << stage;
    std::vector<const PatternLevelData*> rows;
    for (int stage = 1; stage <= 2000; ++stage) {
        const PatternLevelData* level = dc->GetCurrentLevel(stage);
        // Rows are recovered from the look-ups: neighbouring stages with the same pointer belong
        // to one range. A row that starts after stage 2000 would not be seen.
        if (rows.empty() || rows.back() != level) rows.push_back(level);
    }
    for (const auto* row : rows) {
        EXPECT_FALSE(open) << "a row after the open one";
        // If a row ends at stage 5, next is 6: a following min of 7 would leave a gap, and 5 would
        // overlap.
        EXPECT_EQ(row->min, next) << row->number << ": gap or overlap";
        // Fatal because the checks after the loop take the first and last entry of a pattern list.
        ASSERT_EQ(row->patternList.size(), 10u) << row->number;
        int sum = 0;
        for (int count : row->patternList) sum += count;
        // The sum of the ten counts serves as the measure of difficulty; equal sums in
        // neighbouring rows are allowed.
        EXPECT_GE(sum, previousLast) << row->number << ": difficulty should not fall";
        previousLast = sum;
        // A max of -1 means no upper end. next is then left alone, since no row may follow.
        if (row->max == -1) open = true;
        else next = row->max + 1;
    }
    EXPECT_TRUE(open) << "the last range must be open";
    EXPECT_EQ(rows.front()->min, 1);
    EXPECT_LE(rows.front()->patternList.front(), 5) << "a new player can clear the first stage";
    EXPECT_GE(rows.back()->patternList.back(), 40) << "late stages get hard";
}

TEST_F(Shipped, DrawAndQuestTablesSuitTheirPanels) {
    int tokenRows = 0;
    std::set<int> amounts;
    for (const auto* l : dc->LottoDataList()) {
        if (l->type == 'T') {
            ++tokenRows;
            // Rows and distinct amounts are counted separately, because six token rows could all
            // carry the same prize.
            amounts.insert(l->value);
        }
        EXPECT_GT(l->appearance, 0);
    }
    EXPECT_GE(tokenRows, 6) << "the character draw needs six token rows";
    EXPECT_GE(amounts.size(), 5u) << "token prizes of several sizes";

    std::set<std::string> dailyTargets;
    for (const auto* q : qc->GetQuestList()) {
        dailyTargets.insert(q->target);
        EXPECT_NE(q->rewardType, ItemType::Character) << q->number;
    }
    // Comparing sets ignores how many quests share a target: each of the nine must occur at least
    // once, and no other may.
    EXPECT_EQ(dailyTargets,
              (std::set<std::string>{"Quest", "Perfect", "Score", "Ad", "Break", "Play", "Money", "Success", "Fail"}));
    const auto chains = qc->GetAchieveList();
    std::set<std::string> achieveTargets;
    for (const auto& [target, tiers] : chains) {
        achieveTargets.insert(target);
        EXPECT_GE(tiers.size(), 3u) << target;
        // Each tier must ask for strictly more than the one before, so counts of 10 and 10 would
        // fail. Starting at 1 leaves an empty or single-tier chain without a comparison.
        for (size_t i = 1; i < tiers.size(); ++i) EXPECT_GT(tiers[i]->count, tiers[i - 1]->count) << target;
    }
    EXPECT_EQ(achieveTargets, (std::set<std::string>{"Perfect", "Score", "Planet", "Break", "Play", "Money", "Lotto"}));
}

}  // namespace
}  // namespace ob

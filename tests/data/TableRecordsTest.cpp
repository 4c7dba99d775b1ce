// Typed table records: their conversions, defaults and the defects that fail a row.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/CharacterData.h"
#include "data/DecoSetEffectData.h"
#include "data/LocalizeData.h"
#include "data/LottoData.h"
#include "data/PatternLevelData.h"
#include "data/PlanetData.h"
#include "data/PlanetDecoItemData.h"
#include "data/ShopItemData.h"

namespace ob {
namespace {

using Row = std::map<std::string, std::string>;

// A complete planet row with good cells. Each call builds a new map, so a test can spoil or erase
// one cell without touching another test's row. The keys must match the column names the record
// looks up, "Probablity" included, because an absent column fails the row.
Row PlanetRow() {
    return {{"Number", "11001"},
            {"Image", "Planet01"},
            {"BossEffect", "BossEffect01"},
            {"LocalizeCode", "22101"},
            {"Appearance", "12"},
            {"Probablity", "0.5"},
            {"Diameter", "300"},
            {"Mass", "1 kg"},
            {"Rotating", "9 h"},
            {"Distance", "1 AU"},
            {"Size", "4000 km"},
            {"Tier", "2"},
            {"Index", "7"}};
}

// The matching good row for a decoration item. The tests start from it and change one cell at a
// time, so a difference in the record can be traced to that cell.
Row DecoRow() {
    return {{"Number", "15010"},  {"Buff", "Timeup"},        {"Buffvalue", "0.25"},        {"Location", "0"},
            {"Setnumber", "1"},   {"Price", "1000"},         {"Layoutlevel", "3"},         {"Probablity", "10"},
            {"Image", "Deco1_0"}, {"LocalizeCode", "23101"}, {"Bufflocalizecode", "24004"}};
}

// Runs the build and turns its outcome into text that can be compared: the column named by the
// TableError, or "(no error)" when nothing was thrown. A row that is wrongly accepted therefore
// shows up as a readable mismatch. An exception of another type is not caught here and fails the
// test.
std::string FailingColumn(const std::function<void()>& build) {
    try {
        build();
    } catch (const TableError& e) {
        return e.column();
    }
    return "(no error)";
}

TEST(CharacterData, AvailableOnlyWhenExactlyOne) {
    struct Case {
        const char* cell;
        bool available;
    };
    // The cell is matched as text, not as a number or a boolean word: "01" has the value one and
    // still gives false. Unknown text is no defect in this column, so none of these rows throws.
    for (const Case c : {Case{"1", true}, Case{"0", false}, Case{"true", false}, Case{"01", false}, Case{"", false}}) {
        const CharacterData d(Row{{"Number", "12102"},
                                  {"LocalizeCode", "21102"},
                                  {"Appearance", "30"},
                                  {"Image", "Dog"},
                                  {"Available", c.cell}});
        EXPECT_EQ(d.avaliable, c.available) << c.cell;
    }
}

// A record built without a row already names a character, yet it is not marked available, and its
// appearance is 0.
TEST(CharacterData, DefaultIsTheStartingCat) {
    const CharacterData d;
    EXPECT_EQ(d.number, "12101");
    EXPECT_EQ(d.key, "Cat");
    EXPECT_EQ(d.appearance, 0);
    EXPECT_FALSE(d.avaliable);
}

TEST(PlanetData, TierAndIndexMayBeEmptyButNotWrong) {
    Row row = PlanetRow();
    // An empty cell counts as "not given" in these two columns: Tier falls back to 0 and Index to
    // -1, so an empty Index can be told from an index of 0.
    row["Tier"] = "";
    row["Index"] = "";
    const PlanetData d(row);
    EXPECT_EQ(d.tier, 0);
    EXPECT_EQ(d.index, -1);
    EXPECT_FALSE(d.isBoss);
    EXPECT_FLOAT_EQ(d.probability, 0.5f);

    // Each pass spoils a fresh good row in one place, so the reported column can only be the
    // spoiled one. Tier and Index are in the list because they forgive an empty cell but not text
    // such as "x1".
    for (const char* column : {"Tier", "Index", "Appearance", "Probablity"}) {
        Row bad = PlanetRow();
        bad[column] = "x1";
        EXPECT_EQ(FailingColumn([&] { PlanetData{bad}; }), column);
    }
    // Leaving a column out altogether is an error, even for a text column.
    Row missing = PlanetRow();
    missing.erase("BossEffect");
    EXPECT_EQ(FailingColumn([&] { PlanetData{missing}; }), "BossEffect");
}

TEST(PlanetData, CopiesAreIndependent) {
    const PlanetData table(PlanetRow());
    // The table's record is const and shared, so a flag such as isBoss is set on a deep copy. The
    // copy carries over the values read from the row, here the sprite key and the index.
    auto copy = PlanetData::DeepCopy(table);
    copy->isBoss = true;
    EXPECT_FALSE(table.isBoss);
    EXPECT_EQ(copy->spriteKey, "Planet01");
    EXPECT_EQ(copy->index, 7);
}

TEST(PatternLevelData, StageRanges) {
    struct Case {
        const char* min;
        const char* max;
        int stage;
        bool matches;
    };
    // Both ends belong to the range, and a Max of -1 means there is no upper end. So 10..-1 takes
    // 10, 11 and 1000 but not 9, while 1..5 takes 1 and 5 but neither 0 nor 6.
    const Case cases[] = {{"10", "-1", 10, true}, {"10", "-1", 11, true}, {"10", "-1", 1000, true},
                          {"10", "-1", 9, false}, {"1", "5", 1, true},    {"1", "5", 5, true},
                          {"1", "5", 0, false},   {"1", "5", 6, false}};
    for (const Case& c : cases) {
        const PatternLevelData d(Row{{"Number", "16001"}, {"Min", c.min}, {"Max", c.max}, {"Pattern", "4"}});
        EXPECT_EQ(d.IsMatchedStage(c.stage), c.matches) << c.min << ".." << c.max << " stage " << c.stage;
    }
}

TEST(PatternLevelData, PatternCell) {
    // Returns the whole record, so the same helper serves the good cells and, inside
    // FailingColumn, the bad ones.
    auto build = [](const char* cell) {
        return PatternLevelData(Row{{"Number", "16001"}, {"Min", "1"}, {"Max", "2"}, {"Pattern", cell}});
    };
    EXPECT_EQ(build("7").patternList, (std::vector<int32_t>{7}));
    EXPECT_EQ(build("4|5|6").patternList, (std::vector<int32_t>{4, 5, 6}));
    // The cell is split at '|' and each part must be a whole number. "4||5" has an empty part in
    // the middle and "4|" one at the end; both reject the row instead of being skipped.
    for (const char* bad : {"", "4||5", "4|", "4|x"}) EXPECT_EQ(FailingColumn([&] { build(bad); }), "Pattern") << bad;
    // An empty list is reachable only through the default constructor here, since a row with an
    // empty Pattern cell is refused.
    const PatternLevelData empty;
    EXPECT_TRUE(empty.patternList.empty());
    EXPECT_EQ(empty.min, 0);
}

TEST(LottoData, OnlyLowerCaseTypesAreKnown) {
    struct Case {
        const char* cell;
        char type;
    };
    // The comparison is case-sensitive, and an unknown word gives '\0' instead of an error. The
    // rest of the row is still read, which is why the value is 3 in every case.
    for (const Case c :
         {Case{"token", 'T'}, Case{"gold", 'G'}, Case{"Token", '\0'}, Case{"GOLD", '\0'}, Case{"", '\0'}}) {
        const LottoData d(Row{
            {"Number", "17001"}, {"Name", "Token1"}, {"Rewardtype", c.cell}, {"Reward", "3"}, {"Appearance", "40"}});
        EXPECT_EQ(d.type, c.type) << c.cell;
        EXPECT_EQ(d.value, 3);
    }
}

TEST(ShopItemData, LenientRewardAndTypes) {
    struct Case {
        const char* type;
        const char* reward;
        ItemType expectedType;
        int expectedReward;
    };
    // Unrecognised type words, "deco" in lower case among them, fall back to Character, and a
    // Reward that is not a number becomes 0. Neither one fails the row.
    const Case cases[] = {{"Gold", "200", ItemType::Gold, 200},
                          {"Deco", "3", ItemType::DecoItem, 3},
                          {"Token", "abc", ItemType::Character, 0},
                          {"deco", "", ItemType::Character, 0}};
    for (const Case& c : cases) {
        const ShopItemData d(Row{{"Number", "18101"},
                                 {"Name", "Deco1_Set"},
                                 {"Rewardtype", c.type},
                                 {"Reward", c.reward},
                                 {"LocalizeCode", "25101"},
                                 {"Gold", "12000"}});
        EXPECT_EQ(d.type, c.expectedType) << c.type;
        EXPECT_EQ(d.reward, c.expectedReward) << c.reward;
    }
    // The Gold column is strict where Reward is lenient: "lots" is reported as a defect. The other
    // cells are good, so Gold is the one that can be named.
    EXPECT_EQ(FailingColumn([] {
                  ShopItemData(Row{{"Number", "1"},
                                   {"Name", "n"},
                                   {"Rewardtype", "Gold"},
                                   {"Reward", "1"},
                                   {"LocalizeCode", "c"},
                                   {"Gold", "lots"}});
              }),
              "Gold");
}

TEST(PlanetDecoItemData, BuffTextsAndCopies) {
    struct Case {
        const char* cell;
        BuffType type;
    };
    // The four known words must match in case as well. "timeup" and "Speed" are unknown and fall
    // back to Gold without an error.
    for (const Case c :
         {Case{"Gold", BuffType::Gold}, Case{"Point", BuffType::Point}, Case{"Timedown", BuffType::Timedown},
          Case{"Timeup", BuffType::Timeup}, Case{"timeup", BuffType::Gold}, Case{"Speed", BuffType::Gold}}) {
        Row row = DecoRow();
        row["Buff"] = c.cell;
        EXPECT_EQ(PlanetDecoItemData(row).buffType, c.type) << c.cell;
    }
    const PlanetDecoItemData item(DecoRow());
    EXPECT_FLOAT_EQ(item.buffValue, 0.25f);
    EXPECT_EQ(item.ToString(), "number : 15010");
    // The copy gets another location and still counts as equal, so EqualData does not take
    // location into account. The original keeps its location of 0.
    PlanetDecoItemData copy(item);
    copy.location = 4;
    EXPECT_TRUE(copy.EqualData(item));
    EXPECT_EQ(item.location, 0);

    // "1,5" is neither a whole number nor a decimal with a point, so one bad text serves all these
    // numeric columns.
    for (const char* column : {"Buffvalue", "Location", "Setnumber", "Price", "Layoutlevel", "Probablity"}) {
        Row bad = DecoRow();
        bad[column] = "1,5";
        EXPECT_EQ(FailingColumn([&] { PlanetDecoItemData{bad}; }), column);
    }
}

TEST(DecimalCells, PointIsTheSeparator) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // The whole text must form one plain decimal number. A missing digit on one side of the point
    // is accepted, as in ".5" and "1.", and so is an exponent. "nan" and "0x10" are refused,
    // although the C library's strtof would take both.
    const Case cases[] = {{"0.5", true, 0.5f}, {"-1.25", true, -1.25f}, {"3", true, 3},     {".5", true, 0.5f},
                          {"1e2", true, 100},  {"0,5", false, 0},       {"", false, 0},     {"nan", false, 0},
                          {"0x10", false, 0},  {"1.", true, 1},         {"1.2.3", false, 0}};
    for (const Case& c : cases) {
        auto v = CellReader::ParseDecimal(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        // The value is looked at only when one was expected and one came back. A wrong refusal is
        // then reported by the check above instead of dereferencing an empty optional.
        if (c.ok && v) {
            EXPECT_FLOAT_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(IntegerCells, WholeNumbersOnly) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // The limit is that of a signed 32-bit integer: 2147483647 passes and one more is refused, not
    // wrapped round. A leading plus is fine, but a sign without digits is not, and "1.0" is
    // refused although its value is whole.
    const Case cases[] = {{"12", true, 12},
                          {"-1", true, -1},
                          {"+3", true, 3},
                          {"1.0", false, 0},
                          {"", false, 0},
                          {"-", false, 0},
                          {"2147483647", true, 2147483647},
                          {"2147483648", false, 0},
                          {"12a", false, 0}};
    for (const Case& c : cases) {
        auto v = CellReader::ParseInt(c.text);
        EXPECT_EQ(v.has_value(), c.ok) << c.text;
        if (c.ok && v) {
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
}

TEST(DecoSetEffectData, ReadsItsColumns) {
    const DecoSetEffectData d(Row{{"Number", "15027"},
                                  {"Setnumber", "2"},
                                  {"Buff", "Timedown"},
                                  {"Buffvalue", "0.5"},
                                  {"Bufflocalizecode", "24013"}});
    // The set number stays text, unlike the buff value, which is converted.
    EXPECT_EQ(d.setNumber, "2");
    EXPECT_EQ(d.buffType, BuffType::Timedown);
    EXPECT_FLOAT_EQ(d.buffValue, 0.5f);
}

TEST(LocalizeData, TextForm) {
    const LocalizeData d(Row{{"Number", "13116"}, {"Kor", "토큰 |X|개"}, {"Eng", "|X| Tokens"}});
    // The |X| placeholders come out unfilled, and the text ends with a line break.
    EXPECT_EQ(d.ToString(), "LOCAL DATA\nID : 13116\nkorean : 토큰 |X|개\nenglish : |X| Tokens\n");
}

}  // namespace
}  // namespace ob

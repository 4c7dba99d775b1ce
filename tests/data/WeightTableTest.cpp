/*
 * Checks the two ways of drawing at random: WeightTable, whose entries carry whole-number weights,
 * and RandomTable, whose entries carry percentages. Both match a roll against running totals, so
 * the order of the entries decides which rolls belong to which entry. Some tests hand a chosen
 * roll straight to the lookup; others draw through the shared Random generator, seeding it where
 * the outcome depends on the roll.
 */
#include "data/WeightTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/RandomTable.h"
#include "platform/core/Random.h"

namespace ob {
namespace {

WeightTable<std::string> Table(std::initializer_list<std::pair<const char*, int>> entries) {
    WeightTable<std::string> t;
    for (auto& [item, weight] : entries) t.Add(item, weight);
    return t;
}

TEST(WeightTable, RollsFallOnTheEntryWhoseRangeHoldsThem) {
    // The running totals are 1, 1 and 4: "a" holds roll 0, "b" holds none, and "c" holds 1 to 3.
    const auto t = Table({{"a", 1}, {"b", 0}, {"c", 3}});
    struct Case {
        int r;
        int index;
    };
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 2}, Case{3, 2}}) EXPECT_EQ(t.SearchIndex(c.r), c.index) << c.r;
    EXPECT_EQ(t.TotalWeight(), 4);
}

TEST(WeightTable, ZeroWeightItemIsNeverDrawn) {
    Random::InitState(99);
    const auto t = Table({{"a", 1}, {"b", 0}, {"c", 3}});
    std::map<std::string, int> seen;
    for (int i = 0; i < 2000; ++i) ++seen[t.RandomPeek()];
    EXPECT_EQ(seen.count("b"), 0u);
    EXPECT_GT(seen["c"], seen["a"]);  // 3:1 odds
    EXPECT_EQ(t.Count(), 3);          // peeking changes nothing
}

TEST(WeightTable, SingleItemIsAlwaysDrawnThenPoppedAway) {
    auto t = Table({{"only", 5}});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(t.RandomPeek(), "only");
    EXPECT_EQ(t.RandomPop(), "only");
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.RandomPop(), "");  // empty table gives the type's default
    EXPECT_EQ(t.RandomPeek(), "");
}

TEST(WeightTable, PopOfARepeatedItemRemovesItsFirstEntry) {
    // Of the ten rolls, the first A holds 0 and 1, B holds 2, and the second A holds 3 to 9.
    auto t = Table({{"A", 2}, {"B", 1}, {"A", 7}});
    ASSERT_EQ(t.SearchIndex(5), 2);  // the roll lands on the second A
    // Find a seed whose first roll in [0, 10) is 5, so the pop below really draws entry 2.
    uint32_t seed = 0;
    for (;; ++seed) {
        Random::InitState(seed);
        if (Random::Range(0, 10) == 5) break;
    }
    // The search used up the roll it was looking for, so the generator is seeded again to repeat
    // it.
    Random::InitState(seed);
    EXPECT_EQ(t.RandomPop(), "A");
    const auto [items, weights] = t.TableData();
    // The roll chose the A of weight 7, but removal goes by value and takes the first A, of weight
    // 2.
    EXPECT_EQ(items, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(weights, (std::vector<int32_t>{1, 7}));
}

TEST(WeightTable, TableDataIsASnapshot) {
    auto t = Table({{"x", 1}, {"y", 2}});
    const auto before = t.TableData();
    t.Add("z", 3);
    t.Remove("x");
    EXPECT_EQ(before.first, (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(before.second, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(t.TableData().first, (std::vector<std::string>{"y", "z"}));
}

TEST(WeightTable, EditingOperations) {
    auto t = Table({{"a", 1}, {"c", 3}});
    t.Insert(1, "b", 2);
    EXPECT_EQ(t.TableData().first, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(t.Contains("b"));
    t.RemoveAt(0);
    EXPECT_FALSE(t.Contains("a"));
    // Removing an item that is not there throws; it is not silently ignored.
    EXPECT_THROW(t.Remove("a"), std::invalid_argument);
    EXPECT_THROW(t.RemoveAt(5), std::out_of_range);
    t.Clear();
    EXPECT_EQ(t.TotalWeight(), 0);
}

TEST(WeightTable, AllZeroWeightsCannotBeDrawn) {
    auto t = Table({{"a", 0}, {"b", 0}});
    // With a total of 0 no roll can hit an entry. Drawing then throws, unlike on an empty table,
    // and the failed pop removes nothing.
    EXPECT_EQ(t.SearchIndex(0), -1);
    EXPECT_THROW(t.RandomPeek(), std::logic_error);
    EXPECT_THROW(t.RandomPop(), std::logic_error);
    EXPECT_EQ(t.Count(), 2);
}

TEST(WeightTable, RecordsCompareByIdentity) {
    struct Rec {
        int v;
    };
    Rec a{1}, b{1};
    WeightTable<const Rec*> t;
    t.Add(&a, 1);
    EXPECT_TRUE(t.Contains(&a));
    EXPECT_FALSE(t.Contains(&b));  // equal contents, another record
    EXPECT_EQ(t.RandomPop(), &a);
    EXPECT_EQ(t.RandomPeek(), nullptr);
}

TEST(RandomTable, RollsSelectByPercentageWithTheLastTakingTheRest) {
    // These add up to 85, so rolls 80 to 99 all go to the last entry: it wins 20 rolls, not 5.
    const std::vector<float> p{30, 50, 5};
    for (int a = 0; a < 100; ++a) {
        const int expected = a < 30 ? 0 : a < 80 ? 1 : 2;
        EXPECT_EQ(RandomTable::IndexForRoll(p, static_cast<float>(a)), expected) << a;
    }
}

TEST(RandomTable, SingleAndEmptyTables) {
    // The last entry takes what is left, so a lone entry wins even at 0 percent.
    EXPECT_EQ(RandomTable::IndexForRoll({0}, 50), 0);
    EXPECT_EQ(RandomTable::IndexForRoll({100, 0}, 99), 0);
    EXPECT_THROW(RandomTable::GetRandomIndexInTable({}), std::invalid_argument);
    EXPECT_THROW(RandomTable::GetRandomKeyInTable({}), std::invalid_argument);
}

TEST(RandomTable, KeysComeBackInTableOrder) {
    Random::InitState(3);
    const std::vector<std::pair<std::string, float>> table{{"gold", 0}, {"token", 100}, {"none", 0}};
    // Percentages 0, 100, 0: every roll lands on "token" (the first entry never wins with 0).
    for (int i = 0; i < 50; ++i) EXPECT_EQ(RandomTable::GetRandomKeyInTable(table), "token");
}

}  // namespace
}  // namespace ob

// Buff totals and reward descriptors.
#include <gtest/gtest.h>

#include "data/ItemArgs.h"
#include "data/ItemBuffArgs.h"

namespace ob {
namespace {

// Feeds buffs of mixed types in turn and checks the totals per type, then checks that a reward
// descriptor leaves its unused field at the default.
TEST(ItemBuffArgs, TotalsInSinglePrecisionInTheOrderTypesFirstCame) {
    ItemBuffArgs b;
    EXPECT_TRUE(b.BuffData().empty());
    b.Add(BuffType::Point, 0.1f);
    b.Add(BuffType::Timeup, 0.5f);
    b.Add(BuffType::Point, 0.2f);
    b.Add(BuffType::Timeup, 0.25f);
    // Timeup adds up to 0.5 + 0.25 + 1.0 = 1.75, all exact in binary.
    b.Add(BuffType::Timeup, 1.0f);
    const auto totals = b.BuffData();
    ASSERT_EQ(totals.size(), 2u);
    // Point was added first, so it leads the totals although Timeup came last.
    EXPECT_EQ(totals.begin()->first, BuffType::Point);
    EXPECT_EQ(totals.at(BuffType::Point), 0.1f + 0.2f);  // float arithmetic, not double
    EXPECT_EQ(totals.at(BuffType::Timeup), 1.75f);
    EXPECT_FALSE(totals.contains(BuffType::Gold));
    // A type that was never added totals zero instead of failing.
    EXPECT_EQ(b.Total(BuffType::Gold), 0.0f);
}

TEST(ItemArgs, KeepsTheOtherFieldAtItsDefault) {
    const ItemArgs character(ItemType::Character, "12104");
    EXPECT_EQ(character.number, "12104");
    EXPECT_EQ(character.count, 0);
    const ItemArgs gold(ItemType::Gold, 500);
    EXPECT_EQ(gold.type, ItemType::Gold);
    EXPECT_EQ(gold.count, 500);
    // The count constructor leaves the number empty, just as the number constructor leaves the
    // count at 0.
    EXPECT_EQ(gold.number, "");
}

}  // namespace
}  // namespace ob

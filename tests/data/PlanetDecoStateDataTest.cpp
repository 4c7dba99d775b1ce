// Placing, swapping and removing decoration items, the active set and the buff totals, and the
// stored lists.
#include <gtest/gtest.h>

#include <map>

#include "data/BinaryStream.h"
#include "data/DecoSetEffectData.h"
#include "data/PlanetDecoStateData.h"
#include "data/nrbf/GraphView.h"
#include "data/nrbf/Reader.h"

namespace ob {
namespace {

// The data controller's look-ups over a small decoration table.
struct Tables {
    // Map nodes do not move when rows are added, so the pointers GetSetItemDatas returns stay
    // valid while their rows remain.
    std::map<std::string, PlanetDecoItemData> items;
    // The map sorts by number; this list keeps the order in which the rows were added, which is
    // the order GetSetItemDatas returns.
    std::vector<std::string> order;
    std::map<int, DecoSetEffectData> sets;
    // Counts save requests in place of writing a file, so a test can tell whether a call asked for
    // one.
    int saves = 0;

    // Each number should be added once: a repeat overwrites the row but enters the order again,
    // and GetSetItemDatas would return it twice.
    void Item(const std::string& number, int location, int set, BuffType buff = BuffType::Gold, float value = 0) {
        PlanetDecoItemData d;
        d.number = number;
        d.location = location;
        d.setNumber = set;
        d.buffType = buff;
        d.buffValue = value;
        items[number] = d;
        order.push_back(number);
    }
    PlanetDecoItemData GetPlanetDecoItemDataForNumber(const std::string& n) const { return items.at(n); }
    // A set without rows gives an empty list, which is what the check of set 99 relies on.
    std::vector<const PlanetDecoItemData*> GetSetItemDatas(int set) const {
        std::vector<const PlanetDecoItemData*> out;
        for (const auto& n : order)
            if (items.at(n).setNumber == set) out.push_back(&items.at(n));
        return out;
    }
    // Throws for a set without a bonus row, so a test in which the wrong set's bonus is looked up
    // fails instead of adding nothing.
    const DecoSetEffectData& GetDecoSetEffect(int set) const { return sets.at(set); }
    void SavePlanetDecoStateData() { ++saves; }
};

TEST(PlanetDecoStateData, PlacesSwapsAndRemovesByLocation) {
    Tables t;
    t.Item("A", 1, 0);
    t.Item("B", 1, 0);
    t.Item("C", 2, 0);
    PlanetDecoStateData d;
    // The list goes from A to A, C; then B takes A's place, giving B, C; placing B again leaves
    // only C.
    d.ChangeDecoItem(t.items["A"], t);
    EXPECT_EQ(d.ItemDataList(), (std::vector<std::string>{"A"}));
    d.ChangeDecoItem(t.items["C"], t);
    d.ChangeDecoItem(t.items["B"], t);  // same location as A: swapped in place
    EXPECT_EQ(d.ItemDataList(), (std::vector<std::string>{"B", "C"}));
    d.ChangeDecoItem(t.items["B"], t);  // placed again: taken off
    EXPECT_EQ(d.ItemDataList(), (std::vector<std::string>{"C"}));
}

TEST(PlanetDecoStateData, KeepsThePlacedListInLocationOrder) {
    Tables t;
    t.Item("L3", 3, 0);
    t.Item("L1", 1, 0);
    t.Item("L2", 2, 0);
    PlanetDecoStateData d;
    // Placed in the order 3, 1, 2, so a list that merely appended would fail the check below.
    for (const char* n : {"L3", "L1", "L2"}) d.ChangeDecoItem(t.items[n], t);
    EXPECT_EQ(d.ItemDataList(), (std::vector<std::string>{"L1", "L2", "L3"}));
    const auto placed = d.CurrentPlanetDecoItemList(t);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].location, 1);
}

TEST(PlanetDecoStateData, ActivatesASetOnlyWithSixItemsOfIt) {
    Tables t;
    // The index doubles as the location, so the six pieces fill locations 0 to 5 without a clash.
    for (int i = 0; i < 6; ++i) t.Item("S2-" + std::to_string(i), i, 2, BuffType::Timeup, 0.5f);
    t.Item("S3-5", 5, 3, BuffType::Point, 2);
    // Set 0 stands for items of no set: six of them are placed together below and must still
    // activate nothing.
    for (int i = 0; i < 6; ++i) t.Item("N-" + std::to_string(i), i, 0, BuffType::Point, 1);
    DecoSetEffectData bonus;
    bonus.number = "15027";
    // No item in this table gives Gold, so finding Gold in the totals means exactly that the set
    // bonus was added.
    bonus.buffType = BuffType::Gold;
    bonus.buffValue = 10;
    t.sets[2] = bonus;

    struct Case {
        const char* name;
        std::vector<std::string> placed;
        int set;
    };
    const std::vector<Case> cases = {
        {"six of set 2", {"S2-0", "S2-1", "S2-2", "S2-3", "S2-4", "S2-5"}, 2},
        {"five of set 2", {"S2-0", "S2-1", "S2-2", "S2-3", "S2-4"}, 0},
        {"five of set 2 and one of set 3", {"S2-0", "S2-1", "S2-2", "S2-3", "S2-4", "S3-5"}, 0},
        {"six of set 0", {"N-0", "N-1", "N-2", "N-3", "N-4", "N-5"}, 0},
        {"none", {}, 0},
    };
    for (const Case& c : cases) {
        PlanetDecoStateData d;
        // SetLists stores the lists directly, so each case starts from the placement written above
        // without going through ChangeDecoItem's swapping.
        d.SetLists(c.placed, c.placed);
        EXPECT_EQ(d.ActivatedBuffNumber(t), c.set) << c.name;
        const auto totals = d.ItemBuff(t).BuffData();
        EXPECT_EQ(totals.contains(BuffType::Gold), c.set == 2) << c.name;
    }
    PlanetDecoStateData full;
    // The owned list is empty, yet the totals are complete: six times 0.5 gives 3 for Timeup, and
    // the bonus adds 10 Gold. Only placed items count.
    full.SetLists({"S2-0", "S2-1", "S2-2", "S2-3", "S2-4", "S2-5"}, {});
    const auto totals = full.ItemBuff(t).BuffData();
    EXPECT_FLOAT_EQ(totals.at(BuffType::Timeup), 3.0f);
    EXPECT_FLOAT_EQ(totals.at(BuffType::Gold), 10.0f);
}

TEST(PlanetDecoStateData, AddsBuffsOfPlacedItemsAndTheSetBonus) {
    // Two Timeup items of 0.5 and 0.25 and a bonus of 1: 1.75; absent types stay absent.
    Tables t;
    t.Item("a", 0, 4, BuffType::Timeup, 0.5f);
    t.Item("b", 1, 4, BuffType::Timeup, 0.25f);
    // These four complete the six that the bonus needs, and their own buff sums to 4 times 1.5,
    // which is 6.
    for (int i = 2; i < 6; ++i) t.Item("c" + std::to_string(i), i, 4, BuffType::Point, 1.5f);
    DecoSetEffectData bonus;
    bonus.buffType = BuffType::Timeup;
    bonus.buffValue = 1;
    t.sets[4] = bonus;
    PlanetDecoStateData d;
    d.SetLists({"a", "b", "c2", "c3", "c4", "c5"}, {});
    const auto totals = d.ItemBuff(t).BuffData();
    EXPECT_FLOAT_EQ(totals.at(BuffType::Timeup), 1.75f);
    EXPECT_FLOAT_EQ(totals.at(BuffType::Point), 6.0f);
    EXPECT_FALSE(totals.contains(BuffType::Timedown));
    EXPECT_EQ(totals.begin()->first, BuffType::Timeup);  // in the order of the first contribution
}

TEST(PlanetDecoStateData, OwnsItemsAndSetsAndSavesOnRequest) {
    Tables t;
    for (int i = 0; i < 6; ++i) t.Item("S" + std::to_string(i), i, 7);
    PlanetDecoStateData d;
    d.GetItem("S0", t);
    d.GetItem("S0", t);  // already owned: unchanged, saved anyway
    // The last argument turns the save off. Of the three calls only the first two save, hence the
    // count of 2 below.
    d.GetItem("S1", t, false);
    EXPECT_EQ(d.OwnItemDataList(), (std::vector<std::string>{"S0", "S1"}));
    EXPECT_EQ(t.saves, 2);
    // With S2 to S4 added, five of the six are owned, which is not yet a whole set; S5 completes
    // it.
    for (int i = 2; i < 5; ++i) d.GetItem("S" + std::to_string(i), t, false);
    EXPECT_FALSE(d.IsOwnSetItems(7, t));
    d.GetItem("S5", t, false);
    EXPECT_TRUE(d.IsOwnSetItems(7, t));
    // A set with no items must not pass as owned merely because none of its items is missing.
    EXPECT_FALSE(d.IsOwnSetItems(99, t));  // no such set

    d.ChangeDecoItem(t.items["S3"], t);
    // S3 is both owned and placed, and placed wins with 2. S4 is only owned, which gives 1, and an
    // unknown number gives 0.
    EXPECT_EQ(d.GetItemState("S3"), 2);
    EXPECT_EQ(d.GetItemState("S4"), 1);
    EXPECT_EQ(d.GetItemState("X"), 0);
}

TEST(PlanetDecoStateData, RoundTripsBothListsInOrder) {
    PlanetDecoStateData d;
    // The two lists differ in order and length, and the owned one is not sorted, so a swap or a
    // sort on the way would show.
    d.SetLists({"20104", "20201", "20306"}, {"20306", "20104", "20201", "20500", "20601"});
    const auto back = BinaryStream::Decode<PlanetDecoStateData>(BinaryStream::Encode(d));
    EXPECT_EQ(back, d);
    const PlanetDecoStateData copy(d);
    EXPECT_EQ(copy, d);

    // Two new empty lists share the runtime's one empty array, as fresh C# lists do.
    const std::string bytes = BinaryStream::Encode(PlanetDecoStateData());
    // The generic reader keeps object identities, which a decoded PlanetDecoStateData would no
    // longer show.
    const nrbf::Graph g = nrbf::Reader::Read(bytes);
    const nrbf::GraphView v(g);
    const nrbf::Object& root = v.Root("PlanetDecoStateData");
    const nrbf::Object& a = g.at(v.Member(root, "_itemDataList").object);
    const nrbf::Object& b = g.at(v.Member(root, "_ownItemDataList").object);
    // These are object ids, not contents: two separate empty arrays would also look alike but have
    // different ids.
    EXPECT_EQ(v.Member(a, "_items").object, v.Member(b, "_items").object);
    EXPECT_EQ(BinaryStream::Decode<PlanetDecoStateData>(bytes), PlanetDecoStateData());
}

}  // namespace
}  // namespace ob

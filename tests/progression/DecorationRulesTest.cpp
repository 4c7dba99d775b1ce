// The decoration's rules on their own (no scene): when six placed items make a complete set,
// which items each location tab lists and how the list's pool is reused, the draw's weights, and
// the texts the panels fill in.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/DataController.h"
#include "platform/core/GameObject.h"
#include "progression/DecoItemButton.h"
#include "progression/DecoItemDrawPanel.h"
#include "progression/PlanetCollectPanel.h"
#include "progression/PlanetDecoPanel.h"
#include "progression/PlanetDecoSystem.h"
#include "support/TestDriver.h"

namespace ob::test {
namespace {

// Builds a table row with just the fields these rules read. Set 0 means the item belongs to no
// set, and the weight matters only to the draw.
PlanetDecoItemData Item(const std::string& number, int location, int set, int weight = 0) {
    PlanetDecoItemData d;
    d.number = number;
    d.location = location;
    d.setNumber = set;
    d.probability = weight;
    return d;
}

// Six items at locations 0..5 with the given sets.
std::vector<PlanetDecoItemData> Placed(const std::vector<int>& sets) {
    // The index serves as the location, so a list shorter than six leaves the last locations
    // empty.
    std::vector<PlanetDecoItemData> list;
    for (size_t i = 0; i < sets.size(); ++i)
        list.push_back(Item("1" + std::to_string(i), static_cast<int>(i), sets[i]));
    return list;
}

// The result is the number of the completed set, or 0 for none. Six items that all carry set 0
// therefore give 0 as well, although their numbers agree.
TEST(DecorationRules, SetCompletion) {
    struct Case {
        const char* name;
        std::vector<int> sets;
        int complete;
    };
    // The odd item stands last in one case and first in another, so a comparison that skips either
    // end would be noticed.
    for (const Case& c : {Case{"six of set 3", {3, 3, 3, 3, 3, 3}, 3}, Case{"six of set 1", {1, 1, 1, 1, 1, 1}, 1},
                          Case{"six without a set", {0, 0, 0, 0, 0, 0}, 0}, Case{"five of one set", {2, 2, 2, 2, 2}, 0},
                          Case{"five and one of another", {2, 2, 2, 2, 2, 3}, 0},
                          Case{"the odd one first", {4, 1, 1, 1, 1, 1}, 0}, Case{"nothing placed", {}, 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanetDecoSystem::ActivatedBuffOf(Placed(c.sets)), c.complete);
    }
}

TEST(DecorationRules, BuffTextsAndCardNumbers) {
    struct Case {
        float value;
        const char* text;
    };
    // Values such as 0.15f have no exact binary form, so the text must be rounded to short
    // decimals, and whole numbers must lose their decimal point.
    for (const Case& c : {Case{5, "+5%"}, Case{0.5f, "+0.5%"}, Case{0.2f, "+0.2%"}, Case{0.15f, "+0.15%"},
                          Case{0.05f, "+0.05%"}, Case{20, "+20%"}})
        EXPECT_EQ(PlanetDecoPanel::BuffText("+|X|%", c.value), c.text);
    // A template without the |X| mark comes back unchanged, whatever the value.
    EXPECT_EQ(PlanetDecoPanel::BuffText("no value", 3), "no value");
    for (auto [index, text] : std::map<int, std::string>{{7, "07"}, {0, "00"}, {13, "13"}, {123, "123"}})
        EXPECT_EQ(PlanetCollectPanel::IndexText(index), text);
}

// At 540 x 960 the 3040 high layout, scaled to the width, would be 3040 * 540 / 1440 = 1140 high,
// so it shrinks by 960 / 1140, about 0.84.
TEST(DecorationRules, PlanetHolderFitsTheScreen) {
    EXPECT_FLOAT_EQ(PlanetDecoPanel::FitFactor(1440, 3040), 1);
    EXPECT_NEAR(PlanetDecoPanel::FitFactor(540, 960), 960.0f / (3040.0f * 540 / 1440), 1e-6f);
}

TEST(DecorationRules, DrawWeightsFollowTheTable) {
    const std::vector<PlanetDecoItemData> items = {Item("A", 0, 1, 10), Item("B", 1, 1, 0), Item("S", 6, 1, 2),
                                                   Item("C", 2, 0, 16)};
    std::vector<const PlanetDecoItemData*> pointers;
    // Bound by reference on purpose: the address of a loop copy would be dangling after each turn.
    for (const auto& i : items) pointers.push_back(&i);
    const WeightTable<std::string> table = DecoItemDrawPanel::BuildWeightTable(pointers);
    auto [keys, weights] = table.TableData();
    EXPECT_EQ(keys, (std::vector<std::string>{"A", "B", "S", "C"})) << "every row, set pieces too, in table order";
    EXPECT_EQ(weights, (std::vector<int32_t>{10, 0, 2, 16}));
    EXPECT_EQ(table.TotalWeight(), 28);
    // Rolls over the whole range: each item comes as often as its weight says, B never.
    std::map<std::string, int> seen;
    // Rolls run from 0 to 27, one below the total of 28. A boundary that is off by one would give
    // B a roll or change a neighbour's count.
    for (int r = 0; r < 28; ++r) seen[keys[static_cast<size_t>(table.SearchIndex(r))]]++;
    EXPECT_EQ(seen["A"], 10);
    EXPECT_EQ(seen["B"], 0);
    EXPECT_EQ(seen["S"], 2);
    EXPECT_EQ(seen["C"], 16);
}

class DecorationList : public ::testing::Test {
protected:
    TestDriver driver;
    PlanetDecoPanel* panel = nullptr;
    GameObject* content = nullptr;

    DataController* Data() { return DataController::Instance(); }
    // The root stays inactive until the template and the content parent are set, so the panel is
    // activated fully wired. The frame at the end lets it open its first list.
    void Build() {
        GameObject* o = GameObject::Create("Deco");
        o->SetActive(false);
        panel = o->AddComponent<PlanetDecoPanel>();
        content = GameObject::Create("Content", o);
        GameObject* pool = GameObject::Create("Pool", o);
        pool->SetActive(false);
        panel->_originItem = GameObject::Create("Item", pool)->AddComponent<DecoItemButton>();
        panel->_viewContent = content;
        o->SetActive(true);
        driver.Step();
    }
    // Keeps the order of the used buttons, so comparing the result checks the sequence as well as
    // the selection.
    std::vector<std::string> Listed() const {
        std::vector<std::string> out;
        for (DecoItemButton* b : panel->UsedButtons()) out.push_back(b->DecoItemData().number);
        return out;
    }
};

TEST_F(DecorationList, TabsListTheirLocationAndReuseThePool) {
    Build();
    std::map<int, std::vector<std::string>> expected;
    for (const PlanetDecoItemData* item : Data()->AllPlanetDecoItems()) {
        // Tab -1 lists every location except 6. An item at location 3 is thus expected twice,
        // under -1 and under 3, and one at location 6 is missing from -1.
        if (item->location != 6) expected[-1].push_back(item->number);
        expected[item->location].push_back(item->number);
    }
    ASSERT_EQ(expected[-1].size(), 30u) << "the shipped table: four sets and the plain items";
    EXPECT_EQ(Listed(), expected[0]) << "the panel opens on location 0";
    // The longest list comes first and again near the end, with shorter ones between, so buttons
    // are both put back and taken out again. Ending on 3 sets up the count of visible buttons
    // below.
    for (int val : {-1, 0, 1, 2, 3, 4, 5, -1, 3}) {
        SCOPED_TRACE(val);
        panel->OnTouchShowItemList(val);
        EXPECT_EQ(Listed(), expected[val]);
        EXPECT_EQ(panel->currentItemType(), val);
        for (DecoItemButton* b : panel->UsedButtons()) EXPECT_TRUE(b->gameObject()->activeSelf());
    }
    EXPECT_EQ(panel->_decoItemPoolList.size(), expected[-1].size()) << "the pool grows only to the longest list";
    EXPECT_EQ(content->transform().childCount(), static_cast<int>(expected[-1].size()));
    int shown = 0;
    for (int i = 0; i < content->transform().childCount(); ++i)
        shown += content->transform().GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, static_cast<int>(expected[3].size())) << "the rest wait hidden in the pool";
}

TEST_F(DecorationList, NewMarksFollowTheNewItemList) {
    Build();
    // The index of a mark is the location it stands for, 0 to 5.
    for (int i = 0; i < 6; ++i)
        panel->_newLocationItemAlarmImageList.push_back(GameObject::Create("Mark" + std::to_string(i)));
    Data()->newItemList = {"15022", "15045", "12101"};  // locations 2 and 5, and a character
    panel->SetNewItemAlarm();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(panel->_newLocationItemAlarmImageList[static_cast<size_t>(i)]->activeSelf(), i == 2 || i == 5) << i;
    // Refreshing after the removal must also switch a lit mark off, not only light new ones.
    Data()->RemoveNewList("15022");
    panel->SetNewItemAlarm();
    EXPECT_FALSE(panel->_newLocationItemAlarmImageList[2]->activeSelf());
}

}  // namespace
}  // namespace ob::test

// The character draw's prize table on its own (no scene): what a reset puts in it and with what
// weights, the character on offer chosen by appearance among the unowned, and a visit's picks
// that never repeat a prize.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/DataController.h"
#include "platform/core/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "progression/CharacterBox.h"
#include "progression/CharacterDrawPanel.h"
#include "services/AdsManager.h"
#include "support/TestDriver.h"

namespace ob::test {
namespace {

// Holds an engine and one draw panel for a test. Ownership must be set up through Own before Open,
// because opening already runs a reset that picks the offered character from the unowned ones.
class DrawTable : public ::testing::Test {
protected:
    TestDriver driver;
    CharacterDrawPanel* panel = nullptr;

    DataController* Data() { return DataController::Instance(); }
    void Own(const std::vector<std::string>& numbers) {
        for (const std::string& n : numbers) Data()->playerData.openedCharacterHash.insert(n);
    }
    // Returns the numbers of the known characters except those in `left`. A number that matches no
    // character removes nothing, so {"none"} yields the full list.
    std::vector<std::string> AllBut(const std::set<std::string>& left) {
        std::vector<std::string> out;
        for (const CharacterData* c : Data()->AllCharacterDatas())
            if (!left.count(c->number)) out.push_back(c->number);
        return out;
    }
    void Open(int boxes = 0) {
        GameObject* o = GameObject::Create("Draw");
        // The object stays inactive while the panel and its boxes are put together, so the box
        // list is complete before the panel becomes active.
        o->SetActive(false);
        panel = o->AddComponent<CharacterDrawPanel>();
        for (int i = 0; i < boxes; ++i)
            panel->_characterBoxList.push_back(
                GameObject::Create("Box" + std::to_string(i), o)->AddComponent<CharacterBox>());
        o->SetActive(true);
        driver.Step();  // the first frame runs the first reset
    }
    // The destructor body runs before the members are destroyed, so the ads manager goes away
    // while the driver still exists.
    ~DrawTable() override { AdsManager::Destroy(); }
};

TEST_F(DrawTable, KeysNameTheirPrize) {
    struct Case {
        const char* key;
        ItemType type;
        std::string number;
        int count;
    };
    // The first letter selects the type: after C the rest is the character number, after T it is
    // the token count. The other keys here fall back to Gold with a count of 0, so the 100 in G100
    // is not returned.
    for (const Case& c :
         {Case{"C12103", ItemType::Character, "12103", 0}, Case{"T15", ItemType::Token, "", 15},
          Case{"T3", ItemType::Token, "", 3}, Case{"G100", ItemType::Gold, "", 0}, Case{"", ItemType::Gold, "", 0}}) {
        SCOPED_TRACE(c.key);
        const ItemArgs a = CharacterDrawPanel::PrizeFromKey(c.key);
        EXPECT_EQ(a.type, c.type);
        EXPECT_EQ(a.number, c.number);
        EXPECT_EQ(a.count, c.count);
    }
}

TEST_F(DrawTable, SixPrizesTheOfferedCharacterFirstAndTokenRowsWithTheirOwnWeights) {
    struct Case {
        const char* name;
        std::set<std::string> unowned;
        bool offered;
    };
    for (const Case& c :
         {Case{"fresh player", {}, true}, Case{"one left", {"12107"}, true}, Case{"all owned", {"none"}, false}}) {
        SCOPED_TRACE(c.name);
        // An empty set means that nothing is added to what the player owns, not that everything is
        // owned; the last case gets that through a number no character has.
        if (!c.unowned.empty()) Own(AllBut(c.unowned));
        Open();
        const auto& table = panel->prizeTable();
        ASSERT_EQ(table.size(), 6u) << "six prizes whatever is owned";
        // Index of the first token row. An offered character takes row 0 and leaves five token
        // rows; without one all six rows are tokens.
        size_t first = 0;
        if (c.offered) {
            const std::string offered = panel->inboxCharacterNumber();
            ASSERT_FALSE(offered.empty());
            EXPECT_FALSE(Data()->IsOpenedCharacter(offered));
            if (c.unowned.size() == 1) {
                EXPECT_EQ(offered, *c.unowned.begin());
            }
            EXPECT_EQ(table[0].first, "C" + offered);
            EXPECT_EQ(table[0].second, Data()->GetCharacterDataForKey(offered)->appearance);
            EXPECT_EQ(Data()->playerData.randomDrawCharacterNumber, offered) << "the offer is stored for the visit";
            first = 1;
        } else {
            EXPECT_TRUE(panel->inboxCharacterNumber().empty());
        }
        std::map<std::string, int> rows;
        // Maps each lottery row's key to its weight, so that the table's rows can be looked up
        // whatever order they were drawn in.
        for (const LottoData* row : Data()->LottoDataList()) rows[CharacterDrawPanel::PrizeKey(*row)] = row->appearance;
        std::set<std::string> seen;
        for (size_t i = first; i < table.size(); ++i) {
            ASSERT_EQ(table[i].first[0], 'T') << table[i].first;
            // Checked before the lookup below, since operator[] on a map would add a missing key
            // with weight 0.
            ASSERT_TRUE(rows.count(table[i].first)) << table[i].first;
            EXPECT_EQ(table[i].second, rows[table[i].first]);
            EXPECT_TRUE(seen.insert(table[i].first).second) << "a lottery row at most once: " << table[i].first;
        }
        // The cases share one engine, so the old panel is destroyed and a frame is run before the
        // next one opens. Ownership then goes back to the single character 12101, or the cases
        // that follow would inherit the longer list.
        GameObject::Destroy(panel->gameObject());
        driver.Step();
        Data()->playerData.openedCharacterHash.clear();
        Data()->playerData.openedCharacterHash.insert("12101");
    }
}

TEST_F(DrawTable, TheOfferAndTheTokenRowsFollowTheirWeights) {
    // Dog (appearance 30) against Owl (6); the lottery's most and least likely rows (40 and 2).
    Own(AllBut({"12102", "12108"}));
    Open();
    int dog = 0, one = 0, thirty = 0;
    const int visits = 150;
    for (int v = 0; v < visits; ++v) {
        // Each reset draws a new offer and new rows. The one already made by Open is not counted.
        panel->ResetPanel();
        dog += panel->inboxCharacterNumber() == "12102";
        for (const auto& [key, w] : panel->prizeTable()) {
            // A comparison adds 0 or 1, and a row appears at most once in a table, so these totals
            // are numbers of visits.
            one += key == "T1";
            thirty += key == "T30";
        }
    }
    // The expected share is 30 / 36, about 0.833. With a tolerance of 0.07 over 150 visits,
    // between 115 and 135 dogs pass.
    EXPECT_NEAR(dog / static_cast<double>(visits), 30.0 / 36.0, 0.07);
    // The limits work out to more than 120 visits for T1 and fewer than 45 for T30.
    EXPECT_GT(one, visits * 8 / 10) << "the heaviest row is nearly always in";
    EXPECT_LT(thirty, visits * 3 / 10) << "the lightest row seldom is";
}

TEST_F(DrawTable, AVisitNeverGivesThePrizeTwice) {
    Open(6);
    // Taken by value, so the opening prizes are still there to compare with after the picks.
    const auto table = panel->prizeTable();
    Data()->playerData.gold = 2000;
    panel->OnTouchBoxButton(0);  // no request panel in this fixture: the pick waits for its yes
    // Stands for the yes: this call completes the pick of box 0 and takes the 2000 gold.
    panel->SelectBox();
    EXPECT_EQ(Data()->playerData.gold, 0);
    for (int i = 1; i < 6; ++i) {
        driver.Step(20);
        // The gold is used up, so each further pick needs this chance, granted anew before every
        // touch.
        Data()->lottoChance = true;  // as after a video
        panel->OnTouchBoxButton(i);
    }
    ASSERT_EQ(panel->picks().size(), 6u);
    std::vector<std::string> picked = panel->picks(), keys;
    for (const auto& [key, w] : table) keys.push_back(key);
    // Prizes come out in random order, so both lists are sorted before comparing. A repeated prize
    // would push another one out and make them differ.
    std::sort(picked.begin(), picked.end());
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(picked, keys) << "six picks empty the table, each prize once";
}

// A copied draw panel's boxes take their pictures from the copy, not from the panel they were
// copied from.
TEST_F(DrawTable, ACopiedPanelsBoxesReadTheCopy) {
    GameObject* o = GameObject::Create("DrawTemplate");
    o->SetActive(false);
    auto* source = o->AddComponent<CharacterDrawPanel>();
    GameObject* boxObject = GameObject::Create("Box", o);
    auto* box = boxObject->AddComponent<CharacterBox>();
    box->_boxImage = GameObject::Create("BoxImage", boxObject)->AddComponent<Image>();
    // Box and panel point at each other inside the copied tree, so Instantiate has to redirect
    // both links to the new objects.
    box->_characterDrawPanel = source;
    source->_characterBoxList.push_back(box);
    // Each call creates a new sprite, so comparing pointers later tells the copy's pictures from
    // the template's even though they look alike.
    const auto sprite = [] { return Sprite::Create(Texture::Create(2, 2, Color::Red()), {0, 0, 2, 2}); };
    source->boxOpClImages = {sprite(), sprite()};

    auto* copy = GameObject::Instantiate(*o)->GetComponent<CharacterDrawPanel>();
    ASSERT_NE(copy, nullptr);
    // Replaced after copying, so that a box still reading the template would show a different
    // sprite.
    copy->boxOpClImages = {sprite(), sprite()};
    ASSERT_EQ(copy->_characterBoxList.size(), 1u);
    CharacterBox* copiedBox = copy->_characterBoxList[0];
    ASSERT_NE(copiedBox, box);
    EXPECT_EQ(copiedBox->_characterDrawPanel.get(), copy);
    copiedBox->CloseBox();
    // Closing a box shows picture 0 of the panel it belongs to.
    EXPECT_EQ(copiedBox->_boxImage->sprite, copy->boxOpClImages[0]);
    box->CloseBox();
    EXPECT_EQ(box->_boxImage->sprite, source->boxOpClImages[0]) << "the template keeps its own";
}

}  // namespace
}  // namespace ob::test

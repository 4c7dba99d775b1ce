// The decoration screens on the real game scene: placing, replacing and taking off items, a
// complete set with its pieces and bonus (and the bonus in the next game's round), the capsule
// draw with its token price, new items and the gold for a duplicate, and the planet album.
// Tokens, owned items and collected planets are stored up front through the game's own save code
// in a fresh data folder.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "app/DecoDump.h"
#include "e2e/E2EScenes.h"
#include "frame/LocalizeController.h"
#include "frame/SimpleBackClosablePanel.h"
#include "platform/anim/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/DecoItemButton.h"
#include "progression/DecoItemDrawPanel.h"
#include "progression/PlanetCollectContent.h"
#include "progression/PlanetCollectPanel.h"
#include "progression/PlanetDecoPanel.h"
#include "progression/PlanetDecoSystem.h"
#include "scenes/CharacterPaths.h"
#include "scenes/DecoPaths.h"

namespace ob::test {
namespace {

namespace P = DecoPaths;

// One complete set, listed so that the index is the location: 15010 goes to location 0, 15011 to 1
// and 15015 to 5. The set test places all but the last entry first, so the order decides which
// piece completes it.
const std::vector<std::string> kSet1 = {"15010", "15011", "15012", "15013", "15014", "15015"};

// Each test calls Boot once and then drives the scene through taps and steps. The helpers look
// panels up by path at the time of the call and read the live data singleton, so they show the
// state after the latest tap. They need the home scene to be up.
class DecorationFlow : public GameFlow {
protected:
    // Stores tokens, owned items and collected planets the way the game saves them, then boots home.
    void Boot(int tokens, const std::vector<std::string>& owned, const std::vector<std::string>& planets = {},
              int language = 0) {
        // The saving comes before BootToHome, so that the scenes start with these values in place.
        DataController* data = DataController::Instance();
        data->playerData.token = tokens;
        for (const std::string& p : planets) data->playerData.collectedPlanetHash.insert(p);
        data->SavePlayerData();
        // Items become owned in the order given. The duplicate test depends on that when it
        // compares the owned list with the vector it passed in.
        for (const std::string& n : owned) data->planetDecoStateData.GetItem(n, *data, false);
        data->SavePlanetDecoStateData();
        // 0 leaves the language alone and writes no option file here; a code such as 23 (Korean)
        // is set and saved before the scenes load.
        if (language) {
            data->SetLanguage(language);
            data->SaveOptionData();
        }
        BootToHome();
    }
    PlanetDecoPanel* Panel() const { return d->Get<PlanetDecoPanel>(P::kDecoPanel); }
    // This is the planet dressed inside the panel. The one from HomePlanet is a separate object,
    // so a test has to check each of them to know that both follow the stored state.
    PlanetDecoSystem* DecoPlanet() const { return Panel()->_planetDecoSystem; }
    PlanetDecoSystem* HomePlanet() const {
        GameObject* o = d->Find(P::kHomePlanet);
        return o ? o->GetComponent<PlanetDecoSystem>() : nullptr;
    }
    DecoItemDrawPanel* Draw() const { return d->Get<DecoItemDrawPanel>(P::kDrawPanel); }
    const PlanetDecoStateData& State() const { return DataController::Instance()->planetDecoStateData; }

    // Taps a button of the home screen, so panels lying over it have to be closed first. An ASSERT
    // that fails in a helper leaves only that helper; the test itself runs on.
    void OpenDeco() {
        ASSERT_TRUE(d->Tap(P::kDecoButton));
        d->Step(2);
        ASSERT_TRUE(Shown(P::kDecoPanel));
    }
    void ShowTab(int location) {
        // Tab objects are numbered one above the location: location 0 is Tab1, location 5 is Tab6,
        // and -1 gives Tab0.
        ASSERT_TRUE(d->Tap(std::string(P::kDecoTabs) + "/Tab" + std::to_string(location + 1)));
        ASSERT_EQ(Panel()->currentItemType(), location);
        // The list springs back from its reset into place.
        d->Step(20);
    }
    // Looks only through the buttons now in use and returns null if none carries the number.
    // TapItem therefore changes the tab before it asks.
    DecoItemButton* ButtonOf(const std::string& number) const {
        for (DecoItemButton* b : Panel()->UsedButtons())
            if (b->DecoItemData().number == number) return b;
        return nullptr;
    }
    // Taps the listed button of the item (on its location's tab, so that it is on screen).
    void TapItem(const std::string& number) {
        // The location comes from the catalogue, so a test names only the item. The tap toggles:
        // it places an owned item, and on an item already placed it takes it off.
        const PlanetDecoItemData item = DataController::Instance()->GetPlanetDecoItemDataForNumber(number);
        ShowTab(item.location);
        DecoItemButton* b = ButtonOf(number);
        ASSERT_NE(b, nullptr) << number;
        // The tap goes to a screen position instead of calling the button, so the list must have
        // come to rest first; ShowTab's steps see to that.
        d->TapAt(b->GetComponent<RectTransform>()->WorldCenter());
        d->Step();
    }
    SpriteRenderer* LocationRenderer(int location) const {
        // The location is used as an index without a check. The -1 that ShowTab accepts must not
        // come here, as the cast would turn it into a huge index.
        return DecoPlanet()->planetDecoItemRendererList[static_cast<size_t>(location)];
    }
    // Slots 0 to 5 belong to the locations and slot 6 to the bonus of a complete set.
    std::string BuffText(int slot) const { return Panel()->_setEffectTextList[static_cast<size_t>(slot)]->text; }
    bool BuffEmpty(int slot) const {
        // Reads the object's own flag, not whether it is visible, so the answer also holds while
        // the bonus panel is closed.
        return Panel()->_setEffectEmptyObjectList[static_cast<size_t>(slot)]->activeSelf();
    }

    // Turns the machine and waits for the reward panel.
    void Turn() {
        ASSERT_TRUE(d->Tap(P::kDrawMachineButton));
        ASSERT_TRUE(Draw()->isAnimationing());
        // Gives the animation up to 120 steps. The reward panel opens for a new item and for a
        // duplicate alike, so the caller checks which one it was.
        ASSERT_TRUE(d->StepUntil([this] { return Shown(P::kReward); }, 120)) << "the turn ends in the reward";
    }
};

// Two of the owned items share location 0 and the third sits at location 1. That lets the test
// swap within one location and see that the other is left alone.
TEST_F(DecorationFlow, PlaceReplaceAndTakeOffItems) {
    Boot(0, {"15000", "15010", "15011"});
    OpenDeco();
    d->Step(2);
    Shot("deco_empty");
    EXPECT_EQ(Panel()->currentItemType(), 0) << "the panel opens on the first location";
    EXPECT_FALSE(LocationRenderer(0)->enabled());
    for (int i = 0; i <= 6; ++i) EXPECT_TRUE(BuffEmpty(i)) << i;

    // Not owned: black icon, not pressable, "???".
    DecoItemButton* unowned = ButtonOf("15020");
    ASSERT_NE(unowned, nullptr);
    // The states checked in these tests are 0 for not owned, 1 for owned but not placed and 2 for
    // placed.
    EXPECT_EQ(unowned->itemState, 0);
    EXPECT_FALSE(unowned->_selectButton->interactable());
    EXPECT_EQ(unowned->_nameText->text, "???");
    EXPECT_EQ(unowned->_itemImage->color, Color::Black());

    TapItem("15000");
    EXPECT_EQ(State().GetItemState("15000"), 2);
    EXPECT_TRUE(LocationRenderer(0)->enabled());
    EXPECT_EQ(LocationRenderer(0)->sortingOrder, -3) << "depth -layoutValue";
    EXPECT_NE(BuffText(0).find("1"), std::string::npos);
    // A |X| left in the text would mean that the bonus value had not been filled in.
    EXPECT_EQ(BuffText(0).find("|X|"), std::string::npos);
    EXPECT_FALSE(BuffEmpty(0));

    // Another item of location 0 replaces it: the old button turns white, the new one grey.
    TapItem("15010");
    // The list holds placed items only, one for a location, so 15000 drops out of it while staying
    // owned.
    EXPECT_EQ(State().ItemDataList(), std::vector<std::string>{"15010"});
    EXPECT_EQ(ButtonOf("15000")->itemState, 1);
    EXPECT_EQ(ButtonOf("15000")->_buttonImage->color, Color::White());
    EXPECT_EQ(ButtonOf("15010")->itemState, 2);
    // Only a bound on red is checked, so the exact shade of grey may change without breaking the
    // test.
    EXPECT_LT(ButtonOf("15010")->_buttonImage->color.r, 0.5f);
    TapItem("15011");
    EXPECT_EQ(State().ItemDataList(), (std::vector<std::string>{"15010", "15011"}));
    ASSERT_TRUE(d->Tap(P::kDecoBuffButton));
    EXPECT_TRUE(Shown(P::kDecoBuffPanel));
    Shot("deco_partly_dressed_buffs");
    ASSERT_TRUE(d->Tap(P::kDecoBuffButton));
    EXPECT_FALSE(Shown(P::kDecoBuffPanel));
    Shot("deco_partly_dressed");

    // Tapping the placed item takes it off.
    TapItem("15010");
    EXPECT_EQ(State().ItemDataList(), std::vector<std::string>{"15011"});
    EXPECT_FALSE(LocationRenderer(0)->enabled());
    EXPECT_TRUE(BuffEmpty(0));

    // The stored state is what the panel shows, and the home planet follows when the panel closes.
    ASSERT_TRUE(d->Tap(P::kDecoClose));
    EXPECT_FALSE(Shown(P::kDecoPanel));
    EXPECT_FALSE(Shown(P::kDecoPlanet));
    ASSERT_NE(HomePlanet(), nullptr);
    // 15011 is still placed at location 1, while location 0 was emptied before closing.
    EXPECT_TRUE(HomePlanet()->planetDecoItemRendererList[1]->enabled());
    EXPECT_FALSE(HomePlanet()->planetDecoItemRendererList[0]->enabled());
    Shot("home_with_decoration");
}

TEST_F(DecorationFlow, CompleteSetShowsPiecesAndItsBonusReachesTheNextRound) {
    Boot(0, kSet1);
    OpenDeco();
    // Places five of the six pieces. Writing i + 1 < size() avoids subtracting from an unsigned
    // size.
    for (size_t i = 0; i + 1 < kSet1.size(); ++i) TapItem(kSet1[i]);
    // 0 means that no set is complete. Sets count from 1 here but their renderers from 0, so set 1
    // is drawn by setItemRendererList[0].
    EXPECT_EQ(DecoPlanet()->ActivatedBuff(), 0);
    EXPECT_FALSE(DecoPlanet()->setItemRendererList[0]->enabled());
    EXPECT_TRUE(BuffEmpty(5));
    EXPECT_TRUE(BuffEmpty(6));
    TapItem(kSet1.back());
    EXPECT_EQ(DecoPlanet()->ActivatedBuff(), 1);
    EXPECT_TRUE(DecoPlanet()->setItemRendererList[0]->enabled()) << "the set piece appears";
    EXPECT_EQ(DecoPlanet()->setItemRendererList[0]->sortingOrder, -7);
    EXPECT_FALSE(BuffEmpty(6));
    EXPECT_NE(BuffText(6).find("1"), std::string::npos) << BuffText(6);
    ASSERT_TRUE(d->Tap(P::kDecoBuffButton));
    Shot("deco_complete_set_buffs");
    ASSERT_TRUE(d->Tap(P::kDecoBuffButton));
    Shot("deco_complete_set");

    nlohmann::json dump;
    DumpDecoration(dump);
    EXPECT_EQ(dump["decoration"]["completeSet"], 1);
    // Placed items are keyed by location, written as a string.
    EXPECT_EQ(dump["decoration"]["placed"]["5"], "15015");
    EXPECT_FLOAT_EQ(dump["decoration"]["buffs"]["Timeup"].get<float>(), 2.5f);

    ASSERT_TRUE(d->Tap(P::kDecoClose));
    EXPECT_TRUE(HomePlanet()->setItemRendererList[0]->enabled()) << "the home planet shows the set";
    // Six items 0.2 + 0.2 + 0.3 + 0.2 + 0.3 + 0.3 and the set's 1 second: 2.5 s back per success.
    StartGameToFirstRound();
    Shot("game_round_with_set");
    // The bonus is a sum of decimal fractions that floats cannot hold exactly, so the comparison
    // allows for rounding.
    EXPECT_FLOAT_EQ(Round()->buffAddTime, 2.5f);
    EXPECT_FLOAT_EQ(Round()->buffPenaltyTime, 0);
    EXPECT_FALSE(Shown(P::kHomePlanet)) << "the home planet stays home";
}

// Four is the highest count that must still be refused; the next test covers five, the lowest that
// is accepted.
TEST_F(DecorationFlow, DrawRefusedWithoutFiveTokens) {
    Boot(4, {});
    OpenDeco();
    ASSERT_TRUE(d->Tap(P::kDecoGachaButton));
    ASSERT_TRUE(Shown(P::kDrawPanel));
    d->Step();
    EXPECT_EQ(d->Get<Text>(P::kDrawTokens)->text, "4");
    ASSERT_TRUE(d->Tap(P::kDrawMachineButton));
    EXPECT_TRUE(Shown(P::kNeedToken));
    EXPECT_FALSE(Draw()->isAnimationing());
    // A refused turn must cost nothing and book nothing.
    EXPECT_EQ(DataController::Instance()->playerData.token, 4);
    EXPECT_TRUE(State().OwnItemDataList().empty());
    ASSERT_TRUE(d->Tap(P::kNeedTokenOK));
    EXPECT_FALSE(Shown(P::kNeedToken));
    EXPECT_TRUE(Shown(P::kDrawPanel));
}

TEST_F(DecorationFlow, DrawOfANewItemOwnsItAndMarksItNew) {
    Boot(5, {});
    // Reached from the draw chooser as well.
    ASSERT_TRUE(d->Tap(CharacterPaths::kDrawButton));
    ASSERT_TRUE(Shown(CharacterPaths::kChooserDeco));
    ASSERT_TRUE(d->Tap(CharacterPaths::kChooserDeco));
    ASSERT_TRUE(Shown(P::kDrawPanel));
    d->Step();
    ASSERT_TRUE(d->Tap(P::kDrawMachineButton));
    ASSERT_TRUE(Draw()->isAnimationing());
    // The prize is not known beforehand, so its number is read here and the later checks follow
    // it.
    const std::string won = Draw()->getItemNumber();
    EXPECT_EQ(DataController::Instance()->playerData.token, 0) << "exactly 5 tokens allow one turn";
    EXPECT_TRUE(State().IsOwnItem(won)) << "the prize is booked before the animation";
    EXPECT_TRUE(DataController::Instance()->IsNewItem(won));
    EXPECT_EQ(DataController::Instance()->playerData.recordData->useToken, 5);
    // A second tap during the turn does nothing (and takes nothing).
    ASSERT_TRUE(d->Tap(P::kDrawMachineButton) || true);
    EXPECT_EQ(DataController::Instance()->playerData.token, 0);
    d->PressKey(KeyCode::Escape);
    d->Step();
    EXPECT_TRUE(Shown(P::kDrawPanel)) << "the back key waits for the turn";
    // 24 steps land within the turn, before the reward opens, so the picture shows the machine
    // moving.
    d->Step(24);
    Shot("capsule_mid_turn");
    ASSERT_TRUE(d->StepUntil([this] { return Shown(P::kReward); }, 120));
    EXPECT_FALSE(Shown(P::kGoldMessage));
    const PlanetDecoItemData item = DataController::Instance()->GetPlanetDecoItemDataForNumber(won);
    EXPECT_EQ(d->Get<Text>(P::kRewardName)->text, LocalizeController::Instance()->GetText(item.localizeCode));
    d->Step(3);
    Shot("capsule_reward_new");
    ASSERT_TRUE(d->Tap(P::kRewardOK));
    EXPECT_FALSE(Shown(P::kReward));
    ASSERT_TRUE(d->Tap(P::kDrawClose));
    EXPECT_FALSE(Shown(P::kDrawPanel));

    // The new mark shows on the item and on its location's tab.
    ASSERT_TRUE(d->Tap(CharacterPaths::kChooserClose));
    OpenDeco();
    // The prize may be of any location, and for location 6 the mark and tab checks are left out.
    if (item.location != 6) {
        // Marks are numbered by the location itself, unlike the tabs: an item of location 2 has
        // Mark2 but is listed under Tab3.
        EXPECT_TRUE(Shown((std::string(P::kDecoNewMarks) + "/Mark" + std::to_string(item.location)).c_str()));
        ShowTab(item.location);
        ASSERT_NE(ButtonOf(won), nullptr);
        EXPECT_TRUE(ButtonOf(won)->_newImage->activeSelf());
        EXPECT_EQ(ButtonOf(won)->itemState, 1);
        nlohmann::json dump;
        DumpDecoration(dump);
        EXPECT_EQ(dump["decoration"]["new"][0], won);
        TapItem(won);
        EXPECT_FALSE(DataController::Instance()->IsNewItem(won)) << "a touch clears the mark";
        EXPECT_FALSE(Shown((std::string(P::kDecoNewMarks) + "/Mark" + std::to_string(item.location)).c_str()));
    }
}

TEST_F(DecorationFlow, DrawOfAnOwnedItemPaysTwoThousandGold) {
    // Every item owned: whatever comes is a duplicate.
    std::vector<std::string> all;
    for (const PlanetDecoItemData* i : DataController::Instance()->AllPlanetDecoItems()) all.push_back(i->number);
    Boot(12, all, {}, 23);
    // Read after the boot and used as the base, so the test does not depend on the starting gold.
    const int gold = DataController::Instance()->playerData.gold;
    OpenDeco();
    ASSERT_TRUE(d->Tap(P::kDecoGachaButton));
    Turn();
    EXPECT_TRUE(Draw()->isAlreadyOwn());
    EXPECT_EQ(DataController::Instance()->playerData.gold, gold + 2000);
    // 12 tokens less the price of 5.
    EXPECT_EQ(DataController::Instance()->playerData.token, 7);
    EXPECT_EQ(State().OwnItemDataList(), all) << "the owned items are unchanged";
    EXPECT_TRUE(Shown(P::kGoldMessage));
    EXPECT_EQ(d->Get<Text>(ScenePaths::kGoldText)->text, std::to_string(gold + 2000));
    d->Step(3);
    Shot("capsule_reward_duplicate_ko");
    // Closing the gold note closes the reward too.
    ASSERT_TRUE(d->Tap(P::kGoldMessageClose));
    EXPECT_FALSE(Shown(P::kGoldMessage));
    EXPECT_FALSE(Shown(P::kReward));
    EXPECT_TRUE(Shown(P::kDrawPanel));
}

TEST_F(DecorationFlow, AlbumShowsCollectedPlanetsInColourAndOthersLocked) {
    // 11013 "Orange|Planet": tier 2, index 13; 11002 is not collected.
    Boot(0, {}, {"11013", "11003"});
    ASSERT_TRUE(d->Tap(P::kCollectButton));
    d->Step(20);  // the list springs back from its reset
    ASSERT_TRUE(Shown(P::kCollectPanel));
    Shot("album");
    // Planets fill the sets six at a time, starting from index 2. Index 13 is at position 11,
    // which is set 1, slot 5; index 2 is at position 0, which is set 0, slot 0.
    auto slot = [this](int setIndex, int slotIndex) {
        return d->Get<PlanetCollectContent>(std::string(P::kCollectContent) + "/CollectSet" + std::to_string(setIndex) +
                                            "/Slot" + std::to_string(slotIndex));
    };
    // The first planet of the catalogue is not shown: slot 0 holds index 2.
    PlanetCollectContent* second = slot(0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->contentData.number, "11002");
    EXPECT_EQ(second->_nameText->text, "???");
    EXPECT_TRUE(second->_contentLockImageObject->activeSelf());
    EXPECT_EQ(second->_contentImage->color, Color::Black());
    EXPECT_FALSE(second->_button->interactable());
    PlanetCollectContent* orange = slot(1, 5);  // index 13 is the twelfth shown
    ASSERT_NE(orange, nullptr);
    EXPECT_EQ(orange->contentData.number, "11013");
    // The bar in the stored name becomes a line break on screen.
    EXPECT_EQ(orange->_nameText->text, "Orange\nPlanet");
    EXPECT_FALSE(orange->_contentLockImageObject->activeSelf());
    EXPECT_EQ(orange->_contentImage->color, Color::White());
    // The star array counts from 0, so tier 2 lights entry 1 and leaves entry 2 off.
    EXPECT_TRUE(orange->_starImageObjectArray[1]->activeSelf());
    EXPECT_FALSE(orange->_starImageObjectArray[2]->activeSelf());

    nlohmann::json dump;
    DumpDecoration(dump);
    EXPECT_EQ(dump["album"]["collected"], 2);
    // One slot fewer than there are planets, because the first is not shown.
    EXPECT_EQ(dump["album"]["slots"], DataController::Instance()->PlanetCount() - 1);

    d->TapAt(orange->GetComponent<RectTransform>()->WorldCenter());
    d->Step();
    ASSERT_TRUE(Shown(P::kPlanetInfo));
    PlanetCollectPanel* panel = d->Get<PlanetCollectPanel>(P::kCollectPanel);
    EXPECT_EQ(panel->_planetIndexText->text, "13");
    EXPECT_EQ(panel->_planetNameText->text, "Orange\nPlanet");
    const PlanetData data = DataController::Instance()->GetPlanetDataFromNumber("11013");
    EXPECT_EQ(panel->_planetWText->text, data.mass);
    EXPECT_EQ(panel->_planetRVText->text, data.rotating);
    EXPECT_EQ(panel->_planetDText->text, data.distance);
    EXPECT_EQ(panel->_planetPSText->text, data.size);
    Shot("album_card");
    d->PressKey(KeyCode::Escape);
    d->Step();
    // The back key closes only the card; the album under it stays open.
    EXPECT_FALSE(Shown(P::kPlanetInfo));
    EXPECT_TRUE(Shown(P::kCollectPanel));

    // A planet collected since the last visit shows in colour on the next.
    ASSERT_TRUE(d->Tap(P::kCollectClose));
    // Changes the data in memory without saving, so the album has to read the collection again
    // when it opens.
    DataController::Instance()->playerData.collectedPlanetHash.insert("11002");
    ASSERT_TRUE(d->Tap(P::kCollectButton));
    d->Step();
    // The pointer from the first visit is used again: the slot object outlives closing the album
    // and is refreshed in place.
    EXPECT_EQ(second->_nameText->text, LocalizeController::Instance()->GetText("22102"));
    EXPECT_TRUE(second->_button->interactable());
}

// Walks through the screens in Korean for the screenshots, which are written only when
// OB_E2E_SHOTS is set. Without it, the test still checks that each tap lands and that the turn
// ends in a reward.
TEST_F(DecorationFlow, KoreanScreens) {
    Boot(5, {"15030", "15031", "15000"}, {"11013"}, 23);
    OpenDeco();
    TapItem("15030");
    TapItem("15031");
    // -1 selects Tab0, the tab before that of location 0.
    ShowTab(-1);
    Shot("deco_partly_dressed_ko");
    ASSERT_TRUE(d->Tap(P::kDecoBuffButton));
    Shot("deco_buffs_ko");
    ASSERT_TRUE(d->Tap(P::kDecoBuffButton));
    ASSERT_TRUE(d->Tap(P::kDecoGachaButton));
    Shot("capsule_ko");
    ASSERT_TRUE(d->Tap(P::kDrawMachineButton));
    d->Step(24);
    Shot("capsule_mid_turn_ko");
    ASSERT_TRUE(d->StepUntil([this] { return Shown(P::kReward); }, 120));
    d->Step(3);
    Shot("capsule_reward_ko");
    ASSERT_TRUE(d->Tap(P::kRewardOK));
    ASSERT_TRUE(d->Tap(P::kDrawClose));
    ASSERT_TRUE(d->Tap(P::kDecoClose));
    Shot("home_ko");
    ASSERT_TRUE(d->Tap(P::kCollectButton));
    d->Step(20);
    Shot("album_ko");
}

}  // namespace
}  // namespace ob::test

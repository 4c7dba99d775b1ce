// The shop opened from the home screen: the video offer with its pause and daily limit on a set
// wall clock, and buying decoration packages with and without enough gold.
#include "e2e/HomePanelsE2E.h"

#include "app/ShopOptionsDump.h"

#include "frame/CustomText.h"
#include "frame/LocalizeController.h"
#include "frame/RequestMessagePanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/GoldItemContent.h"
#include "progression/PackageItemContent.h"
#include "progression/QuestController.h"
#include "progression/ShopPanel.h"
#include "services/AdsManager.h"
#include "services/HouseAdService.h"

namespace ob::test {
namespace {

// Drives the shop by taps and checks each result both on the panel and in the player's stored
// data. The first test moves the fixture's wall clock, now, and steps a frame after each move so
// that the offer's row can follow; WatchVideo() takes it through a whole clip. The second test
// buys one package, is refused another for lack of gold, then restarts on a copy of the data
// folder to see what was saved. Rows are looked up afresh by the helpers, so they can be used
// again after the restart.
class ShopFlow : public HomePanelFlow {
protected:
    GoldItemContent* AdRow() { return d->Get<GoldItemContent>(ScenePaths::kShopAdRow); }

    // Builds the expected label from the localized text, so AdLabel(9) ends in "(9/10)". The text
    // must contain "|X|": otherwise find returns npos and replace throws.
    std::string AdLabel(int left) {
        std::string name = LocalizeController::Instance()->GetText("13096");
        name.replace(name.find("|X|"), 3, "200");
        return name + "(" + std::to_string(left) + "/10)";
    }

    // Watches one video to its end through the clip's own close button.
    void WatchVideo() {
        // The ad has to be ready first, and one more frame lets the row enable its button. A
        // failed ASSERT in this helper leaves the helper alone; the calling test carries on.
        ASSERT_TRUE(d->StepUntil([] { return AdsManager::Instance()->IsReady(); }, 120));
        d->Step();
        ASSERT_TRUE(AdRow()->acceptButton->interactable());
        ASSERT_TRUE(d->Tap(ScenePaths::kShopAdButton));
        ASSERT_TRUE(HouseAdService::ClipOnScreen());
        // The cast gives null if some other ad service is current, so the test must install the
        // house service before calling this.
        auto* ads = dynamic_cast<HouseAdService*>(&RewardedAdService::Current());
        ASSERT_NE(ads, nullptr);
        // The reward has to be earned before the clip is closed, since the checks that follow
        // expect the gold to be paid.
        ASSERT_TRUE(d->StepUntil([ads] { return ads->rewardEarned(); }, 400));
        // The tap is itself the condition, so it is tried again until the close button accepts it.
        ASSERT_TRUE(d->StepUntil([this] { return d->Tap(HouseAdService::kCloseButtonPath); }, 90));
        ASSERT_TRUE(d->StepUntil([] { return !HouseAdService::ClipOnScreen(); }, 30));
    }

    bool TimeShown() { return AdRow()->adsTimeText->gameObject()->activeSelf(); }

    // Finds a package by its set number, not by its place in the list. Inactive rows are passed
    // over, and null means there is no such row on show.
    PackageItemContent* PackageRow(int setNumber) {
        GameObject* content = d->Find(ScenePaths::kShopPackageContent);
        if (!content) return nullptr;
        for (int i = 0; i < content->transform().childCount(); ++i) {
            GameObject* o = content->transform().GetChild(i)->gameObject();
            auto* row = o->GetComponent<PackageItemContent>();
            if (row && o->activeSelf() && row->setNumber == setNumber) return row;
        }
        return nullptr;
    }
};

TEST_F(ShopFlow, VideoOfferPausesTenMinutesAndClosesForTheDayAfterTheTenth) {
    InstallHouseAdService(HouseAdMode::Ready);
    BootToHome();
    DataController* data = DataController::Instance();
    const int gold = data->playerData.gold;
    ASSERT_TRUE(d->Tap(ScenePaths::kShopButton));
    ASSERT_TRUE(Shown(ScenePaths::kShopPanel));
    ASSERT_TRUE(Shown(ScenePaths::kShopGoldView));
    EXPECT_FALSE(Shown(ScenePaths::kShopPackageView));
    EXPECT_EQ(AdRow()->_itemNameText->text, AdLabel(10));
    EXPECT_EQ(d->Get<Text>(ScenePaths::kShopGoldText)->text, std::to_string(gold));
    WatchVideo();
    Shot("shop-gold");  // not yet changed: the video ended this very second

    DailyRecordData& daily = QuestController::Instance()->DailyRecordData();
    EXPECT_EQ(daily.dailyAdsCount, 1);
    EXPECT_EQ(daily.gold, 200);
    EXPECT_EQ(data->playerData.gold, gold + 200);
    EXPECT_EQ(d->Get<Text>(ScenePaths::kShopGoldText)->text, std::to_string(gold + 200)) << "the shop's gold follows";
    EXPECT_EQ(d->Get<Text>(ScenePaths::kGoldText)->text, std::to_string(gold + 200)) << "so does the home's";
    EXPECT_EQ(AdRow()->_itemNameText->text, AdLabel(9));
    d->Step(3);
    EXPECT_FALSE(TimeShown()) << "elapsed 0 s: the offer's display is left alone";

    // One second of the 600 has gone, which leaves 599, or 00:09:59.
    now = now.AddSeconds(1);
    d->Step();
    ASSERT_TRUE(TimeShown());
    EXPECT_EQ(AdRow()->adsTimeText->text, "00:09:59");
    EXPECT_FALSE(AdRow()->acceptButton->interactable());
    EXPECT_FALSE(AdRow()->buttonIcon->gameObject()->activeSelf());
    Shot("shop-countdown");
    // Takes a new dump at each call, so the figures reflect the clock at that moment.
    auto dumped = [] {
        nlohmann::json j;
        DumpShopAndOptions(j);
        return j["shopVideo"];
    };
    EXPECT_EQ(dumped()["remainingToday"], 9);
    EXPECT_EQ(dumped()["secondsToWait"], 599);
    // Now 599.5 s have passed. The half second left is shown as 00:00:00, but the offer must stay
    // closed: the button follows the real time, not the rounded text.
    now = now.AddSeconds(598.5);
    d->Step();
    EXPECT_EQ(AdRow()->adsTimeText->text, "00:00:00");
    EXPECT_FALSE(AdRow()->acceptButton->interactable());
    now = now.AddSeconds(0.5);
    d->Step();
    EXPECT_FALSE(TimeShown()) << "600 s after the video the offer is open again";
    EXPECT_TRUE(AdRow()->acceptButton->interactable());
    EXPECT_TRUE(AdRow()->buttonIcon->gameObject()->activeSelf());

    // Eight more were watched today; the tenth closes the offer until midnight.
    daily.dailyAdsCount = 9;
    // Saving stores the edited count, so the next video is counted as the tenth.
    QuestController::Instance()->SaveDailyRecordData();
    now = DateTime(2026, 3, 14, 21, 30, 0, DateTimeKind::Local);
    WatchVideo();
    EXPECT_EQ(QuestController::Instance()->DailyRecordData().dailyAdsCount, 10);
    EXPECT_EQ(AdRow()->_itemNameText->text, AdLabel(0));
    // From 21:30:15 to midnight is 2 h 29 min 45 s, the 8985 seconds expected from the dump below.
    now = now.AddSeconds(15);
    d->Step();
    ASSERT_TRUE(TimeShown());
    EXPECT_EQ(AdRow()->adsTimeText->text, "02:29:45") << "counts down to local midnight";
    EXPECT_EQ(dumped()["remainingToday"], 0);
    EXPECT_EQ(dumped()["secondsToWait"], 2 * 3600 + 29 * 60 + 45);
    EXPECT_FALSE(AdRow()->acceptButton->interactable());
    // Almost two and a half hours after the video the ten-minute pause is long over, so what still
    // holds the offer closed is the daily limit.
    now = DateTime(2026, 3, 14, 23, 59, 0, DateTimeKind::Local);
    d->Step();
    EXPECT_EQ(AdRow()->adsTimeText->text, "00:01:00") << "not open again after ten minutes";
    // One second into the next day is enough for the count to start again from ten.
    now = DateTime(2026, 3, 15, 0, 0, 1, DateTimeKind::Local);
    d->Step();
    EXPECT_FALSE(TimeShown()) << "a new day opens the offer";
    EXPECT_EQ(dumped()["remainingToday"], 10);
    EXPECT_EQ(dumped()["secondsToWait"], 0);
    EXPECT_TRUE(AdRow()->acceptButton->interactable());

    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(ScenePaths::kShopPanel));
    EXPECT_FALSE(Shown(ScenePaths::kQuitMessage)) << "the back key closed only the shop";
    ASSERT_TRUE(d->Tap(ScenePaths::kShopButton));
    // The label is read after closing and reopening the shop.
    EXPECT_EQ(AdRow()->_itemNameText->text, AdLabel(10)) << "the new day's count";
}

TEST_F(ShopFlow, BuyingAPackageChargesTheFullPriceAndShortGoldChargesNothing) {
    DataController* data = DataController::Instance();
    // Adding the difference brings the gold to exactly 20000, whatever the player started with.
    data->GetGold(20000 - data->playerData.gold, true);
    // Two of set 1's items are owned already.
    const auto set1 = data->GetSetItemDatas(1);
    ASSERT_GE(set1.size(), 6u);
    // Items 0 and 3 are given before the boot, so the home screen comes up with the set partly
    // owned.
    data->planetDecoStateData.GetItem(set1[0]->number, *data, true);
    data->planetDecoStateData.GetItem(set1[3]->number, *data, true);
    const size_t ownedBefore = data->planetDecoStateData.OwnItemDataList().size();
    BootToHome();
    // Counted after the boot, so the growth checked later comes from the purchase alone.
    const size_t newBefore = data->newItemList.size();
    ASSERT_TRUE(d->Tap(ScenePaths::kShopButton));
    ASSERT_TRUE(d->Tap(ScenePaths::kShopPackageTab));
    ASSERT_TRUE(Shown(ScenePaths::kShopPackageView));
    EXPECT_FALSE(Shown(ScenePaths::kShopGoldView));
    d->Step(2);
    Shot("shop-packages");

    PackageItemContent* row = PackageRow(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->_goldPriceText->text, "12000");
    EXPECT_EQ(row->_itemNameText->text, LocalizeController::Instance()->GetText("25101"));
    ASSERT_TRUE(row->_goldButton->interactable());
    TapRect(row->_goldButton.get());
    ASSERT_TRUE(Shown(ScenePaths::kShopPurchaseRequest));
    EXPECT_FALSE(Shown(ScenePaths::kShopNeedGold));
    auto* request = d->Get<RequestMessagePanel>(ScenePaths::kShopPurchaseRequest);
    EXPECT_NE(request->requestMessageText->text.find("12000"), std::string::npos);
    Shot("shop-confirm");
    // No, then buy for real.
    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(ScenePaths::kShopPurchaseRequest)) << "the back key answers no";
    EXPECT_TRUE(Shown(ScenePaths::kShopPanel));
    // Opening the request and answering no must leave the gold untouched.
    EXPECT_EQ(data->playerData.gold, 20000);
    TapRect(row->_goldButton.get());
    ASSERT_TRUE(Shown(ScenePaths::kShopPurchaseRequest));
    ASSERT_TRUE(d->Tap(ScenePaths::kShopPurchaseYes));
    EXPECT_FALSE(Shown(ScenePaths::kShopPurchaseRequest));
    ASSERT_TRUE(Shown(ScenePaths::kShopPurchaseEnd));
    Shot("shop-purchase-done");
    // 20000 - 12000 = 8000.
    EXPECT_EQ(data->playerData.gold, 8000) << "the full price, though two items were owned";
    for (const PlanetDecoItemData* item : set1) EXPECT_TRUE(data->planetDecoStateData.IsOwnItem(item->number));
    // ownedBefore already includes the two items given above, so a set of six would add four.
    EXPECT_EQ(data->planetDecoStateData.OwnItemDataList().size(), ownedBefore + set1.size() - 2)
        << "each item owned once";
    // The new-item list grows by the whole set, including the two items already owned.
    EXPECT_EQ(data->newItemList.size(), newBefore + set1.size());
    EXPECT_FALSE(row->_goldButton->interactable()) << "the set is owned whole";
    EXPECT_EQ(d->Get<Text>(ScenePaths::kShopGoldText)->text, "8000");
    EXPECT_EQ(d->Get<Text>(ScenePaths::kGoldText)->text, "8000");
    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(ScenePaths::kShopPurchaseEnd));
    EXPECT_TRUE(Shown(ScenePaths::kShopPanel));
    EXPECT_TRUE(Shown(ScenePaths::kShopGoldView)) << "told by the back key, the shop goes back to its gold tab";
    ASSERT_TRUE(d->Tap(ScenePaths::kShopPackageTab));

    // 15000 for set 2 with 8000: the need-gold panel, no confirmation, nothing charged.
    PackageItemContent* dear = PackageRow(2);
    ASSERT_NE(dear, nullptr);
    TapRect(dear->_goldButton.get());
    ASSERT_TRUE(Shown(ScenePaths::kShopNeedGold));
    EXPECT_FALSE(Shown(ScenePaths::kShopPurchaseRequest));
    Shot("shop-need-gold");
    EXPECT_EQ(data->playerData.gold, 8000);
    // Too little gold does not disable the button; the refusal comes from the panel after the tap.
    EXPECT_TRUE(dear->_goldButton->interactable());
    ASSERT_TRUE(d->Tap(ScenePaths::kShopNeedGoldOK));
    EXPECT_FALSE(Shown(ScenePaths::kShopNeedGold));

    // Saved, and the owned set stays disabled on every opening.
    const std::filesystem::path keep = MakeTempDir("ob-shop-keep");
    // The data folder is copied while the first game still exists, and the restarted game runs on
    // that copy.
    std::filesystem::copy(d->dataDir(), keep, std::filesystem::copy_options::recursive);
    Restart(keep);
    BootToHome();
    EXPECT_EQ(DataController::Instance()->playerData.gold, 8000);
    ASSERT_TRUE(d->Tap(ScenePaths::kShopButton));
    ASSERT_TRUE(d->Tap(ScenePaths::kShopPackageTab));
    // The row is looked up again because the earlier pointers belong to the game that was
    // replaced.
    ASSERT_NE(PackageRow(1), nullptr);
    EXPECT_FALSE(PackageRow(1)->_goldButton->interactable());
    EXPECT_TRUE(PackageRow(2)->_goldButton->interactable());
    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(ScenePaths::kShopPanel));
    // The game is destroyed before its data folder is deleted, so it cannot use or write files
    // there afterwards.
    d.reset();
    std::filesystem::remove_all(keep);
}

}  // namespace
}  // namespace ob::test

// The quest and achievement panels, opened from the home screen and claimed through the taps a
// player makes, on a fresh data folder whose counters are set through the game's own save code.
#include "e2e/HomePanelsE2E.h"

#include "frame/SimpleBackClosablePanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "progression/AchievementBox.h"
#include "progression/QuestBox.h"
#include "progression/QuestController.h"

namespace ob::test {
namespace {

// 19105: break 30 planets today, 200 gold.
constexpr const char* kBreakQuest = "19105";

TEST_F(HomePanelFlow, ClaimingADailyGoldQuestPaysOnceTheMessageCloses) {
    // Recorded before the boot, so the quest's goal of 30 is already met when the panel first
    // builds its boxes.
    QuestController::Instance()->RecordDailyQuestData(DailyRecordType::PlanetBreak, 30, true);
    BootToHome();
    DataController* data = DataController::Instance();
    // Both gold counters are read as baselines, so the checks below compare differences and do not
    // depend on what a fresh player starts with.
    const int gold = data->playerData.gold;
    const int dayGold = QuestController::Instance()->DailyRecordData().gold;

    ASSERT_TRUE(d->Tap(ScenePaths::kQuestButton));
    ASSERT_TRUE(Shown(ScenePaths::kQuestPanel));
    d->Step(2);
    QuestBox* box = BoxFor<QuestBox>(ScenePaths::kQuestContent, kBreakQuest);
    ASSERT_NE(box, nullptr);
    Button* receive = box->_receiveButton.get();
    EXPECT_TRUE(receive->interactable()) << "goal reached, not yet claimed";
    EXPECT_EQ(box->_currentCountText->text, "30");
    // 30 of 30 planets fill the gauge to exactly 1.
    EXPECT_FLOAT_EQ(box->_gaugeFillImage->fillAmount, 1.0f);
    Shot("quest-claimable");

    TapRect(receive);
    ASSERT_TRUE(Shown(ScenePaths::kQuestRewardMessage));
    // The fixture can start the player in Korean through OB_E2E_LANG, so the expected text follows
    // the language in use.
    EXPECT_EQ(d->Get<SimpleBackClosablePanel>(ScenePaths::kQuestRewardMessage)->messageText->text,
              data->Language() == 23 ? "200 골드" : "200 Gold");
    Shot("quest-reward-message");
    // Two seconds is well over the 0.6 the payment is given further down, so gold that has not
    // moved shows that the claim waits for OK and not for time.
    d->StepSeconds(2);
    EXPECT_EQ(data->playerData.gold, gold) << "an open message records nothing";

    ASSERT_TRUE(d->Tap(ScenePaths::kQuestRewardOK));
    EXPECT_FALSE(Shown(ScenePaths::kQuestRewardMessage));
    EXPECT_TRUE(Shown(ScenePaths::kQuestBlocker)) << "the panel is blocked while the claim is paid";
    // OK has closed the message but the gold is still unpaid: the payment comes a moment later,
    // and the blocker covers the gap.
    EXPECT_EQ(data->playerData.gold, gold);
    // Pressed on purpose inside that gap: closing the panel now would cut into a claim that is not
    // yet paid.
    d->PressKey(KeyCode::Escape);
    EXPECT_TRUE(Shown(ScenePaths::kQuestPanel)) << "the back key waits for the claim";
    d->StepSeconds(0.6);
    EXPECT_FALSE(Shown(ScenePaths::kQuestBlocker));
    EXPECT_EQ(data->playerData.gold, gold + 200);
    // One claim moves the player's gold, the day's gold record and the gold text on the home
    // screen, so the three are checked together.
    EXPECT_EQ(QuestController::Instance()->DailyRecordData().gold, dayGold + 200);
    EXPECT_EQ(d->Get<Text>(ScenePaths::kGoldText)->text, std::to_string(gold + 200));
    EXPECT_TRUE(QuestController::Instance()->IsTodayClear(kBreakQuest));

    // Refreshed: the claimed quest shows the claimed look and sorts last.
    GameObject* content = d->Find(ScenePaths::kQuestContent);
    int shown = 0;
    QuestBox* last = nullptr;
    // The content also holds inactive pooled boxes, which are skipped. Children are visited in
    // list order, so the last active one is the box shown at the bottom.
    for (int i = 0; i < content->transform().childCount(); ++i) {
        GameObject* o = content->transform().GetChild(i)->gameObject();
        if (!o->activeSelf()) continue;
        ++shown;
        last = o->GetComponent<QuestBox>();
    }
    EXPECT_EQ(shown, 9);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->_questData.number, kBreakQuest);
    EXPECT_FALSE(last->_receiveButton->interactable());
    // The button's target graphic is held as a general type, so it is cast to Image to reach the
    // sprite. Entry 2 of the array is the claimed look.
    EXPECT_EQ(dynamic_cast<Image*>(last->_receiveButton->targetGraphic.get())->sprite,
              last->_clearStateButtonSpriteArray[2]);
    // Position 0 is the bottom of the list, where the claimed quest now sits, so that the
    // screenshot shows it.
    d->Get<ScrollRect>("Canvas/HomePanels/QuestPanel/QuestScrollView")->SetVerticalNormalizedPosition(0);
    d->Step(2);
    Shot("quest-claimed-scrolled");

    d->PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(ScenePaths::kQuestPanel)) << "Escape closes the panel";
    EXPECT_FALSE(Shown(ScenePaths::kQuitMessage));

    // A new process on the same data: the claim is kept.
    const std::filesystem::path dir = d->dataDir();
    const std::filesystem::path keep = MakeTempDir("ob-quest-keep");
    // The copy is taken with the first game still running, so the claim has to be on disk already
    // and cannot rely on being saved at exit.
    std::filesystem::copy(dir, keep, std::filesystem::copy_options::recursive);
    Restart(keep);
    BootToHome();
    EXPECT_TRUE(QuestController::Instance()->IsTodayClear(kBreakQuest));
    EXPECT_EQ(DataController::Instance()->playerData.gold, gold + 200);
    ASSERT_TRUE(d->Tap(ScenePaths::kQuestButton));
    d->Step(2);
    QuestBox* again = BoxFor<QuestBox>(ScenePaths::kQuestContent, kBreakQuest);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->_receiveButton->interactable());
    d.reset();
    std::filesystem::remove_all(keep);
}

TEST_F(HomePanelFlow, ClaimingEveryTierOfAChainRemovesItsBox) {
    // Five games played in total: every Play tier but the goals above stays open; raise it past all.
    DataController* data = DataController::Instance();
    // 1000 games is past the goal of all five tiers, so they can be claimed one after another
    // without playing in between.
    data->RecordPlayerData(RecordDataType::PlayCount, 1000, true);
    BootToHome();
    const int tokens = data->playerData.token;
    const int gold = data->playerData.gold;
    ASSERT_TRUE(d->Tap(ScenePaths::kAchievementButton));
    d->Step(2);
    Shot("achievements");
    const char* tiers[] = {"19251", "19252", "19253", "19254", "19255"};
    // Looked up once and kept: the same box moves on to the next tier after a claim, which the
    // loop checks by its quest number.
    AchievementBox* box = BoxFor<AchievementBox>(ScenePaths::kAchievementContent, tiers[0]);
    ASSERT_NE(box, nullptr);
    for (const char* tier : tiers) {
        ASSERT_EQ(box->_questData.number, tier);
        ASSERT_TRUE(box->_receiveButton->interactable()) << tier;
        TapRect(box->_receiveButton.get());
        // Checked before OK is tapped: the button goes dead with the first tap, so a second one
        // cannot start the same claim again.
        EXPECT_FALSE(box->_receiveButton->interactable()) << "disabled at the tap";
        ASSERT_TRUE(d->Tap(ScenePaths::kAchievementRewardOK));
        // Gives the claim time to be paid and the box time to take up the next tier, which the
        // next pass expects to find in it.
        d->StepSeconds(0.6);
        EXPECT_TRUE(QuestController::Instance()->IsClear(tier));
    }
    EXPECT_FALSE(box->_receiveButton->interactable()) << "the last tier stays shown, disabled";
    // The five rewards together: 500 + 4500 + 12500 = 17500 gold and 10 + 20 = 30 tokens.
    EXPECT_EQ(data->playerData.gold, gold + 500 + 4500 + 12500);
    EXPECT_EQ(data->playerData.token, tokens + 10 + 20);

    // The finished box stays until the list is built again, so the panel is closed and reopened
    // before looking for it.
    ASSERT_TRUE(d->Tap(ScenePaths::kAchievementClose));
    ASSERT_TRUE(d->Tap(ScenePaths::kAchievementButton));
    d->Step(2);
    GameObject* content = d->Find(ScenePaths::kAchievementContent);
    for (int i = 0; i < content->transform().childCount(); ++i) {
        GameObject* o = content->transform().GetChild(i)->gameObject();
        // An inactive box in the pool may still carry the Play type from earlier use, so just the
        // active ones are checked.
        if (auto* b = o->GetComponent<AchievementBox>(); b && o->activeSelf()) {
            EXPECT_NE(b->_achieveType, AchieveType::Play) << "no box for a fully claimed chain";
        }
    }
}

TEST_F(HomePanelFlow, MoneyAchievementGaugeFollowsGoldLive) {
    BootToHome();
    ASSERT_TRUE(d->Tap(ScenePaths::kAchievementButton));
    d->Step(2);
    AchievementBox* box = BoxFor<AchievementBox>(ScenePaths::kAchievementContent, "19261");
    ASSERT_NE(box, nullptr);
    const float before = box->_gaugeFillImage->fillAmount;
    // Recorded while the panel stays open: the gauge has to follow within the next frame, without
    // reopening the panel.
    DataController::Instance()->RecordPlayerData(RecordDataType::EarnGold, 2500, true);
    d->Step();
    EXPECT_GT(box->_gaugeFillImage->fillAmount, before);
    // The gauge is the gold earned over the goal of 5000: a total of 2500, for example, fills it
    // to 0.5.
    EXPECT_NEAR(box->_gaugeFillImage->fillAmount,
                static_cast<float>(DataController::Instance()->playerData.recordData->earnGold) / 5000.0f, 1e-4);
}

}  // namespace
}  // namespace ob::test

// The result panel's offers and the rewards of watched videos.
#include <gtest/gtest.h>

#include <string>

#include "data/DataController.h"
#include "frame/LocalizeController.h"
#include "platform/services/RewardedAdService.h"
#include "platform/ui/Text.h"
#include "progression/QuestController.h"
#include "services/AdsManager.h"
#include "solo/GameOverPanel.h"
#include "solo/GameScene.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// A video service that is ready when told and ends each video with the result it is given.
class ScriptedAds final : public RewardedAdService {
public:
    // Read through IsReady for any id, so a test can withdraw the video at any point.
    bool ready = true;
    // Stays in force until a test changes it, so repeated shows end the same way.
    AdShowResult next = AdShowResult::Finished;
    int shown = 0;
    void Initialize(const std::string&) override {}
    bool IsReady(const std::string&) const override { return ready; }
    // Start and finish are both reported before the call returns. Tests can therefore check a
    // reward right after ShowAds, without stepping the driver.
    void Show(const std::string& id) override {
        ++shown;
        NotifyStart(id);
        NotifyFinish(id, next);
    }
};

// Puts the scripted service and fresh controllers in place for each test. The service is installed
// before AdsManager is created, and the destructor takes down the manager first and then the
// service pointer, while the service member is still alive.
struct AdsFixture : ::testing::Test {
    test::TestDriver d;
    ScriptedAds service;
    AdsFixture() {
        RewardedAdService::SetCurrent(&service);
        DataController::Create();
        LocalizeController::Create();
        QuestController::Create();
        AdsManager::Create("test-game");
    }
    ~AdsFixture() override {
        AdsManager::Destroy();
        RewardedAdService::SetCurrent(nullptr);
    }
    Text* MakeText(const char* name) { return GameObject::Create(name)->AddComponent<Text>(); }
};

// A clear worth 120 pays another 2 x 120 = 240 for the video, and the panel shows the sum, 120 +
// 240 = 360. The reward is used up by the first video, so a second one needs a new SetAdType.
TEST_F(AdsFixture, WinVideoPaysTwiceTheClearGoldOnce) {
    GameObject* panelObject = GameObject::Create("GameOver");
    auto* panel = panelObject->AddComponent<GameOverPanel>();
    panel->_goldText = MakeText("Gold");
    AdsManager* ads = AdsManager::Instance();
    ads->gameOverPanel = panel;
    const int gold = DataController::Instance()->playerData.gold;
    ads->SetAdType(RewardType::Win, 120);
    ads->ShowAds();
    EXPECT_EQ(DataController::Instance()->playerData.gold, gold + 240);
    EXPECT_EQ(panel->_goldText->GetText(), "360");
    ads->ShowAds();  // no new SetAdType: nothing more
    EXPECT_EQ(DataController::Instance()->playerData.gold, gold + 240);
}

// Ten videos at 200 gold each give 2000. Unlike the win reward, the shop type keeps paying after a
// single SetAdType, and each view also counts in the daily record, from which the row's label
// reaches (0/10).
TEST_F(AdsFixture, ShopVideosCountDownToZeroAndPayGold) {
    struct Row : IShopAdsTarget {
        std::string label;
        void SetNameText(const std::string& t) override { label = t; }
    } row;
    AdsManager* ads = AdsManager::Instance();
    ads->shopAdsTarget = &row;
    ads->SetAdType(RewardType::Shop, 0);
    const int gold = DataController::Instance()->playerData.gold;
    for (int i = 0; i < 10; ++i) ads->ShowAds();
    EXPECT_EQ(DataController::Instance()->playerData.gold, gold + 2000);
    EXPECT_EQ(QuestController::Instance()->DailyRecordData().dailyAdsCount, 10);
    EXPECT_NE(row.label.find("(0/10)"), std::string::npos) << row.label;
    // The mark |X| must not be left standing in the finished label.
    EXPECT_EQ(row.label.find("|X|"), std::string::npos);
    // The row is a local of this test, while the manager lives until the fixture's destructor, so
    // the pointer is cleared before the row goes away.
    ads->shopAdsTarget = nullptr;
}

TEST_F(AdsFixture, OnlyFinishedVideosReward) {
    AdsManager* ads = AdsManager::Instance();
    DailyRecordData& daily = QuestController::Instance()->DailyRecordData();
    const int views = daily.viewAds;
    // Set once for three videos: the skipped and the failed one give nothing but leave the type in
    // force, so the finished one can still grant the continue.
    ads->SetAdType(RewardType::Fail, 0);
    for (AdShowResult r : {AdShowResult::Skipped, AdShowResult::Failed}) {
        service.next = r;
        ads->ShowAds();
    }
    EXPECT_EQ(daily.viewAds, views);
    EXPECT_FALSE(DataController::Instance()->continueChance);
    service.next = AdShowResult::Finished;
    ads->ShowAds();
    EXPECT_EQ(daily.viewAds, views + 1);
    EXPECT_TRUE(DataController::Instance()->continueChance);

    // The lotto video must both grant the chance and leave this object inactive.
    GameObject* reward = GameObject::Create("Reward");
    ads->rewardPanel = reward;
    ads->SetAdType(RewardType::Lotto, 0);
    ads->ShowAds();
    EXPECT_TRUE(DataController::Instance()->lottoChance);
    EXPECT_FALSE(reward->activeSelf());

    service.ready = false;
    // Taken as a baseline because the earlier videos of this test have already raised the counter.
    const int shown = service.shown;
    ads->ShowAds();
    EXPECT_EQ(service.shown, shown) << "nothing is shown when no video is ready";
}

// Which end buttons the result panel shows, by result, continues used and video readiness.
struct OfferCase {
    const char* name;
    bool clear;
    // Goes into the scene's tryCount; 1 means that the single continue has been used.
    int tries;
    bool ready;
    bool continueShown, clearAdsShown, retryShown, markShown;
    // Shop stands for "left alone" here, since the test sets that type before it opens the panel.
    RewardType typeAfter;
};

// Joins the fixture to the table, so each row runs with its own service, controllers and objects.
class ResultOffers : public AdsFixture, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(ResultOffers, ButtonsFollowTheTable) {
    const OfferCase& c = GetParam();
    service.ready = c.ready;
    GameObject* sceneObject = GameObject::Create("Scene");
    auto* scene = sceneObject->AddComponent<GameScene>();
    scene->tryCount = c.tries;
    auto* panel = GameObject::Create("GameOver")->AddComponent<GameOverPanel>();
    panel->_gameScene = scene;
    panel->_pointText = MakeText("Point");
    panel->_maxPointText = MakeText("Max");
    panel->_continueButton = GameObject::Create("Continue");
    panel->_clearAdsButton = GameObject::Create("ClearAds");
    panel->_retryButton = GameObject::Create("Retry");
    panel->_adIconObject = GameObject::Create("Mark");
    // Both values are chosen so that a change shows: the type differs from the Win and Fail that
    // an offer sets, and the continue chance starts true to make its reset visible.
    AdsManager::Instance()->SetAdType(RewardType::Shop, 0);
    DataController::Instance()->continueChance = true;

    panel->SetPanel(900, 4, 40, c.clear, false);
    EXPECT_EQ(panel->_continueButton->activeSelf(), c.continueShown);
    EXPECT_EQ(panel->_clearAdsButton->activeSelf(), c.clearAdsShown);
    EXPECT_EQ(panel->_retryButton->activeSelf(), c.retryShown);
    EXPECT_EQ(panel->_adIconObject->activeSelf(), c.markShown);
    EXPECT_EQ(AdsManager::Instance()->rewardType, c.typeAfter);
    EXPECT_FALSE(DataController::Instance()->continueChance) << "every result panel resets the continue";
    EXPECT_EQ(panel->_pointText->GetText(), c.clear ? "900" : "0") << "a game over shows no points";
}

// A video is offered when no continue was used and a video is ready. A clear then shows the clear
// button and sets Win; a game over shows the continue button and sets Fail. The mark goes with
// either offer, and retry appears on each game over, with or without one.
INSTANTIATE_TEST_SUITE_P(
    Table, ResultOffers,
    ::testing::Values(OfferCase{"ClearAfterContinue", true, 1, true, false, false, false, false, RewardType::Shop},
                      OfferCase{"ClearWithVideo", true, 0, true, false, true, false, true, RewardType::Win},
                      OfferCase{"ClearNoVideo", true, 0, false, false, false, false, false, RewardType::Shop},
                      OfferCase{"OverAfterContinue", false, 1, true, false, false, true, false, RewardType::Shop},
                      OfferCase{"OverWithVideo", false, 0, true, true, false, true, true, RewardType::Fail},
                      OfferCase{"OverNoVideo", false, 0, false, false, false, true, false, RewardType::Shop}),
    [](const ::testing::TestParamInfo<OfferCase>& p) { return p.param.name; });

TEST_F(AdsFixture, ContinueBeforeTheVideoShowsTheVideoInstead) {
    auto* scene = GameObject::Create("Scene")->AddComponent<GameScene>();
    auto* panel = GameObject::Create("GameOver")->AddComponent<GameOverPanel>();
    panel->_gameScene = scene;
    panel->_continueButton = GameObject::Create("Continue");
    panel->_adIconObject = GameObject::Create("Mark");
    // A game over with a ready video and no continue used, so the panel sets the Fail type that
    // the first touch relies on.
    panel->SetPanel(0, 2, 20, false, false);
    service.next = AdShowResult::Finished;
    // The service finishes the video within this call, so the chance is already granted on return.
    // The second touch finds it, closes the panel and raises tryCount to 1.
    panel->OnTouchContinueButton();  // the mark is shown: watch first
    EXPECT_EQ(service.shown, 1);
    EXPECT_TRUE(panel->gameObject()->activeSelf()) << "no continue yet";
    EXPECT_TRUE(DataController::Instance()->continueChance);
    panel->OnTouchContinueButton();  // now it continues
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(scene->tryCount, 1);
    EXPECT_TRUE(scene->isWaitContinue());
}

}  // namespace
}  // namespace ob

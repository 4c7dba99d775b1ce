/*
 * Keeps the single listener to RewardedAdService and turns a finished video into one of four
 * rewards. The constructor registers with the service and the destructor unregisters, so the
 * listener's lifetime matches the singleton's. A caller sets rewardType and rewardGold, then calls
 * ShowAds; the service answers later through OnAdFinish, which reads those two fields to choose
 * the grant. Skipped and failed videos leave the quest and player data untouched.
 */
#include "services/AdsManager.h"

#include "data/DataController.h"
#include "frame/Function.h"
#include "frame/LocalizeController.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "progression/QuestController.h"

namespace ob {
namespace {
std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // pattern is not expanded again.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}
}  // namespace

AdsManager* AdsManager::Instance() {
    if (!_instance) _instance.reset(new AdsManager(""));
    return _instance.get();
}

AdsManager* AdsManager::Create(const std::string& gameId) {
    // The new manager is constructed, and registered, before reset() destroys the old one.
    // Pointers obtained earlier from Instance() or Create() dangle after this.
    _instance.reset(new AdsManager(gameId));
    return _instance.get();
}

void AdsManager::Destroy() { _instance.reset(); }

AdsManager::AdsManager(std::string gameId) : gameID(std::move(gameId)) {
    RewardedAdService& service = RewardedAdService::Current();
    service.AddListener(this);
    service.Initialize(gameID);
}

AdsManager::~AdsManager() { RewardedAdService::Current().RemoveListener(this); }

void AdsManager::Initialize() {
    RewardedAdService& service = RewardedAdService::Current();
    service.AddListener(this);
    service.Initialize(gameID);
}

bool AdsManager::IsReady() const { return RewardedAdService::Current().IsReady(rewardedID); }

void AdsManager::ShowAds() {
    if (IsReady()) RewardedAdService::Current().Show(rewardedID);
}

void AdsManager::OnAdReady(const std::string& placementId) { Log::Info(placementId); }
void AdsManager::OnAdError(const std::string& message) { Log::Error(message); }
void AdsManager::OnAdStart(const std::string& placementId) { Log::Info(placementId); }

void AdsManager::OnAdFinish(const std::string&, AdShowResult result) {
    switch (result) {
        case AdShowResult::Skipped: Log::Info("Skip"); return;
        case AdShowResult::Failed: Log::Info("Fail"); return;
        case AdShowResult::Finished: break;
    }
    Log::Info("Finish");
    QuestController* quests = QuestController::Instance();
    // Counts each finished video, whichever reward it grants.
    quests->DailyRecordData().viewAds += 1;
    switch (rewardType) {
        case RewardType::Shop: GrantShop(); break;
        case RewardType::Win: GrantWin(); break;
        case RewardType::Fail: DataController::Instance()->continueChance = true; break;
        case RewardType::Lotto:
            if (GameObject* panel = rewardPanel.get()) panel->SetActive(false);
            DataController::Instance()->lottoChance = true;
            break;
    }
}

void AdsManager::GrantShop() {
    QuestController* quests = QuestController::Instance();
    DailyRecordData& daily = quests->DailyRecordData();
    daily.dailyAdsCount += 1;
    Log::Info("광고 횟수 : " + std::to_string(daily.dailyAdsCount));
    const std::string name =
        ReplaceAll(LocalizeController::Instance()->GetText("13096"), "|X|", std::to_string(kShopGold));
    // Uses the count after the increment: the first video of the day gives 10 - 1, so the label
    // ends in "(9/10)".
    const std::string label =
        Function::Format("{0}({1}/10)", {name, std::to_string(kDailyShopAds - daily.dailyAdsCount)});
    daily.shopAdsTime = DateTime::Now();
    if (shopAdsTarget) shopAdsTarget->SetNameText(label);
    DataController::Instance()->GetGold(kShopGold, false);
    quests->RecordDailyQuestData(DailyRecordType::Gold, kShopGold, true);
}

void AdsManager::GrantWin() {
    Log::Info("클리어 보상: " + std::to_string(rewardGold) + "x3");
    DataController* data = DataController::Instance();
    // Passes on only the two extra shares. With rewardGold 50 this is 100, while the panel below
    // is told 50.
    data->GetGold(2 * rewardGold, true);
    data->RecordPlayerData(RecordDataType::EarnGold, 2 * rewardGold, true);
    if (auto* panel = dynamic_cast<IWinAdsTarget*>(gameOverPanel.get())) panel->SetAdsGold(rewardGold);
    // Must come after the panel has read the value. Zero means a repeated finish without a new
    // SetAdType adds no gold.
    rewardGold = 0;
}

}  // namespace ob

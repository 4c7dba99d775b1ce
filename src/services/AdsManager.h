// The one object that talks to the rewarded-video service. Whoever offers a video first says
// which reward the next completed video grants (SetAdType), then shows it; when the service
// reports a video watched to the end, the reward is granted and the offering screen is told.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/services/RewardedAdService.h"

namespace ob {

enum class RewardType { Shop = 0, Win = 1, Fail = 2, Lotto = 3 };

// The shop's video row, which shows how many videos are left today.
class IShopAdsTarget {
public:
    virtual ~IShopAdsTarget() = default;
    virtual void SetNameText(const std::string& text) = 0;
};

// The result panel that offered the clear video: told the clear gold once its tripled reward
// is granted.
class IWinAdsTarget {
public:
    virtual ~IWinAdsTarget() = default;
    virtual void SetAdsGold(int gold) = 0;
};

class AdsManager final : public IRewardedAdListener {
public:
    static constexpr int kShopGold = 200;
    static constexpr int kDailyShopAds = 10;

    // The game identifier comes from the settings; the placement is the game's rewarded video.
    static AdsManager* Instance();
    static bool Exists() { return _instance != nullptr; }
    static AdsManager* Create(const std::string& gameId);
    static void Destroy();

    std::string gameID;
    std::string rewardedID = "rewardedVideo";
    RewardType rewardType = RewardType::Fail;
    int rewardGold = 0;
    WeakRef<Component> gameOverPanel;  // dynamic type IWinAdsTarget; a gone panel is skipped
    WeakRef<GameObject> rewardPanel;
    IShopAdsTarget* shopAdsTarget = nullptr;  // set by the shop while it is open

    void Initialize();
    bool IsReady() const;
    void ShowAds();
    void SetAdType(RewardType type, int value) {
        rewardType = type;
        rewardGold = value;
    }

    void OnAdReady(const std::string& placementId) override;
    void OnAdError(const std::string& message) override;
    void OnAdStart(const std::string& placementId) override;
    void OnAdFinish(const std::string& placementId, AdShowResult result) override;

    ~AdsManager() override;

private:
    explicit AdsManager(std::string gameId);
    void GrantShop();
    void GrantWin();

    static inline std::unique_ptr<AdsManager> _instance;
};

}  // namespace ob

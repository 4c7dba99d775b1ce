// RewardedAdService: the rewarded-video service the game offers videos through. Initialize
// with a game identifier, ask whether a placement is ready, show it; listeners hear ready, error,
// start and finish (with the result) on the main thread. The game installs its implementation
// with SetCurrent (the house-ad service); without one, nothing is ever ready.
#pragma once

#include <string>
#include <vector>

namespace ob {

enum class AdShowResult { Failed = 0, Skipped = 1, Finished = 2 };

class IRewardedAdListener {
public:
    virtual ~IRewardedAdListener() = default;
    virtual void OnAdReady(const std::string& placementId) = 0;
    virtual void OnAdError(const std::string& message) = 0;
    virtual void OnAdStart(const std::string& placementId) = 0;
    virtual void OnAdFinish(const std::string& placementId, AdShowResult result) = 0;
};

class RewardedAdService {
public:
    virtual ~RewardedAdService() = default;
    virtual void AddListener(IRewardedAdListener* listener);
    virtual void RemoveListener(IRewardedAdListener* listener);
    virtual void Initialize(const std::string& gameId) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId) = 0;

    // Never null: the installed service, or one that is never ready.
    static RewardedAdService& Current();
    // Not owned; nullptr restores the never-ready one.
    static void SetCurrent(RewardedAdService* service);

protected:
    const std::vector<IRewardedAdListener*>& listeners() const { return _listeners; }
    // Notifies a copy of the list, so a listener may remove itself.
    void NotifyReady(const std::string& placementId);
    void NotifyError(const std::string& message);
    void NotifyStart(const std::string& placementId);
    void NotifyFinish(const std::string& placementId, AdShowResult result);

private:
    std::vector<IRewardedAdListener*> _listeners;
};

}  // namespace ob

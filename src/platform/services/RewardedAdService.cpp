/*
 * Holds the installed ad service and passes its events on to listeners. Current() returns the
 * installed pointer or a fallback that is never ready, so callers need no null check. Listeners
 * are kept as bare pointers, so each one has to remove itself before it is destroyed.
 */
#include "platform/services/RewardedAdService.h"

#include <algorithm>

namespace ob {
namespace {

class NeverReady final : public RewardedAdService {
public:
    void Initialize(const std::string&) override {}
    bool IsReady(const std::string&) const override { return false; }
    // Reports Failed before returning, without a start event, so a caller waiting for the finish
    // still gets its answer.
    void Show(const std::string& placementId) override { NotifyFinish(placementId, AdShowResult::Failed); }
};

RewardedAdService* g_current = nullptr;

// Never destroyed: listeners that outlive main (the process-long ads manager) may still remove
// themselves from it while statics are torn down.
RewardedAdService& Fallback() {
    static NeverReady* service = new NeverReady();
    return *service;
}

}  // namespace

RewardedAdService& RewardedAdService::Current() { return g_current ? *g_current : Fallback(); }
void RewardedAdService::SetCurrent(RewardedAdService* service) { g_current = service; }

// Null and repeated listeners are ignored, so one added twice hears each event once and a single
// removal is enough.
void RewardedAdService::AddListener(IRewardedAdListener* listener) {
    if (listener && std::find(_listeners.begin(), _listeners.end(), listener) == _listeners.end())
        _listeners.push_back(listener);
}

void RewardedAdService::RemoveListener(IRewardedAdListener* listener) { std::erase(_listeners, listener); }

// The copy is fixed before the first call: a listener added during the round waits for the next
// event, and one removed by another listener is still called, so it must stay alive until the
// round ends.
void RewardedAdService::NotifyReady(const std::string& id) {
    for (IRewardedAdListener* l : std::vector<IRewardedAdListener*>(_listeners)) l->OnAdReady(id);
}
void RewardedAdService::NotifyError(const std::string& message) {
    for (IRewardedAdListener* l : std::vector<IRewardedAdListener*>(_listeners)) l->OnAdError(message);
}
void RewardedAdService::NotifyStart(const std::string& id) {
    for (IRewardedAdListener* l : std::vector<IRewardedAdListener*>(_listeners)) l->OnAdStart(id);
}
void RewardedAdService::NotifyFinish(const std::string& id, AdShowResult result) {
    for (IRewardedAdListener* l : std::vector<IRewardedAdListener*>(_listeners)) l->OnAdFinish(id, result);
}

}  // namespace ob

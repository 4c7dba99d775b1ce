// AnalyticsReporter: reports game starts, game ends, new-day opens and app opens to the primary
// analytics service. A scene component that keeps its object across scene loads. Events are
// dropped, not queued, until the service's readiness check has succeeded; that check completes
// on a worker thread, which only sets the atomic availability flag and sends the app-open event.
#pragma once

#include <atomic>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DateTime.h"
#include "platform/core/Event.h"

namespace ob {

class AnalyticsReporter : public Component {
public:
    static bool Available() { return _available.load(); }
    static AnalyticsReporter* Instance() { return _instance.get(); }

    static void EventGameStart(const std::string& stage, const std::string& charId);
    static void EventGameEnd(const std::string& stage);
    static void EventNewDateOpen();
    static void EventAppOpen();

    // "yyyy/MM/dd-hh:mm:ss" with 12-hour hours.
    static std::string TimeText(const DateTime& time);

    // Forgets availability (a new run of the reporter in tests).
    static void ResetForTests() { _available = false; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Routine CheckRoutine();

    ListenerId _newDateListener = 0;

    static inline std::atomic<bool> _available{false};
    static inline WeakRef<AnalyticsReporter> _instance;
};

}  // namespace ob

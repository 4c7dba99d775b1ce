// AnalyticsAppEventsService: the social service's app-event analytics (activation and named app
// events), as the game's AppEventsReporter uses it. All calls and the initialization handler run
// on the main thread. Implemented by AnalyticsAppEvents on top of AnalyticsEventLog.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ob {

class AnalyticsAppEventsService {
public:
    virtual ~AnalyticsAppEventsService() = default;

    virtual bool IsInitialized() const = 0;
    // Initializes the service; `onInitComplete` runs once it is ready (on the main thread).
    virtual void Init(std::function<void()> onInitComplete) = 0;
    virtual void ActivateApp() = 0;
    virtual void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                             const std::map<std::string, std::string>& parameters) = 0;
};

}  // namespace ob

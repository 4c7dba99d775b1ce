// AnalyticsAppEvents: our social app-event service. Activations and app events go into the same
// event log as the primary service, under the source "appevents". Initialization is immediate
// and runs its handler at once, on the caller's (main) thread.
#pragma once

#include <memory>

#include "platform/services/AnalyticsAppEventsService.h"
#include "platform/services/AnalyticsEventLog.h"

namespace ob {

class AnalyticsAppEvents : public AnalyticsAppEventsService {
public:
    static constexpr const char* EventActivateApp = "activate_app";

    explicit AnalyticsAppEvents(std::shared_ptr<AnalyticsEventLog> log) : _log(std::move(log)) {}

    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void()> onInitComplete) override;
    void ActivateApp() override;
    void LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                     const std::map<std::string, std::string>& parameters) override;

private:
    std::shared_ptr<AnalyticsEventLog> _log;
    bool _initialized = false;
};

}  // namespace ob

// AnalyticsServices: where the two analytics reporters find their services. By default both
// share one AnalyticsEventLog in the persistent data folder's "Analytics", built on first use
// with `settings` (the app fills them from its settings before the reporters start). Tests and
// the app may install their own services with Use().
#pragma once

#include <memory>

#include "platform/services/AnalyticsAppEventsService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AnalyticsSettings.h"

namespace ob {

class AnalyticsServices {
public:
    static AnalyticsSettings& settings();
    static std::shared_ptr<AnalyticsService> Primary();
    static std::shared_ptr<AnalyticsAppEventsService> AppEvents();
    static void Use(std::shared_ptr<AnalyticsService> primary, std::shared_ptr<AnalyticsAppEventsService> appEvents);
    // Drops the services (the default ones are built again on next use).
    static void Reset();

private:
    static void BuildDefaults();
};

}  // namespace ob

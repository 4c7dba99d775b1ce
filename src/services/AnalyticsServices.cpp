/*
 * Holds the settings and the two shared analytics services in one function-local static. Both
 * getters run BuildDefaults first, so an empty slot is filled on request. Nothing here locks the
 * slots.
 */
#include "services/AnalyticsServices.h"

#include "platform/core/Engine.h"
#include "platform/services/AnalyticsAppEvents.h"
#include "platform/services/AnalyticsEventLog.h"

namespace ob {

namespace {

struct Slots {
    AnalyticsSettings settings;
    std::shared_ptr<AnalyticsService> primary;
    std::shared_ptr<AnalyticsAppEventsService> appEvents;
};

Slots& State() {
    static Slots slots;
    return slots;
}

}  // namespace

AnalyticsSettings& AnalyticsServices::settings() { return State().settings; }

void AnalyticsServices::BuildDefaults() {
    Slots& s = State();
    if (s.primary && s.appEvents) return;
    std::filesystem::path folder = "Analytics";
    // Without an engine the folder stays relative to the working directory.
    if (Engine::Exists()) folder = Engine::Get().app().persistentDataPath / "Analytics";
    auto log = std::make_shared<AnalyticsEventLog>(folder, s.settings);
    // Only empty slots are filled. After Use(custom, nullptr), the next getter keeps custom and
    // builds app events on a new log of its own.
    if (!s.primary) s.primary = log;
    if (!s.appEvents) s.appEvents = std::make_shared<AnalyticsAppEvents>(log);
}

std::shared_ptr<AnalyticsService> AnalyticsServices::Primary() {
    BuildDefaults();
    return State().primary;
}

std::shared_ptr<AnalyticsAppEventsService> AnalyticsServices::AppEvents() {
    BuildDefaults();
    return State().appEvents;
}

void AnalyticsServices::Use(std::shared_ptr<AnalyticsService> primary,
                            std::shared_ptr<AnalyticsAppEventsService> appEvents) {
    State().primary = std::move(primary);
    State().appEvents = std::move(appEvents);
}

void AnalyticsServices::Reset() {
    State().primary.reset();
    State().appEvents.reset();
}

}  // namespace ob

/*
 * Forwards activations and app events to a shared event log; until Init has found that log
 * present, calls are dropped.
 */
#include "platform/services/AnalyticsAppEvents.h"

namespace ob {

void AnalyticsAppEvents::Init(std::function<void()> onInitComplete) {
    _initialized = _log != nullptr;
    // Without a log the handler is not called.
    if (_initialized && onInitComplete) onInitComplete();
}

void AnalyticsAppEvents::ActivateApp() {
    if (_initialized) _log->Record("appevents", EventActivateApp, {});
}

void AnalyticsAppEvents::LogAppEvent(std::string_view name, std::optional<float> valueToSum,
                                     const std::map<std::string, std::string>& parameters) {
    if (!_initialized) return;
    std::vector<AnalyticsParameter> list;
    for (const auto& [key, value] : parameters) list.push_back({key, value});
    std::optional<double> value;
    // An absent sum stays absent rather than becoming 0.
    if (valueToSum) value = *valueToSum;
    _log->Record("appevents", name, list, value);
}

}  // namespace ob

// AnalyticsService: the primary analytics service as the game's AnalyticsReporter uses it.
// The readiness check is asynchronous and its completion may run on a worker thread, so
// LogEvent must be safe to call from any thread. Event and parameter names are the service's
// predefined ones below. Implemented by AnalyticsEventLog (a local event log, optionally sent on).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ob {

struct AnalyticsParameter {
    std::string name;
    std::string value;
};

enum class AnalyticsDependencyStatus { Available = 0, UnavailableDisabled, UnavailableMissing, UnavailableOther };

const char* AnalyticsDependencyStatusName(AnalyticsDependencyStatus status);

class AnalyticsService {
public:
    static constexpr const char* EventSelectContent = "select_content";
    static constexpr const char* EventAppOpen = "app_open";
    static constexpr const char* ParameterContentType = "content_type";
    static constexpr const char* ParameterCharacter = "character";

    virtual ~AnalyticsService() = default;

    // Checks (and prepares) what the service needs; `done` is called once, possibly on a worker thread.
    virtual void CheckAndFixDependenciesAsync(std::function<void(AnalyticsDependencyStatus)> done) = 0;
    // Records one event; parameters keep their order and may repeat a name. Thread-safe.
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

}  // namespace ob

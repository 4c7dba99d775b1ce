/*
 * Sends game and app events to the primary analytics service once its dependency check has
 * succeeded. Start launches CheckRoutine, whose callback sets the shared availability flag; the
 * static event methods test that flag first and return when it is false. Awake also subscribes
 * EventNewDateOpen to the quest controller's new-date event, and OnDestroy removes it.
 */
#include "services/AnalyticsReporter.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "progression/QuestController.h"
#include "services/AnalyticsServices.h"

namespace ob {

namespace {

// Accepts a null service, which is what weak.lock() yields in the readiness callback once the
// service is gone.
void Send(const std::shared_ptr<AnalyticsService>& service, const char* name,
          const std::vector<AnalyticsParameter>& parameters) {
    if (service) service->LogEvent(name, parameters);
}

}  // namespace

std::string AnalyticsReporter::TimeText(const DateTime& time) {
    // Maps 0 to 12 and 13 to 1, so midnight and noon both print as 12. The text carries no morning
    // or afternoon mark.
    int hour = time.Hour() % 12;
    if (hour == 0) hour = 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d-%02d:%02d:%02d", time.Year(), time.Month(), time.Day(), hour,
                  time.Minute(), time.Second());
    return buf;
}

void AnalyticsReporter::Awake() {
    _instance = this;
    GameObject::DontDestroyOnLoad(gameObject());
    // The listener is a static method and needs no instance; the id is kept because OnDestroy
    // needs it to unsubscribe.
    _newDateListener = QuestController::newDateOpened.Add(&AnalyticsReporter::EventNewDateOpen);
}

void AnalyticsReporter::OnDestroy() { QuestController::newDateOpened.Remove(_newDateListener); }

void AnalyticsReporter::Start() { StartRoutine(CheckRoutine()); }

Routine AnalyticsReporter::CheckRoutine() {
    // A service installed with Use() during these two frames is the one that gets checked, since
    // Primary() is first asked for here afterwards.
    co_await Wait::NextFrame();
    co_await Wait::NextFrame();
    std::shared_ptr<AnalyticsService> service = AnalyticsServices::Primary();
    if (!service) co_return;
    // Runs on the service's worker thread: touches only the flag and the service itself. A weak
    // reference, so the service does not keep itself alive through its own callback.
    std::weak_ptr<AnalyticsService> weak = service;
    service->CheckAndFixDependenciesAsync([weak](AnalyticsDependencyStatus status) {
        if (status == AnalyticsDependencyStatus::Available) {
            Log::Info("Analytics dependency check complete");
            _available = true;
            Log::Info("App Open");
            // Sends through the captured reference instead of calling EventAppOpen, which would go
            // through Primary() and read the service slots from this worker thread without a lock.
            Send(weak.lock(), AnalyticsService::EventAppOpen, {});
        } else {
            _available = false;
            Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                       AnalyticsDependencyStatusName(status));
        }
    });
}

void AnalyticsReporter::EventGameStart(const std::string& stage, const std::string& charId) {
    if (!Available()) return;
    Log::Info("GAME START: " + stage + " : " + charId);
    Send(AnalyticsServices::Primary(), AnalyticsService::EventSelectContent,
         {{AnalyticsService::ParameterContentType, stage},
          {AnalyticsService::ParameterCharacter, charId},
          {AnalyticsService::ParameterContentType, TimeText(DateTime::Now())}});
}

void AnalyticsReporter::EventGameEnd(const std::string& stage) {
    if (!Available()) return;
    Log::Info("GAME END");
    Send(AnalyticsServices::Primary(), AnalyticsService::EventSelectContent,
         {{AnalyticsService::ParameterContentType, stage},
          {AnalyticsService::ParameterContentType, TimeText(DateTime::Now())}});
}

void AnalyticsReporter::EventNewDateOpen() {
    if (!Available()) return;
    Log::Info("New Date");
    Send(AnalyticsServices::Primary(), AnalyticsService::EventAppOpen,
         {{AnalyticsService::ParameterContentType, TimeText(DateTime::Now())}});
}

void AnalyticsReporter::EventAppOpen() {
    if (!Available()) return;
    Log::Info("App Open");
    Send(AnalyticsServices::Primary(), AnalyticsService::EventAppOpen, {});
}

}  // namespace ob

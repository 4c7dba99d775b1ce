/*
 * Activates the app-events service at start and on each return to the foreground, initializing it
 * first when needed. Both paths activate directly if the service is ready, or else from the Init
 * callback. Only the return path also sends the log-in event.
 */
#include "services/AppEventsReporter.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "services/AnalyticsServices.h"

namespace ob {

std::string AppEventsReporter::TimeText(const DateTime& time) {
    int hour = time.Hour() % 12;
    if (hour == 0) hour = 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d_%02d:%02d:%02d", time.Year(), time.Month(), time.Day(), hour,
                  time.Minute(), time.Second());
    return buf;
}

void AppEventsReporter::Awake() {
    _instance = this;
    GameObject::DontDestroyOnLoad(gameObject());
}

void AppEventsReporter::Start() { StartRoutine(ActivateRoutine()); }

Routine AppEventsReporter::ActivateRoutine() {
    co_await Wait::EndOfFrame();
    auto service = AnalyticsServices::AppEvents();
    if (!service) co_return;
    if (service->IsInitialized()) {
        service->ActivateApp();
    } else {
        // The callback holds its own shared reference, so the service outlives this routine until
        // Init has reported back.
        service->Init([service] {
            service->ActivateApp();
            Log::Info("App events initialized");
        });
    }
}

void AppEventsReporter::OnApplicationPause(bool pauseStatus) {
    // Going to the background sends nothing.
    if (pauseStatus) return;
    auto service = AnalyticsServices::AppEvents();
    if (!service) return;
    if (service->IsInitialized()) {
        service->ActivateApp();
        EventLogIn();
    } else {
        service->Init([service] {
            service->ActivateApp();
            EventLogIn();
        });
    }
}

void AppEventsReporter::EventLogIn() {
    auto service = AnalyticsServices::AppEvents();
    // Repeats the readiness check because this static method can also be called from outside,
    // before Init has finished.
    if (!service || !service->IsInitialized()) return;
    service->LogAppEvent("LogIn", std::nullopt, {{"Time", TimeText(DateTime::Now())}});
}

}  // namespace ob

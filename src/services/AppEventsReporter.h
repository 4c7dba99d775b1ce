// AppEventsReporter: reports app activations and a log-in event on every return to the
// foreground to the social service's app-event analytics. A scene component that keeps its
// object across scene loads. The backend (or app) calls OnApplicationPause when the program
// goes to or returns from the background; everything runs on the main thread.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/DateTime.h"

namespace ob {

class AppEventsReporter : public Component {
public:
    static AppEventsReporter* Instance() { return _instance.get(); }

    static void EventLogIn();
    // "yyyy/MM/dd_hh:mm:ss" with 12-hour hours.
    static std::string TimeText(const DateTime& time);

    // pauseStatus false: the application has returned to the foreground.
    void OnApplicationPause(bool pauseStatus);

protected:
    void Awake() override;
    void Start() override;

private:
    Routine ActivateRoutine();

    static inline WeakRef<AppEventsReporter> _instance;
};

}  // namespace ob

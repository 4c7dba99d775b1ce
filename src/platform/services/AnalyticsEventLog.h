// AnalyticsEventLog: our analytics service. Every event (source, name, parameters, UTC time) is
// appended as one JSON line to "events.jsonl" in its folder (the persistent data folder's
// "Analytics"). When the settings name an endpoint, a worker thread posts unsent lines in
// batches ({"events":[...]}) and remembers how far it got in "events.sent", so events logged
// while offline go out later. Thread-safe; the destructor stops and joins the worker. When owned
// by a shared_ptr, the last owner may let go on the worker thread (inside the readiness
// callback): the worker then detaches and touches nothing more.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/services/AnalyticsHttpSender.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/AnalyticsSettings.h"

namespace ob {

class AnalyticsEventLog : public AnalyticsService, public std::enable_shared_from_this<AnalyticsEventLog> {
public:
    // Without a sender, a curl sender is made when the settings name an endpoint.
    AnalyticsEventLog(std::filesystem::path folder, AnalyticsSettings settings,
                      std::unique_ptr<AnalyticsHttpSender> sender = nullptr);
    ~AnalyticsEventLog() override;
    AnalyticsEventLog(const AnalyticsEventLog&) = delete;
    AnalyticsEventLog& operator=(const AnalyticsEventLog&) = delete;

    void CheckAndFixDependenciesAsync(std::function<void(AnalyticsDependencyStatus)> done) override;
    void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) override;

    // Appends one event of any source; `value` is the optional number of an app event.
    void Record(std::string_view source, std::string_view name, const std::vector<AnalyticsParameter>& parameters,
                std::optional<double> value = std::nullopt);

    // Asks the worker to send now and waits until nothing is pending or a send failed (or the
    // wait ran out). True when everything logged so far has been delivered.
    bool Flush(double waitSeconds = 10);

    std::filesystem::path LogPath() const { return _folder / "events.jsonl"; }
    const AnalyticsSettings& settings() const { return _settings; }
    bool ready() const { return _ready.load(); }

    // One event as a JSON object (exposed for the tests of the format).
    static std::string EventJson(std::string_view source, std::string_view name,
                                 const std::vector<AnalyticsParameter>& parameters, std::optional<double> value,
                                 const std::string& utcTime);

private:
    void Run(std::function<void(AnalyticsDependencyStatus)> done, const std::weak_ptr<AnalyticsEventLog>& self,
             const std::shared_ptr<std::atomic<bool>>& alive);
    AnalyticsDependencyStatus Prepare();
    bool SendPending();  // true when nothing is left or a batch failed (caller waits either way)
    void CapLocked();    // holds _mutex
    int64_t LoadSentOffset() const;
    void StoreSentOffset(int64_t offset) const;

    std::filesystem::path _folder;
    AnalyticsSettings _settings;
    std::unique_ptr<AnalyticsHttpSender> _sender;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::thread _worker;
    bool _checkedInline = false;  // the browser build's check, run on the calling thread
    std::atomic<bool> _ready{false};
    std::shared_ptr<std::atomic<bool>> _alive = std::make_shared<std::atomic<bool>>(true);
    bool _stop = false;
    bool _flushRequested = false;
    bool _lastSendFailed = false;
    int _pending = 0;         // lines appended since the last completed send pass
    int64_t _sentOffset = 0;  // bytes of the log already delivered
    int64_t _dropped = 0;     // bytes cut from the log's start by the cap, in all (a send adjusts by it)
};

}  // namespace ob

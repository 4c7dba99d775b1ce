// AnalyticsHttpSender: the one HTTP call the analytics event log needs (a POST of a batch of
// events). Called on the event log's worker thread, blocking up to the time-out. The curl
// implementation is AnalyticsCurlSender; tests may pass their own sender.
#pragma once

#include <string>

namespace ob {

struct AnalyticsHttpResult {
    long status = 0;    // HTTP status, 0 when no response arrived
    std::string error;  // transport error text, empty when a response arrived
    bool Ok() const { return error.empty() && status >= 200 && status < 300; }
};

class AnalyticsHttpSender {
public:
    virtual ~AnalyticsHttpSender() = default;
    virtual AnalyticsHttpResult Post(const std::string& url, const std::string& jsonBody, double timeoutSeconds) = 0;
};

}  // namespace ob

// Settings of the analytics event log. Sending is off unless an endpoint is named; the app fills
// these from its settings file and flags.
#pragma once

#include <string>

namespace ob {

struct AnalyticsSettings {
    std::string endpoint;                 // http(s) address that receives batches; empty: keep events local
    int batchSize = 20;                   // events per POST, and the count that triggers an early send
    double flushIntervalSeconds = 30;     // longest wait before pending events are sent
    double timeoutSeconds = 10;           // per POST
    long long compactBytes = 256 * 1024;  // a fully sent log larger than this is emptied
    // The log's bound, so that it never takes the space the saves need: past it, the sent events
    // are dropped, then the oldest unsent ones, until half of it is left (the count is logged).
    long long maxBytes = 1024 * 1024;
};

}  // namespace ob

// AnalyticsCurlSender: AnalyticsHttpSender over libcurl. Only http and https addresses are
// followed, redirects are not, and the body is sent as application/json.
#pragma once

#include "platform/services/AnalyticsHttpSender.h"

namespace ob {

class AnalyticsCurlSender : public AnalyticsHttpSender {
public:
    AnalyticsCurlSender();
    ~AnalyticsCurlSender() override;
    AnalyticsCurlSender(const AnalyticsCurlSender&) = delete;
    AnalyticsCurlSender& operator=(const AnalyticsCurlSender&) = delete;

    AnalyticsHttpResult Post(const std::string& url, const std::string& jsonBody, double timeoutSeconds) override;
};

}  // namespace ob

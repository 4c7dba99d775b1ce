/*
 * Sends a JSON body with one blocking HTTP POST. Each call builds and frees its own curl handle,
 * so calls share nothing but the process-wide setup. A transfer that fails gives error text; a
 * server's refusal, such as a 500, comes back as a status with no error text.
 */
#include "platform/services/AnalyticsCurlSender.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace ob {

namespace {

// Claiming the full size tells curl the data was taken; a smaller number would abort the transfer.
size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

AnalyticsCurlSender::AnalyticsCurlSender() { GlobalInitOnce(); }
AnalyticsCurlSender::~AnalyticsCurlSender() = default;

AnalyticsHttpResult AnalyticsCurlSender::Post(const std::string& url, const std::string& jsonBody,
                                              double timeoutSeconds) {
    AnalyticsHttpResult result;
    if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
        result.error = "analytics endpoint must be an http or https address";
        return result;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.error = "curl_easy_init failed";
        return result;
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, "Content-Type: application/json"), &curl_slist_free_all);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(c, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for timeouts, which is unsuitable in a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    // curl keeps the pointer without copying, so the body must outlive the transfer.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, jsonBody.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(jsonBody.size()));
    // 2.5 seconds becomes 2500; anything under a millisecond becomes 0, which curl takes as no
    // limit.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutSeconds * 1000));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &DiscardBody);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        result.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        return result;
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &result.status);
    return result;
}

}  // namespace ob

// The real WebRequest on libcurl. The worker thread owns a shared state with the request object,
// so a request dropped before it ends does not block the main thread: the thread finishes on its
// own (bounded by the time-out) and frees the state.
#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/services/WebRequest.h"

namespace ob {
namespace {

struct State {
    std::string url;
    long timeoutMs = 0;
    std::atomic<bool> done{false};
    std::string error;
    long code = 0;
    std::string body;
};

constexpr size_t kMaxBody = 1 << 20;  // a check needs little; never let a server fill memory

size_t Collect(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    const size_t n = size * count;
    if (s->body.size() + n > kMaxBody) return 0;  // aborts the transfer
    s->body.append(data, n);
    return n;
}

void Run(const std::shared_ptr<State>& s) {
    CURL* curl = curl_easy_init();
    if (!curl) {
        s->error = "cannot start a web request";
        s->done.store(true, std::memory_order_release);
        return;
    }
    char errbuf[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, s->url.c_str());
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, s->timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, s->timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, s.get());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "orbit-breaker/1.0");
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &s->code);
    if (rc != CURLE_OK) {
        s->error = errbuf[0] ? errbuf : curl_easy_strerror(rc);
    } else if (s->code >= 400) {
        s->error = "HTTP/1.1 " + std::to_string(s->code);
    }
    curl_easy_cleanup(curl);
    s->done.store(true, std::memory_order_release);
}

class CurlWebRequest final : public WebRequest {
public:
    CurlWebRequest(const std::string& url, double timeoutSeconds) : _state(std::make_shared<State>()) {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        _state->url = url;
        _state->timeoutMs = timeoutSeconds > 0 ? static_cast<long>(timeoutSeconds * 1000) : 1;
        std::thread([s = _state] { Run(s); }).detach();
    }
    bool isDone() const override { return _state->done.load(std::memory_order_acquire); }
    std::string error() const override { return isDone() ? _state->error : std::string(); }
    long responseCode() const override { return isDone() ? _state->code : 0; }
    std::string text() const override { return isDone() ? _state->body : std::string(); }

private:
    std::shared_ptr<State> _state;
};

}  // namespace

std::unique_ptr<WebRequest> MakeRealWebRequest(const std::string& url, double timeoutSeconds) {
    return std::make_unique<CurlWebRequest>(url, timeoutSeconds);
}

}  // namespace ob

// The real WebRequest in the browser: an asynchronous emscripten_fetch on the main thread. The
// fetch's callbacks own a shared state with the request object, so a request dropped before it
// ends leaves the state to the callback that closes the fetch.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "platform/services/WebRequest.h"

namespace ob {
namespace {

constexpr size_t kMaxBody = 1 << 20;  // a check needs little; never let a server fill memory

struct State {
    bool done = false;
    std::string error;
    long code = 0;
    std::string body;
    std::shared_ptr<State> self;  // kept alive until the fetch ends
};

void Finish(emscripten_fetch_t* fetch, bool transferred) {
    auto* s = static_cast<State*>(fetch->userData);
    s->code = fetch->status;
    if (!transferred || fetch->status == 0) {
        s->error = fetch->status == 0 ? "no connection (or the request timed out)" : "the request failed";
    } else if (fetch->status >= 400) {
        s->error = "HTTP/1.1 " + std::to_string(fetch->status);
    } else if (static_cast<size_t>(fetch->numBytes) > kMaxBody) {
        s->error = "the answer is too large";
    } else {
        s->body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    }
    s->done = true;
    emscripten_fetch_close(fetch);
    s->self.reset();  // may free the state when the request object is gone
}

class FetchWebRequest final : public WebRequest {
public:
    FetchWebRequest(const std::string& url, double timeoutSeconds) : _state(std::make_shared<State>()) {
        if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
            _state->error = "only http and https addresses are fetched";
            _state->done = true;
            return;
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = timeoutSeconds > 0 ? static_cast<unsigned long>(timeoutSeconds * 1000) : 1;
        attr.userData = _state.get();
        attr.onsuccess = [](emscripten_fetch_t* f) { Finish(f, true); };
        attr.onerror = [](emscripten_fetch_t* f) { Finish(f, false); };
        _state->self = _state;
        emscripten_fetch(&attr, url.c_str());
    }
    bool isDone() const override { return _state->done; }
    std::string error() const override { return isDone() ? _state->error : std::string(); }
    long responseCode() const override { return isDone() ? _state->code : 0; }
    std::string text() const override { return isDone() ? _state->body : std::string(); }

private:
    std::shared_ptr<State> _state;
};

}  // namespace

std::unique_ptr<WebRequest> MakeRealWebRequest(const std::string& url, double timeoutSeconds) {
    return std::make_unique<FetchWebRequest>(url, timeoutSeconds);
}

}  // namespace ob

// WebRequest: one HTTP GET with a time-out. The transfer runs in the background (a worker thread
// with libcurl; the browser's fetch in a web build); the game polls `isDone()` from the main
// thread once per frame and then reads the result, so no callback ever runs off the main thread.
// Tests may install a factory.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ob {

class WebRequest {
public:
    virtual ~WebRequest() = default;

    // Starts a GET of `url` that gives up after `timeoutSeconds`.
    static std::unique_ptr<WebRequest> Get(const std::string& url, double timeoutSeconds);

    // Replaces what Get creates (an empty function restores the real one).
    using Factory = std::function<std::unique_ptr<WebRequest>(const std::string& url, double timeoutSeconds)>;
    static void SetFactory(Factory factory);

    virtual bool isDone() const = 0;
    // Valid once done: empty on success, else what went wrong (no connection, time-out, HTTP status).
    virtual std::string error() const = 0;
    virtual long responseCode() const = 0;
    virtual std::string text() const = 0;
};

// The real request of this build (CurlWebRequest.cpp, or FetchWebRequest.cpp in the browser).
std::unique_ptr<WebRequest> MakeRealWebRequest(const std::string& url, double timeoutSeconds);

}  // namespace ob

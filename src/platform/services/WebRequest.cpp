/*
 * Creates requests through the installed factory if there is one, else as real transfers.
 */
#include "platform/services/WebRequest.h"

#include <mutex>

namespace ob {
namespace {

std::mutex& FactoryMutex() {
    static std::mutex m;
    return m;
}
WebRequest::Factory& FactoryRef() {
    static WebRequest::Factory f;
    return f;
}

}  // namespace

void WebRequest::SetFactory(Factory factory) {
    std::lock_guard lock(FactoryMutex());
    FactoryRef() = std::move(factory);
}

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url, double timeoutSeconds) {
    {
        std::lock_guard lock(FactoryMutex());
        // The factory runs with the mutex held, so it must not call Get or SetFactory itself:
        // std::mutex is not recursive.
        if (FactoryRef()) return FactoryRef()(url, timeoutSeconds);
    }
    return MakeRealWebRequest(url, timeoutSeconds);
}

}  // namespace ob

/*
 * Chooses the concrete realtime client: an installed factory wins, otherwise the platform the
 * program is built for decides.
 */
#include "platform/services/RealtimeClient.h"

#ifdef __EMSCRIPTEN__
#include "platform/services/RealtimeBrowserClient.h"
#else
#include "platform/services/RealtimeWebSocketClient.h"
#endif

namespace ob {

namespace {
RealtimeClient::Factory& InstalledFactory() {
    // Built on first use, so a factory can be installed even while other static objects are still
    // being initialized.
    static RealtimeClient::Factory factory;
    return factory;
}
}  // namespace

std::unique_ptr<RealtimeClient> RealtimeClient::Create() {
    if (InstalledFactory()) return InstalledFactory()();
#ifndef __EMSCRIPTEN__
    return std::make_unique<RealtimeWebSocketClient>();
#else
    return std::make_unique<RealtimeBrowserClient>();
#endif
}

void RealtimeClient::SetFactory(Factory factory) { InstalledFactory() = std::move(factory); }

}  // namespace ob

// RealtimeClient over WebSocket to orbit-server (Boost.Beast). The network runs on one thread
// of its own, started with the client and joined when it is destroyed; everything it learns
// is queued and handed to the listener by Dispatch() on the main thread. Reliable events are
// acknowledged to the server so that, after a drop, Reconnect() gets exactly the missed ones.
// The protocol itself is RealtimeProtocolClient's; this class is the desktop transport (the
// browser's is RealtimeBrowserClient).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/services/RealtimeProtocolClient.h"

namespace ob {

class RealtimeWebSocketClient final : public RealtimeProtocolClient {
public:
    RealtimeWebSocketClient();
    ~RealtimeWebSocketClient() override;
    RealtimeWebSocketClient(const RealtimeWebSocketClient&) = delete;
    RealtimeWebSocketClient& operator=(const RealtimeWebSocketClient&) = delete;

    void Disconnect() override;
    void Dispatch() override;

    struct Impl;  // the network side, touched only on the network thread

private:
    void StartConnection(const RealtimeSettings& settings, const std::string& nickname, bool resume,
                         const std::optional<RealtimeSettings>& fallback) override;
    void SendFrame(RealtimeFrame frame) override;

    std::unique_ptr<Impl> _impl;
};

}  // namespace ob

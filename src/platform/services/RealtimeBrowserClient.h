// RealtimeClient in the browser: the page's own WebSocket (emscripten/websocket.h) to
// orbit-server, on the main thread, with the protocol of RealtimeProtocolClient shared with the
// desktop client (hello, acknowledged reliable events, rejoin with the session token, following
// a redirect with its seat ticket and falling back to the first node). The socket's callbacks
// queue what they learn; Dispatch() applies it and runs the connect time-out and the delayed
// acknowledgement. The browser answers the server's pings itself and never shows them, so
// there is no idle time-out of our own here: a dead link is told by the browser's close.
#pragma once

#ifdef __EMSCRIPTEN__

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/RealtimeProtocolClient.h"

namespace ob {

class RealtimeBrowserClient final : public RealtimeProtocolClient {
public:
    RealtimeBrowserClient();
    ~RealtimeBrowserClient() override;
    RealtimeBrowserClient(const RealtimeBrowserClient&) = delete;
    RealtimeBrowserClient& operator=(const RealtimeBrowserClient&) = delete;

    void Disconnect() override;
    void Dispatch() override;

    // "ws://HOST:PORT/" (wss on an https page), brackets around an IPv6 address.
    static std::string UrlOf(const RealtimeSettings& settings, bool secure);

    struct Link;  // one WebSocket; public for the C callbacks

    // Entry points of the socket callbacks (looked up by link id: a late event of a socket
    // already given up finds nothing).
    static void OnOpen(int linkId);
    static void OnMessage(int linkId, const std::uint8_t* data, std::size_t size);
    static void OnClose(int linkId, const std::string& reason);

private:
    void StartConnection(const RealtimeSettings& settings, const std::string& nickname, bool resume,
                         const std::optional<RealtimeSettings>& fallback) override;
    void SendFrame(RealtimeFrame frame) override;

    void Open(const RealtimeSettings& settings, bool redirected, std::optional<RealtimeSettings> fallback,
              std::deque<RealtimeFrame> out);
    void Send(Link& link, const RealtimeFrame& frame);
    void Finish(RealtimeDisconnectCause why, std::string text);
    void Drop();  // closes and lets go of the current socket without a notice

    std::unique_ptr<Link> _link;
    RealtimeSessionMemory _memory;
    std::vector<RealtimeNotice> _queue;
    std::vector<int> _closed;  // sockets given up, deleted at the next Dispatch
};

}  // namespace ob

#endif

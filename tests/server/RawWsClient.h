// A bare WebSocket peer for tests that must send what the real client never would: oversized
// or malformed frames, floods, events outside a room. Single-threaded; every call runs its own
// io_context for at most the given time.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Messages.h"

namespace ob::test {

class RawWsClient {
public:
    RawWsClient();
    // Connects and upgrades within the time; `from` picks the local address (127.0.0.x), so a
    // test can stand for another host.
    bool Connect(std::uint16_t port, int timeoutMs = 3000, const std::string& from = "");
    // Sends a hello and waits for the welcome.
    bool Hello(const std::string& appId, const std::string& version, const std::string& nickname);
    void Send(const std::vector<std::uint8_t>& frame);
    // Sends one message as WebSocket frames of at most `piece` bytes each (with a ping between).
    void SendInPieces(const std::vector<std::uint8_t>& frame, std::size_t piece);
    // Sends the messages as WebSocket frames in one socket write, as a busy client's many
    // frames arrive together; the last `holdBack` bytes follow in a second write a moment later
    // (a frame cut in two).
    void SendTogether(const std::vector<std::vector<std::uint8_t>>& frames, std::size_t holdBack = 0);
    // A small kernel receive buffer (set before Connect), so the server's writes fill up fast.
    void SetReceiveBuffer(int bytes) { _receiveBuffer = bytes; }
    // The next server message within the time; nullopt on time-out or when the link closed.
    std::optional<ServerMessage> Next(int timeoutMs = 3000);
    // Reads until a message of `op` arrives (others are skipped).
    std::optional<ServerMessage> NextOf(ServerOp op, int timeoutMs = 3000);
    bool WaitClosed(int timeoutMs = 3000);
    bool Closed() const { return _closed; }

private:
    void ArmRead();

    boost::asio::io_context _io;
    boost::beast::websocket::stream<boost::beast::tcp_stream> _ws;
    boost::beast::flat_buffer _in;
    std::deque<ServerMessage> _received;
    bool _reading = false;
    bool _closed = false;
    int _receiveBuffer = 0;
};

}  // namespace ob::test

/*
 * Drives one WebSocket connection from the calling thread, which runs the private io_context only
 * inside the calls, so received data is handled only then. ArmRead keeps one read pending, decodes
 * each message and queues it in `_received`; Next takes from that queue and NextOf filters what
 * Next returns. The pending read outlives a call, so messages can also be queued while Send runs.
 * `_closed` is set by a failed handshake, read or write and is not reset; from then on nothing
 * more is sent or read, though queued messages can still be taken. Connect has to succeed before
 * anything else is called.
 */
#include "RawWsClient.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <thread>

namespace ob::test {

namespace beast = boost::beast;
using tcp = boost::asio::ip::tcp;

RawWsClient::RawWsClient() : _ws(_io) {}

bool RawWsClient::Connect(std::uint16_t port, int timeoutMs, const std::string& from) {
    beast::error_code ec;
    auto& socket = beast::get_lowest_layer(_ws).socket();
    // The socket is opened by hand only when something must be set before connecting; otherwise
    // connect opens it. The receive buffer has to be set this early because it affects the window
    // offered when the TCP connection is made.
    if (!from.empty() || _receiveBuffer > 0) {
        socket.open(tcp::v4(), ec);
        if (!ec && _receiveBuffer > 0)
            socket.set_option(boost::asio::socket_base::receive_buffer_size(_receiveBuffer), ec);
        // Port 0 lets the system pick a free local port.
        if (!ec && !from.empty()) socket.bind({boost::asio::ip::make_address(from), 0}, ec);
        if (ec) return false;
    }
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), port}, ec);
    if (ec) return false;
    bool done = false;
    _ws.async_handshake("127.0.0.1", "/", [&](beast::error_code hec) {
        done = true;
        ec = hec;
    });
    // An io_context that ran out of work stays stopped, and its run calls return at once until it
    // is restarted. Each method that runs it therefore restarts it first.
    _io.restart();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done && std::chrono::steady_clock::now() < deadline) _io.run_one_until(deadline);
    if (!done) {
        // The handler refers to the locals `done` and `ec`, so closing the socket is followed by a
        // short run that lets the cancelled handshake finish before the function returns.
        socket.close(ec);  // cancels the handshake
        _io.restart();
        _io.run_for(std::chrono::milliseconds(100));
        _closed = true;
        return false;
    }
    if (ec) {
        _closed = true;
        return false;
    }
    _ws.binary(true);
    // A message above 1 MiB (1 << 20 bytes) fails the read, which marks the link as closed.
    _ws.read_message_max(1 << 20);
    return true;
}

bool RawWsClient::Hello(const std::string& appId, const std::string& version, const std::string& nickname) {
    std::vector<std::uint8_t> f;
    EncodeHello(f, appId, version, nickname, "", 0);
    Send(f);
    // Messages ahead of the welcome are dropped. If the server refuses the hello, the result is
    // false once the link closes or the time runs out.
    return NextOf(ServerOp::Welcome).has_value();
}

void RawWsClient::Send(const std::vector<std::uint8_t>& frame) {
    if (_closed) return;
    bool done = false;
    _ws.async_write(boost::asio::buffer(frame), [&](beast::error_code ec, std::size_t) {
        done = true;
        if (ec) _closed = true;
    });
    _io.restart();
    // A loop is needed because the handler that runs may be that of the pending read and not of
    // this write. Three seconds without any handler end the wait.
    while (!done && _io.run_one_for(std::chrono::seconds(3))) {
    }
}

void RawWsClient::SendInPieces(const std::vector<std::uint8_t>& frame, std::size_t piece) {
    if (_closed) return;
    beast::error_code ec;
    for (std::size_t at = 0; at < frame.size() && !ec; at += piece) {
        const std::size_t n = std::min(piece, frame.size() - at);
        // Only the last piece carries the final flag: 10 bytes with `piece` 4 go out as 4, 4 and
        // 2, and the third ends the message. `piece` must be above zero, or `at` would not
        // advance.
        _ws.write_some(at + n == frame.size(), boost::asio::buffer(frame.data() + at, n), ec);
        if (!ec && at == 0) _ws.ping({}, ec);  // a control frame inside a message is allowed
    }
    if (ec) _closed = true;
}

void RawWsClient::SendTogether(const std::vector<std::vector<std::uint8_t>>& frames, std::size_t holdBack) {
    if (_closed) return;
    std::vector<std::uint8_t> wire;
    // Frames from a client must be masked, and these are built by hand, past the stream's own
    // framing. A fixed mask is enough, as it travels with each frame.
    const std::uint8_t mask[4] = {0x37, 0xfa, 0x21, 0x3d};
    for (const auto& f : frames) {
        wire.push_back(0x82);  // final binary frame
        // Lengths below 126 fit into the second byte. Longer ones put 126 there and the length in
        // two bytes, high byte first: 300 becomes 0x01 0x2C. A message may thus be at most 65535
        // bytes long.
        if (f.size() < 126) {
            wire.push_back(static_cast<std::uint8_t>(0x80 | f.size()));
        } else {
            wire.push_back(0x80 | 126);
            wire.push_back(static_cast<std::uint8_t>(f.size() >> 8));
            wire.push_back(static_cast<std::uint8_t>(f.size()));
        }
        wire.insert(wire.end(), mask, mask + 4);
        for (std::size_t i = 0; i < f.size(); ++i) wire.push_back(f[i] ^ mask[i % 4]);
    }
    // Without this limit the subtraction below would wrap around for a `holdBack` larger than the
    // data.
    holdBack = std::min(holdBack, wire.size());
    auto& socket = beast::get_lowest_layer(_ws).socket();
    beast::error_code ec;
    boost::asio::write(socket, boost::asio::buffer(wire.data(), wire.size() - holdBack), ec);
    if (!ec && holdBack > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        boost::asio::write(socket, boost::asio::buffer(wire.data() + wire.size() - holdBack, holdBack), ec);
    }
    if (ec) _closed = true;
}

void RawWsClient::ArmRead() {
    // The stream allows one pending read at a time, so a second call while one is waiting does
    // nothing.
    if (_reading || _closed) return;
    _reading = true;
    _ws.async_read(_in, [this](beast::error_code ec, std::size_t) {
        // This has to be cleared before ArmRead is called again at the end, or that call would
        // return without starting a read.
        _reading = false;
        if (ec) {
            _closed = true;
            return;
        }
        const auto data = _in.cdata();
        ServerMessage m;
        // A message that cannot be decoded is dropped without a trace, so a test waiting for it
        // sees a time-out.
        if (DecodeServerMessage({static_cast<const std::uint8_t*>(data.data()), data.size()}, m))
            _received.push_back(std::move(m));
        // The buffer is emptied so that the next message starts at its front and is not appended
        // to this one.
        _in.consume(_in.size());
        ArmRead();
    });
}

std::optional<ServerMessage> RawWsClient::Next(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    ArmRead();
    _io.restart();
    while (_received.empty() && !_closed && std::chrono::steady_clock::now() < deadline) _io.run_one_until(deadline);
    // The queue decides the result, not the link: messages that came before the close are still
    // handed out one by one.
    if (_received.empty()) return std::nullopt;
    ServerMessage m = std::move(_received.front());
    _received.pop_front();
    return m;
}

std::optional<ServerMessage> RawWsClient::NextOf(ServerOp op, int timeoutMs) {
    // The time covers the whole search, not each message, so a stream of other messages cannot
    // prolong it. Skipped messages are gone for later calls.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        // Less than a millisecond left is cut down to 0, so at least 1 is passed.
        auto m = Next(left > 0 ? left : 1);
        if (!m) return std::nullopt;
        if (m->op == op) return m;
    }
    return std::nullopt;
}

bool RawWsClient::WaitClosed(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!_closed && std::chrono::steady_clock::now() < deadline) {
        Next(10);
        // Next returns at once while a message is queued, without reading on. Emptying the queue
        // lets the next round reach the socket and notice the close.
        _received.clear();
    }
    return _closed;
}

}  // namespace ob::test

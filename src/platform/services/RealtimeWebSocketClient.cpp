#include "platform/services/RealtimeWebSocketClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <optional>

#include "platform/core/Log.h"

namespace ob {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

const char* RealtimeDisconnectCauseName(RealtimeDisconnectCause cause) {
    switch (cause) {
        case RealtimeDisconnectCause::ClientRequest: return "ClientRequest";
        case RealtimeDisconnectCause::ConnectFailed: return "ConnectFailed";
        case RealtimeDisconnectCause::Refused: return "Refused";
        case RealtimeDisconnectCause::ServerShutdown: return "ServerShutdown";
        case RealtimeDisconnectCause::Timeout: return "Timeout";
        case RealtimeDisconnectCause::ConnectionLost: return "ConnectionLost";
    }
    return "Unknown";
}

struct RealtimeWebSocketClient::Item {
    bool disconnected = false;
    ServerMessage message;
    RealtimeDisconnectCause cause = RealtimeDisconnectCause::ConnectionLost;
    std::string text;
    bool quiet = false;  // the welcome of a connection that followed a redirect: not a new session
};

namespace {
// "HOST:PORT" of a redirect; false when it is not one.
bool SplitAddress(const std::string& address, std::string& host, std::uint16_t& port) {
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    unsigned long p = 0;
    for (std::size_t i = colon + 1; i < address.size(); ++i) {
        if (address[i] < '0' || address[i] > '9') return false;
        p = p * 10 + static_cast<unsigned long>(address[i] - '0');
        if (p > 65535) return false;
    }
    if (p == 0) return false;
    host = address.substr(0, colon);
    port = static_cast<std::uint16_t>(p);
    return true;
}
}  // namespace

namespace {
// Reliable events are acknowledged after this many, or this long after the first unacknowledged.
constexpr std::uint32_t kAckEvery = 16;
constexpr auto kAckDelay = std::chrono::milliseconds(100);
}  // namespace

struct RealtimeWebSocketClient::Impl {
    struct Connection : std::enable_shared_from_this<Connection> {
        Connection(Impl& owner, const RealtimeSettings& s)
            : impl(owner), settings(s), resolver(owner.io), ws(owner.io), ackTimer(owner.io) {}

        Impl& impl;
        RealtimeSettings settings;
        tcp::resolver resolver;
        websocket::stream<beast::tcp_stream> ws;
        asio::steady_timer ackTimer;
        beast::flat_buffer in;
        std::deque<std::vector<std::uint8_t>> out;
        bool open = false, writing = false, closeWhenDrained = false, finished = false, userClose = false;
        bool ackArmed = false;
        bool redirected = false;  // opened to follow a redirect: it claims a seat after its hello
        // A rejoin at the node a redirect led to: when that node cannot be reached, the same
        // hello goes to the node first connected to, which can tell what became of the seat.
        std::optional<RealtimeSettings> fallback;
        std::uint32_t unacked = 0;
        RealtimeDisconnectCause cause = RealtimeDisconnectCause::ConnectionLost;
        std::string causeText;

        void Run() {
            resolver.async_resolve(settings.host, std::to_string(settings.port),
                                   [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                                       self->OnResolve(ec, r);
                                   });
        }
        void OnResolve(beast::error_code ec, const tcp::resolver::results_type& results) {
            if (ec)
                return Finish(RealtimeDisconnectCause::ConnectFailed,
                              "cannot resolve " + settings.host + ": " + ec.message());
            auto& tcpStream = beast::get_lowest_layer(ws);
            tcpStream.expires_after(std::chrono::milliseconds(settings.connectTimeoutMs));
            tcpStream.async_connect(results, [self = shared_from_this()](beast::error_code cec, const tcp::endpoint&) {
                self->OnConnect(cec);
            });
        }
        void OnConnect(beast::error_code ec) {
            if (userClose) return Finish(RealtimeDisconnectCause::ClientRequest, {});
            if (ec) return Finish(RealtimeDisconnectCause::ConnectFailed, "cannot connect: " + ec.message());
            beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ec);
            beast::get_lowest_layer(ws).expires_never();
            websocket::stream_base::timeout timeout;
            timeout.handshake_timeout = std::chrono::milliseconds(settings.connectTimeoutMs);
            timeout.idle_timeout = std::chrono::milliseconds(settings.idleTimeoutMs);
            timeout.keep_alive_pings = true;
            ws.set_option(timeout);
            ws.binary(true);
            ws.read_message_max(1 << 20);
            ws.async_handshake(settings.host, "/",
                               [self = shared_from_this()](beast::error_code hec) { self->OnHandshake(hec); });
        }
        void OnHandshake(beast::error_code ec) {
            if (userClose) return Finish(RealtimeDisconnectCause::ClientRequest, {});
            if (ec)
                return Finish(RealtimeDisconnectCause::ConnectFailed, "WebSocket handshake failed: " + ec.message());
            open = true;
            DoRead();
            DoWrite();
        }
        void Send(std::vector<std::uint8_t> frame) {
            if (finished || closeWhenDrained) return;
            out.push_back(std::move(frame));
            DoWrite();
        }
        void DoWrite() {
            if (!open || writing) return;
            if (out.empty()) {
                if (closeWhenDrained) {
                    writing = true;
                    ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {});
                }
                return;
            }
            writing = true;
            ws.async_write(asio::buffer(out.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
                self->writing = false;
                if (ec) return;  // the read side reports the loss
                self->out.pop_front();
                self->DoWrite();
            });
        }
        void DoRead() {
            ws.async_read(in, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
        }
        void OnRead(beast::error_code ec) {
            if (ec) {
                if (userClose) return Finish(RealtimeDisconnectCause::ClientRequest, {});
                if (cause != RealtimeDisconnectCause::ConnectionLost) return Finish(cause, causeText);
                if (ec == beast::error::timeout)
                    return Finish(RealtimeDisconnectCause::Timeout, "no data from the server in time");
                return Finish(RealtimeDisconnectCause::ConnectionLost, ec.message());
            }
            const auto data = in.cdata();
            Item item;
            const bool ok = DecodeServerMessage(
                std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data.data()), data.size()),
                item.message);
            const std::size_t size = in.size();
            in.consume(size);
            if (ok) Receive(std::move(item));
            else
                Log::Error("realtime: dropped a malformed server frame of " + std::to_string(size) + " bytes",
                           "network");
            DoRead();
        }
        bool resumedSeat = false;  // the welcome took a seat back: its room follows
        void Receive(Item item) {
            ServerMessage& m = item.message;
            switch (m.op) {
                case ServerOp::Welcome:
                    impl.token = m.token;
                    resumedSeat = m.resumed;
                    item.quiet = redirected;
                    break;
                case ServerOp::Redirect: {
                    // The room is on another node: go there with the seat ticket, unseen by
                    // the game except for the room it joins.
                    RealtimeSettings there = settings;
                    if (!SplitAddress(m.address, there.host, there.port)) {
                        Log::Error("realtime: a redirect to a bad address \"" + m.address + "\"", "network");
                        return;
                    }
                    auto next = std::make_shared<Connection>(impl, there);
                    next->redirected = true;
                    std::vector<std::uint8_t> frame;
                    EncodeHello(frame, there.appId, there.appVersion, impl.nickname, "", 0);
                    next->out.push_back(frame);
                    EncodeClaimSeat(frame, m.ticket);
                    next->out.push_back(std::move(frame));
                    finished = true;  // this one ends without a disconnect notice
                    Abort();
                    impl.current = next;
                    next->Run();
                    break;  // the main thread learns the new address
                }
                case ServerOp::NicknameSet: impl.nickname = m.text; break;
                case ServerOp::JoinedRoom:
                    // Sequence numbers count per seat: only the room of a taken-back seat goes on
                    // from the last one seen; a new room starts again from 1.
                    if (!resumedSeat) impl.lastSeq = 0;
                    resumedSeat = false;
                    break;
                case ServerOp::Event:
                    if (m.seq != 0) {
                        if (m.seq <= impl.lastSeq) return;  // already delivered before a rejoin
                        impl.lastSeq = m.seq;
                        if (++unacked >= kAckEvery) SendAck();
                        else ArmAck();
                    }
                    break;
                case ServerOp::Error:
                    if (m.requestOp == 0) {
                        cause = m.error == RealtimeError::ShuttingDown ? RealtimeDisconnectCause::ServerShutdown
                                                                       : RealtimeDisconnectCause::Refused;
                        causeText = std::string(RealtimeErrorName(m.error)) + ": " + m.text;
                    }
                    break;
                case ServerOp::Shutdown:
                    cause = RealtimeDisconnectCause::ServerShutdown;
                    causeText = m.text;
                    break;
                default: break;
            }
            impl.Push(std::move(item));
        }
        void SendAck() {
            unacked = 0;
            std::vector<std::uint8_t> frame;
            EncodeAck(frame, impl.lastSeq);
            Send(std::move(frame));
        }
        void ArmAck() {
            if (ackArmed) return;
            ackArmed = true;
            ackTimer.expires_after(kAckDelay);
            ackTimer.async_wait([self = shared_from_this()](beast::error_code ec) {
                self->ackArmed = false;
                if (!ec && self->unacked > 0 && !self->finished) self->SendAck();
            });
        }
        void Close(bool user) {
            userClose = userClose || user;
            if (!open) {
                beast::error_code ignored;
                resolver.cancel();
                beast::get_lowest_layer(ws).socket().close(ignored);
                return;
            }
            closeWhenDrained = true;
            DoWrite();
        }
        void Abort() {
            beast::error_code ignored;
            resolver.cancel();
            ackTimer.cancel();
            beast::get_lowest_layer(ws).socket().close(ignored);
        }
        void Finish(RealtimeDisconnectCause why, std::string text) {
            if (finished) return;
            if (why == RealtimeDisconnectCause::ConnectFailed && fallback && !userClose && impl.current.get() == this) {
                finished = true;
                auto next = std::make_shared<Connection>(impl, *fallback);
                next->out = std::move(out);  // the hello, never sent here
                impl.current = next;
                next->Run();
                return;
            }
            finished = true;
            ackTimer.cancel();
            if (why == RealtimeDisconnectCause::ClientRequest) impl.token.clear();
            Item item;
            item.disconnected = true;
            item.cause = why;
            item.text = std::move(text);
            impl.Push(std::move(item));
            if (impl.current.get() == this) impl.current.reset();
        }
    };

    Impl() : work(asio::make_work_guard(io)) {
        thread = std::thread([this] { io.run(); });
    }
    ~Impl() {
        asio::post(io, [this] {
            if (current) current->Abort();
            current.reset();
            io.stop();
        });
        work.reset();
        thread.join();
    }

    void Push(Item item) {
        std::lock_guard lock(mutex);
        queue.push_back(std::move(item));
    }

    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> work;
    std::thread thread;
    std::mutex mutex;
    std::vector<Item> queue;  // guarded by mutex

    // network thread only
    std::shared_ptr<Connection> current;
    std::string token;
    std::string nickname;  // sent again in the hello after a redirect
    std::uint32_t lastSeq = 0;
};

RealtimeWebSocketClient::RealtimeWebSocketClient() : _impl(std::make_unique<Impl>()) {}

RealtimeWebSocketClient::~RealtimeWebSocketClient() = default;

bool RealtimeWebSocketClient::Connect(const RealtimeSettings& settings) {
    if (_connecting || _connected || settings.host.empty() || settings.appId.empty()) return false;
    _settings = settings;
    _entry = settings;
    return StartConnect(false);
}

bool RealtimeWebSocketClient::Reconnect() {
    if (_connecting || _connected || _token.empty()) return false;
    return StartConnect(true);
}

bool RealtimeWebSocketClient::StartConnect(bool resume) {
    _connecting = true;
    std::optional<RealtimeSettings> fallback;
    if (resume && (_entry.host != _settings.host || _entry.port != _settings.port)) fallback = _entry;
    asio::post(_impl->io, [impl = _impl.get(), settings = _settings, nickname = _nickname, resume, fallback] {
        if (impl->current) impl->current->Abort();
        if (!resume) {
            impl->token.clear();
            impl->lastSeq = 0;
        }
        impl->nickname = nickname;
        auto conn = std::make_shared<Impl::Connection>(*impl, settings);
        conn->fallback = fallback;
        std::vector<std::uint8_t> hello;
        EncodeHello(hello, settings.appId, settings.appVersion, nickname, impl->token, impl->lastSeq);
        conn->out.push_back(std::move(hello));
        impl->current = conn;
        conn->Run();
    });
    return true;
}

void RealtimeWebSocketClient::Disconnect() {
    if (!_connecting && !_connected) return;
    asio::post(_impl->io, [impl = _impl.get()] {
        if (!impl->current) return;
        if (impl->current->open) {
            std::vector<std::uint8_t> bye;
            EncodeOp(bye, ClientOp::Bye);
            impl->current->Send(std::move(bye));
        }
        impl->current->Close(true);
    });
}

bool RealtimeWebSocketClient::Send(std::vector<std::uint8_t> frame) {
    if (!_connected) return false;
    asio::post(_impl->io, [impl = _impl.get(), frame = std::move(frame)]() mutable {
        if (impl->current) impl->current->Send(std::move(frame));
    });
    return true;
}

void RealtimeWebSocketClient::SetNickname(const std::string& nickname) {
    _nickname = nickname;
    if (!_connected) return;
    std::vector<std::uint8_t> frame;
    EncodeSetNickname(frame, nickname);
    Send(std::move(frame));
}

bool RealtimeWebSocketClient::JoinRandomRoom() {
    std::vector<std::uint8_t> frame;
    EncodeOp(frame, ClientOp::JoinRandom);
    return Send(std::move(frame));
}

bool RealtimeWebSocketClient::CreateRoom(const std::string& name, int maxPlayers) {
    if (maxPlayers < 1 || maxPlayers > 255) return false;
    std::vector<std::uint8_t> frame;
    EncodeRoomRequest(frame, ClientOp::CreateRoom, name, static_cast<std::uint8_t>(maxPlayers));
    return Send(std::move(frame));
}

bool RealtimeWebSocketClient::JoinRandomOrCreateRoom(const std::string& name, int maxPlayers) {
    if (maxPlayers < 1 || maxPlayers > 255) return false;
    std::vector<std::uint8_t> frame;
    EncodeRoomRequest(frame, ClientOp::JoinRandomOrCreate, name, static_cast<std::uint8_t>(maxPlayers));
    return Send(std::move(frame));
}

bool RealtimeWebSocketClient::SetRoomOpen(bool open) {
    if (!_inRoom) return false;
    std::vector<std::uint8_t> frame;
    EncodeSetRoomOpen(frame, open);
    return Send(std::move(frame));
}

bool RealtimeWebSocketClient::LeaveRoom() {
    if (!_inRoom) return false;
    std::vector<std::uint8_t> frame;
    EncodeOp(frame, ClientOp::LeaveRoom);
    return Send(std::move(frame));
}

bool RealtimeWebSocketClient::LeaveLobby() {
    std::vector<std::uint8_t> frame;
    EncodeOp(frame, ClientOp::LeaveLobby);
    return Send(std::move(frame));
}

std::vector<RealtimePlayer> RealtimeWebSocketClient::OtherPlayers() const {
    std::vector<RealtimePlayer> others;
    for (const auto& p : _players)
        if (p.number != _localNumber) others.push_back(p);
    return others;
}

bool RealtimeWebSocketClient::RaiseEvent(std::uint8_t code, const RealtimeValues& content, Receivers receivers,
                                         bool reliable) {
    if (!_inRoom || content.size() > 255) return false;
    for (const auto& v : content)
        if (const auto* s = std::get_if<std::string>(&v); s && s->size() > 0xFFFF) return false;
    std::vector<std::uint8_t> frame;
    EncodeRaiseEvent(frame, code, receivers, reliable, content);
    return Send(std::move(frame));
}

bool RealtimeWebSocketClient::SubmitBestScore(int stage, int score) {
    if (!_connected || stage < 0 || score < 0) return false;
    std::vector<std::uint8_t> frame;
    EncodeSubmitScore(frame, static_cast<std::uint32_t>(stage), static_cast<std::int32_t>(score));
    return Send(std::move(frame));
}

bool RealtimeWebSocketClient::RequestRanking(int top) {
    if (!_connected || top < 1 || top > 0xFFFF) return false;
    std::vector<std::uint8_t> frame;
    EncodeGetRanking(frame, static_cast<std::uint16_t>(top));
    return Send(std::move(frame));
}

void RealtimeWebSocketClient::Dispatch() {
    std::vector<Item> items;
    {
        std::lock_guard lock(_impl->mutex);
        items.swap(_impl->queue);
    }
    for (Item& item : items) Apply(item);
}

void RealtimeWebSocketClient::Apply(Item& item) {
    if (item.disconnected) {
        _connecting = false;
        _connected = false;
        _inRoom = false;
        _players.clear();
        _roomName.clear();
        if (item.cause == RealtimeDisconnectCause::ClientRequest) _token.clear();
        if (_listener) _listener->OnDisconnected(item.cause, item.text);
        return;
    }
    ServerMessage& m = item.message;
    switch (m.op) {
        case ServerOp::Welcome:
            _connecting = false;
            _connected = true;
            _token = m.token;
            if (_listener && !item.quiet) _listener->OnConnectedToMaster();
            break;
        case ServerOp::Redirect: {
            // Later rejoins go to the node that has the room.
            std::string host;
            std::uint16_t port = 0;
            if (SplitAddress(m.address, host, port)) {
                _settings.host = host;
                _settings.port = port;
            }
            break;
        }
        case ServerOp::Error:
            if (!_listener) break;
            if (m.requestOp == static_cast<std::uint8_t>(ClientOp::JoinRandom) ||
                m.requestOp == static_cast<std::uint8_t>(ClientOp::ClaimSeat))
                _listener->OnJoinRandomFailed(m.error, m.text);
            else if (m.requestOp == static_cast<std::uint8_t>(ClientOp::SubmitScore) ||
                     m.requestOp == static_cast<std::uint8_t>(ClientOp::GetRanking))
                _listener->OnRankingFailed(m.error, m.text);
            else if (m.requestOp == static_cast<std::uint8_t>(ClientOp::CreateRoom) ||
                     m.requestOp == static_cast<std::uint8_t>(ClientOp::JoinRandomOrCreate))
                _listener->OnCreateRoomFailed(m.error, m.text);
            else if (m.requestOp != 0) _listener->OnError(m.error, m.text);
            break;  // connection-level refusals arrive with the disconnect that follows
        case ServerOp::JoinedRoom:
            _inRoom = true;
            _roomName = m.roomName;
            _roomOpen = m.open;
            _localNumber = m.yourNumber;
            _players = std::move(m.players);
            if (_listener) {
                if (m.created) _listener->OnCreatedRoom();
                _listener->OnJoinedRoom();
            }
            break;
        case ServerOp::PlayerEntered: {
            bool found = false;
            for (auto& p : _players) {
                if (p.number == m.player.number) {
                    p.nickname = m.player.nickname;
                    found = true;
                }
            }
            if (!found) _players.push_back(m.player);
            if (_listener) _listener->OnPlayerEnteredRoom(m.player);
            break;
        }
        case ServerOp::PlayerLeft:
            for (std::size_t i = 0; i < _players.size(); ++i) {
                if (_players[i].number == m.player.number) {
                    _players.erase(_players.begin() + static_cast<std::ptrdiff_t>(i));
                    break;
                }
            }
            if (_listener) _listener->OnPlayerLeftRoom(m.player, m.dropped);
            break;
        case ServerOp::Event:
            if (_listener) _listener->OnEvent(m.code, m.values, m.sender);
            break;
        case ServerOp::ScoreRecorded:
            if (_listener) _listener->OnScoreRecorded(m.own, m.improved);
            break;
        case ServerOp::Ranking:
            if (_listener) _listener->OnRankingReceived(m.ranking, m.own);
            break;
        case ServerOp::LeftRoom:
            _inRoom = false;
            _players.clear();
            _roomName.clear();
            _localNumber = 0;
            if (_listener) _listener->OnLeftRoom();
            break;
        case ServerOp::LeftLobby:
            if (_listener) _listener->OnLeftLobby();
            break;
        case ServerOp::RoomOpenChanged:
            _roomOpen = m.open;
            if (_listener) _listener->OnRoomOpenChanged(m.open);
            break;
        case ServerOp::NicknameSet: _nickname = m.text; break;
        case ServerOp::Shutdown: break;  // the disconnect that follows carries the reason
    }
}

}  // namespace ob

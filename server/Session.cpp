#include "Session.h"

#include <boost/asio/post.hpp>

#include "Lobby.h"
#include "Metrics.h"
#include "Ranking.h"
#include "ServerLog.h"
#include "ServerSettings.h"
#include "SessionToken.h"
#include "frame/NicknameRule.h"

namespace ob {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;

namespace {
// Frames above the configured limit but below this are read and refused with an error; larger
// ones make the WebSocket layer close the connection (close code 1009).
constexpr std::size_t kHardFrameCap = 64 * 1024;
// Refusals logged in full per connection and window; the others are counted.
constexpr unsigned kRefusalsLoggedPerWindow = 5;
constexpr auto kRefusalWindow = std::chrono::seconds(10);
// Texts a client chose are cut to this many bytes in log lines and refusal messages.
constexpr std::size_t kClientTextShown = 64;

std::string Clip(std::string_view text) {
    if (text.size() <= kClientTextShown) return std::string(text);
    std::size_t cut = kClientTextShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    return std::string(text.substr(0, cut)) + "...(" + std::to_string(text.size()) + " bytes)";
}
}  // namespace

Session::Session(asio::ip::tcp::socket&& socket, asio::io_context& io, const ServerSettings& settings, Metrics& metrics,
                 Lobby& lobby, Admission& admission, std::unique_ptr<Admission::Pending> pending, RankingBoard* ranking,
                 const ScoreCeiling& ceiling, std::uint64_t id)
    : _io(io),
      _ws(std::move(socket)),
      _helloTimer(_ws.get_executor()),
      _settings(settings),
      _metrics(metrics),
      _lobby(lobby),
      _admission(admission),
      _pending(std::move(pending)),
      _ranking(ranking),
      _ceiling(ceiling),
      _id(id) {
    _limits.maxValues = settings.maxValues;
    _limits.maxTextBytes = settings.maxTextBytes;
    _limits.maxNameBytes = settings.maxNameBytes;
    _tokens = settings.requestBurst;
    _lastRefill = std::chrono::steady_clock::now();
    beast::error_code ec;
    auto ep = beast::get_lowest_layer(_ws).socket().remote_endpoint(ec);
    if (!ec) peer = ep.address().to_string() + ":" + std::to_string(ep.port());
}

Session::~Session() = default;

std::string Session::Tag() const {
    std::string f;
    ServerLog::Field(f, "conn", static_cast<long long>(_id));
    if (!peer.empty()) ServerLog::Field(f, "peer", peer);
    return f;
}

void Session::Accept(beast::http::request<beast::http::string_body> request) {
    beast::get_lowest_layer(_ws).expires_never();
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = std::chrono::milliseconds(_settings.helloTimeoutMs);
    timeout.idle_timeout = std::chrono::milliseconds(_settings.idleTimeoutMs);
    timeout.keep_alive_pings = true;
    _ws.set_option(timeout);
    _ws.read_message_max(kHardFrameCap);
    _ws.auto_fragment(false);
    _ws.binary(true);
    _ws.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(beast::http::field::server, "orbit-server"); }));
    _ws.async_accept(request, [self = shared_from_this()](beast::error_code ec) { self->OnAccept(ec); });
}

void Session::OnAccept(beast::error_code ec) {
    if (ec) {
        std::string f = Tag();
        ServerLog::Field(f, "error", ec.message());
        ServerLog::Write(ServerLogLevel::Debug, "ws_accept_failed", f);
        return;
    }
    _accepted = true;
    _metrics.connectionsTotal++;
    _metrics.connectionsCurrent++;
    _lobby.AddSession(shared_from_this());
    _helloTimer.expires_after(std::chrono::milliseconds(_settings.helloTimeoutMs));
    _helloTimer.async_wait([self = shared_from_this()](beast::error_code tec) {
        if (!tec && !self->_helloDone && !self->_closing)
            self->CloseAfterSend(RealtimeError::HelloRequired, "no hello within the time-out", true);
    });
    DoRead();
}

void Session::DoRead() {
    _ws.async_read(_in, [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

void Session::OnRead(beast::error_code ec) {
    if (ec) {
        End(ec);
        return;
    }
    // Every frame costs a token, refused ones too, so a flood of bad frames is cut off as well.
    if (!_closing && TakeToken()) {
        const auto data = _in.cdata();
        const std::span<const std::uint8_t> frame(static_cast<const std::uint8_t*>(data.data()), data.size());
        if (!_ws.got_binary()) Refuse(ClientOp{0}, RealtimeError::Malformed, "only binary frames are accepted");
        else if (frame.size() > _settings.maxFrameBytes)
            Refuse(frame.empty() ? ClientOp{0} : ClientOp{frame[0]}, RealtimeError::FrameTooLarge,
                   "frame of " + std::to_string(frame.size()) + " bytes exceeds the limit of " +
                       std::to_string(_settings.maxFrameBytes));
        else Handle(frame);
    }
    _in.consume(_in.size());
    DoRead();
}

bool Session::TakeToken() {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - _lastRefill).count();
    _lastRefill = now;
    _tokens = std::min(_settings.requestBurst, _tokens + elapsed * _settings.requestsPerSecond);
    if (_tokens >= 1) {
        _tokens -= 1;
        return true;
    }
    std::string f = Tag();
    ServerLog::Field(f, "reason", "request flood");
    ServerLog::Field(f, "limit_per_s", static_cast<long long>(_settings.requestsPerSecond));
    ServerLog::Write(ServerLogLevel::Warn, "client_cut_off", f);
    _metrics.errors++;
    CloseAfterSend(RealtimeError::RateLimited,
                   "too many requests: at most " + std::to_string(static_cast<long long>(_settings.requestsPerSecond)) +
                       " per second",
                   true);
    return false;
}

void Session::Refuse(ClientOp op, RealtimeError error, std::string_view message) {
    _metrics.errors++;
    const auto now = std::chrono::steady_clock::now();
    if (now >= _refusalWindow) {
        FlushRefusalSummary();
        _refusalWindow = now + kRefusalWindow;
        _refusalsLogged = 0;
    }
    if (_refusalsLogged < kRefusalsLoggedPerWindow) {
        ++_refusalsLogged;
        std::string f = Tag();
        ServerLog::Field(f, "op", static_cast<long long>(op));
        ServerLog::Field(f, "code", RealtimeErrorName(error));
        ServerLog::Field(f, "message", message);
        ServerLog::Write(ServerLogLevel::Info, "refused", f);
    } else {
        ++_refusalsSuppressed;
    }
    EncodeError(_scratch, static_cast<std::uint8_t>(op), error, message);
    Enqueue(_scratch, true);
}

void Session::FlushRefusalSummary() {
    if (_refusalsSuppressed == 0) return;
    std::string f = Tag();
    ServerLog::Field(f, "count", static_cast<long long>(_refusalsSuppressed));
    ServerLog::Write(ServerLogLevel::Info, "refusals_not_logged", f);
    _refusalsSuppressed = 0;
}

void Session::Handle(std::span<const std::uint8_t> frame) {
    ClientRequest req;
    const RealtimeError decodeError = DecodeClientRequest(frame, _limits, req);
    const ClientOp op = frame.empty() ? ClientOp{0} : ClientOp{frame[0]};
    if (decodeError != RealtimeError::None) {
        const char* why = decodeError == RealtimeError::BadValues
                              ? "event values are invalid (type, count, text length or UTF-8)"
                          : decodeError == RealtimeError::BadReceivers ? "receivers must be others (0) or all (1)"
                                                                       : "the frame does not decode";
        Refuse(op, decodeError, why);
        return;
    }
    if (!_helloDone) {
        if (req.op != ClientOp::Hello) {
            _metrics.errors++;
            CloseAfterSend(RealtimeError::HelloRequired, "the first message must be a hello", true);
            return;
        }
        HandleHello(req);
        return;
    }
    auto self = shared_from_this();
    Lobby::Outcome o;
    switch (req.op) {
        case ClientOp::Hello: o = {RealtimeError::HelloRequired, "already connected"}; break;
        case ClientOp::SetNickname:
            if (!IsValidName(req.nickname, _settings.maxNameBytes))
                o = {RealtimeError::BadNickname, "nickname must be 1.." + std::to_string(_settings.maxNameBytes) +
                                                     " bytes of UTF-8 text without control characters"};
            else _lobby.SetNickname(self, req.nickname);
            break;
        case ClientOp::JoinRandom: o = _lobby.JoinRandom(self); break;
        case ClientOp::CreateRoom: o = _lobby.CreateRoom(self, req.roomName, req.maxPlayers); break;
        case ClientOp::JoinRandomOrCreate: o = _lobby.JoinRandomOrCreate(self, req.roomName, req.maxPlayers); break;
        case ClientOp::ClaimSeat: o = _lobby.ClaimSeat(self, req.ticket); break;
        case ClientOp::SetRoomOpen: o = _lobby.SetOpen(self, req.flag); break;
        case ClientOp::LeaveRoom: o = _lobby.Leave(self); break;
        case ClientOp::LeaveLobby:
            EncodeServerOp(_scratch, ServerOp::LeftLobby);
            Enqueue(_scratch, true);
            break;
        case ClientOp::RaiseEvent: o = _lobby.Relay(self, req); break;
        case ClientOp::Ack: o = _lobby.Ack(self, req.seq); break;
        case ClientOp::SubmitScore: {
            auto [e, m] = SubmitScore(req);
            o = {e, std::move(m)};
            break;
        }
        case ClientOp::GetRanking: {
            auto [e, m] = SendRanking(req);
            o = {e, std::move(m)};
            break;
        }
        case ClientOp::Bye:
            if (room) _lobby.Leave(self);
            _keepSeat = false;
            CloseAfterSend(RealtimeError::None, {}, false);
            break;
    }
    if (!o.Ok()) Refuse(op, o.error, o.message);
}

void Session::HandleHello(const ClientRequest& req) {
    auto refuse = [&](RealtimeError e, std::string message) {
        _metrics.errors++;
        std::string f = Tag();
        ServerLog::Field(f, "code", RealtimeErrorName(e));
        ServerLog::Field(f, "message", message);
        ServerLog::Write(ServerLogLevel::Info, "hello_refused", f);
        CloseAfterSend(e, std::move(message), true);
    };
    if (req.protocolVersion != kProtocolVersion)
        return refuse(RealtimeError::WrongVersion, "protocol version " + std::to_string(req.protocolVersion) +
                                                       " is not supported (server speaks " +
                                                       std::to_string(kProtocolVersion) + ")");
    if (req.appId != _settings.appId) return refuse(RealtimeError::WrongApplication, "unknown application identifier");
    bool accepted = false;
    for (const auto& v : _settings.acceptedVersions) accepted = accepted || v == req.appVersion;
    if (!accepted) {
        std::string list;
        for (const auto& v : _settings.acceptedVersions) list += (list.empty() ? "" : ", ") + v;
        return refuse(RealtimeError::WrongVersion, "application version \"" + Clip(req.appVersion) +
                                                       "\" is not accepted; the server accepts " + list);
    }
    if (!req.nickname.empty() && !IsValidName(req.nickname, _settings.maxNameBytes))
        return refuse(RealtimeError::BadNickname, "nickname must be 1.." + std::to_string(_settings.maxNameBytes) +
                                                      " bytes of UTF-8 text without control characters");
    if (_pending) {
        _pending->Release();
        _pending.reset();
    }
    if (!_player) {
        if (!_admission.TryPlayer())
            return refuse(RealtimeError::ServerFull, "the server has no room for more players");
        _player = true;
        _metrics.playersCurrent++;
    }
    nickname = std::string(req.nickname);
    _helloDone = true;
    _helloTimer.cancel();
    if (!req.token.empty()) {
        const Lobby::Outcome o = _lobby.Resume(shared_from_this(), req.token, req.seq);
        if (!o.Ok()) {
            _helloDone = false;
            std::string f = Tag();
            ServerLog::Field(f, "token", SessionToken::Redact(req.token));
            ServerLog::Write(ServerLogLevel::Info, "rejoin_refused", f);
            refuse(o.error, o.message);
        }
        return;
    }
    token = SessionToken::Generate();
    EncodeWelcome(_scratch, token, false);
    Enqueue(_scratch, true);
    std::string f = Tag();
    ServerLog::Field(f, "app_version", Clip(req.appVersion));
    ServerLog::Field(f, "token", SessionToken::Redact(token));
    ServerLog::Write(ServerLogLevel::Debug, "hello", f);
}

std::size_t Session::QueuedBytes() {
    std::lock_guard lock(_outMutex);
    return _out.Bytes();
}

std::pair<RealtimeError, std::string> Session::SubmitScore(const ClientRequest& req) {
    if (!_ranking) return {RealtimeError::RankingUnavailable, "this server keeps no ranking"};
    const auto now = std::chrono::steady_clock::now();
    const auto interval = std::chrono::milliseconds(_settings.rankingSubmitIntervalMs);
    if (_lastScore != std::chrono::steady_clock::time_point{} && now - _lastScore < interval)
        return {RealtimeError::RateLimited,
                "at most one score every " + std::to_string(_settings.rankingSubmitIntervalMs) + " ms"};
    _lastScore = now;
    if (const std::string code = NicknameRule::Check(nickname); !code.empty())
        return {RealtimeError::BadNickname, "the nickname does not follow the game's rule (" + code + ")"};
    const std::int64_t ceiling = _ceiling.For(req.stage);
    if (ceiling <= 0)
        return {RealtimeError::BadScore, "stage " + std::to_string(req.stage) + " is not a stage of the game"};
    if (req.score < 0 || req.score > ceiling)
        return {RealtimeError::BadScore, "score " + std::to_string(req.score) + " is not possible on stage " +
                                             std::to_string(req.stage) + " (0.." + std::to_string(ceiling) + ")"};
    RankingEntry own;
    bool improved = false;
    std::string error;
    const auto atMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    if (!_ranking->Submit(nickname, req.stage, req.score, atMs, own, improved, error)) {
        std::string f = Tag();
        ServerLog::Field(f, "error", error);
        ServerLog::Write(ServerLogLevel::Error, "ranking_failed", f);
        return {RealtimeError::RankingUnavailable, "the ranking could not be written"};
    }
    std::string f = Tag();
    ServerLog::Field(f, "nickname", nickname);
    ServerLog::Field(f, "stage", static_cast<long long>(req.stage));
    ServerLog::Field(f, "score", static_cast<long long>(req.score));
    ServerLog::Field(f, "improved", improved ? "true" : "false");
    ServerLog::Field(f, "rank", static_cast<long long>(own.rank));
    ServerLog::Write(ServerLogLevel::Info, "score_recorded", f);
    EncodeScoreRecorded(_scratch, own, improved);
    Enqueue(_scratch, true);
    return {};
}

std::pair<RealtimeError, std::string> Session::SendRanking(const ClientRequest& req) {
    if (!_ranking) return {RealtimeError::RankingUnavailable, "this server keeps no ranking"};
    const std::size_t top = std::min<std::size_t>(req.top == 0 ? 10 : req.top, _settings.rankingMaxTop);
    std::vector<RankingEntry> rows;
    RankingEntry own;
    std::string error;
    if (!_ranking->Top(top, rows, error) || (!nickname.empty() && !_ranking->Find(nickname, own, error))) {
        std::string f = Tag();
        ServerLog::Field(f, "error", error);
        ServerLog::Write(ServerLogLevel::Error, "ranking_failed", f);
        return {RealtimeError::RankingUnavailable, "the ranking could not be read"};
    }
    EncodeRanking(_scratch, rows, own);
    Enqueue(_scratch, true);
    return {};
}

bool Session::Enqueue(std::span<const std::uint8_t> frame, bool reliable) {
    std::unique_lock lock(_outMutex);
    if (_outClosed) return false;
    if (!reliable && _out.Bytes() > _settings.unreliableDropBytes) return false;
    if (_out.Bytes() + frame.size() > _settings.maxQueuedBytes) {
        _outClosed = true;
        asio::post(_ws.get_executor(), [self = shared_from_this()] {
            std::string f = self->Tag();
            ServerLog::Field(f, "reason", "receiver stopped reading");
            ServerLog::Write(ServerLogLevel::Warn, "client_cut_off", f);
            self->_closing = true;
            self->_keepSeat = true;  // a stalled link may come back within the grace window
            beast::get_lowest_layer(self->_ws).close();
        });
        return false;
    }
    _out.Push(0, frame);
    if (!_writing) {
        _writing = true;
        if (_io.get_executor().running_in_this_thread()) {
            // Same thread (a room mate on this io_context, or a reply): start the write now
            // instead of waking the loop for it.
            lock.unlock();
            DoWrite();
        } else {
            asio::post(_ws.get_executor(), [self = shared_from_this()] { self->DoWrite(); });
        }
    }
    return true;
}

void Session::DoWrite() {
    const std::uint8_t* data;
    std::size_t size;
    {
        std::lock_guard lock(_outMutex);
        if (_out.Empty()) {
            _out.Trim();  // a burst's buffers are given back once it has been written
            _writing = false;
            if (_closeWhenDrained) {
                _outClosed = true;
                StartClose(_closeCode);
            }
            return;
        }
        data = _out.Front().bytes.data();
        size = _out.Front().bytes.size();
    }
    _ws.async_write(asio::buffer(data, size),
                    [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
}

void Session::OnWrite(beast::error_code ec) {
    if (ec) {
        std::lock_guard lock(_outMutex);
        _out.Clear();
        _writing = false;
        _outClosed = true;
        return;  // the read side sees the failure and ends the session
    }
    {
        std::lock_guard lock(_outMutex);
        _out.PopFront();
    }
    // A rejoin's missed events follow as the socket drains, never more than the queue holds.
    if (seat && seat->replaying.load(std::memory_order_relaxed)) _lobby.ContinueReplay(shared_from_this());
    DoWrite();
}

void Session::CloseAfterSend(RealtimeError error, std::string message, bool kicked) {
    if (_closing && _closeWhenDrained) return;
    _closing = true;
    if (kicked) _keepSeat = false;
    if (error != RealtimeError::None) {
        EncodeError(_scratch, 0, error, message);
        Enqueue(_scratch, true);
    }
    std::lock_guard lock(_outMutex);
    _closeWhenDrained = true;
    _closeCode = error == RealtimeError::None ? websocket::close_code::normal : websocket::close_code::policy_error;
    if (!_writing) {
        _writing = true;
        asio::post(_ws.get_executor(), [self = shared_from_this()] { self->DoWrite(); });
    }
}

void Session::StartClose(websocket::close_code code) {
    // A goodbye and the shutdown notice may both drain the queue: the close handshake runs once.
    if (_closeStarted) return;
    _closeStarted = true;
    _ws.async_close(code, [self = shared_from_this()](beast::error_code) {});
}

void Session::Kick(RealtimeError error, std::string message) {
    asio::post(_ws.get_executor(), [self = shared_from_this(), error, message = std::move(message)]() mutable {
        if (self->_ended) return;
        std::string f = self->Tag();
        ServerLog::Field(f, "code", RealtimeErrorName(error));
        ServerLog::Field(f, "reason", message);
        ServerLog::Write(ServerLogLevel::Warn, "client_cut_off", f);
        self->_metrics.errors++;
        self->CloseAfterSend(error, std::move(message), true);
    });
}

void Session::Supersede() {
    asio::post(_ws.get_executor(), [self = shared_from_this()] {
        if (self->_ended) return;
        self->_superseded = true;
        self->CloseAfterSend(RealtimeError::TakenOver, "another connection of this session took over its seat", true);
    });
}

void Session::ShutDown(std::string reason) {
    asio::post(_ws.get_executor(), [self = shared_from_this(), reason = std::move(reason)] {
        if (self->_ended) return;
        EncodeShutdown(self->_scratch, reason);
        self->Enqueue(self->_scratch, true);
        self->_closing = true;
        self->_keepSeat = false;
        std::lock_guard lock(self->_outMutex);
        self->_closeWhenDrained = true;
        self->_closeCode = websocket::close_code::going_away;
        if (!self->_writing) {
            self->_writing = true;
            asio::post(self->_ws.get_executor(), [self] { self->DoWrite(); });
        }
    });
}

void Session::End(beast::error_code ec) {
    if (_ended) return;
    _ended = true;
    _helloTimer.cancel();
    {
        std::lock_guard lock(_outMutex);
        _outClosed = true;
    }
    _pending.reset();
    if (_player) {
        _player = false;
        _admission.ReleasePlayer();
        _metrics.playersCurrent--;
    }
    if (!_accepted) return;
    FlushRefusalSummary();
    const bool timedOut = ec == beast::error::timeout;
    if (timedOut) _metrics.keepAliveDrops++;
    std::string f = Tag();
    ServerLog::Field(f, "reason",
                     timedOut                         ? "keep-alive time-out"
                     : ec == websocket::error::closed ? "closed"
                                                      : ec.message());
    if (room) ServerLog::Field(f, "room", room->name);
    ServerLog::Write(timedOut ? ServerLogLevel::Info : ServerLogLevel::Debug, "disconnected", f);
    _lobby.OnSessionEnded(shared_from_this(), _keepSeat && !_superseded);
    _metrics.connectionsCurrent--;
}

}  // namespace ob

/*
 * Accepts TCP connections, reads one HTTP request from each, and either answers it or passes the
 * socket to a WebSocket session. Start() prepares files, ranking, listener and Redis link in that
 * order, then sets off the accept chain, the sweep timer and the heap-trimming thread. DoAccept()
 * gives each admitted socket to an exchange object that keeps itself alive through its own
 * handlers until the reply is written or the socket has moved on. Stop() flips one shared flag
 * that ends the chains, and WaitForDrain() then decides when the event loops may stop.
 */
#include "Server.h"

#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "RedisRanking.h"
#include "ServerLog.h"
#include "Session.h"
#include "SessionToken.h"
#include "WsFrame.h"

namespace ob {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Reads one HTTP request; hands a WebSocket upgrade to a Session, answers the rest itself.
class HttpExchange : public std::enable_shared_from_this<HttpExchange> {
public:
    // `io` must be the context the socket was accepted on, because the session receives both. The
    // object has to be owned by a shared_ptr before Start(), which calls shared_from_this().
    HttpExchange(tcp::socket&& socket, asio::io_context& io, Server& server,
                 std::unique_ptr<Admission::Pending> pending)
        : _stream(std::move(socket)), _io(io), _server(server), _pending(std::move(pending)) {}

    void Start() {
        _parser.emplace();
        // The limits must be set before the read begins. A header over 8 KiB or a body over 4 KiB
        // ends the read with an error, so OnRead() drops the connection without a reply.
        _parser->header_limit(8 * 1024);
        _parser->body_limit(4 * 1024);
        // One deadline covers the whole request, not each chunk, so a client sending a byte at a
        // time cannot stretch it.
        _stream.expires_after(std::chrono::milliseconds(_server.Settings().helloTimeoutMs));
        http::async_read(_stream, _buffer, *_parser,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

private:
    void OnRead(beast::error_code ec) {
        // Returning here lets go of the last reference to this object, which closes the socket and
        // destroys the pending admission with it.
        if (ec) return;
        auto request = _parser->release();
        if (beast::websocket::is_upgrade(request)) {
            if (request.target() != "/" && request.target() != "/ws") {
                Respond(http::status::not_found, "text/plain", "unknown WebSocket path\n", request);
                return;
            }
            // This is a view into `request`, so it is valid only while that local lives, which is
            // until the end of this method.
            const auto key = request[http::field::sec_websocket_key];
            if (request[http::field::sec_websocket_version] != "13") {
                // Fields set before Respond() survive, because it adds to the same response
                // object. RFC 6455 asks for this header when the version is refused.
                _response.set(http::field::sec_websocket_version, "13");
                Respond(http::status::upgrade_required, "text/plain", "WebSocket version 13 only\n", request);
                return;
            }
            if (!ws::IsValidClientKey(std::string_view(key.data(), key.size()))) {
                Respond(http::status::bad_request, "text/plain", "bad Sec-WebSocket-Key\n", request);
                return;
            }
            // The bytes the client may have sent past its request go to the session with the socket.
            const auto rest = _buffer.cdata();
            // The bytes are copied because `_buffer` ends with this object, while the session goes
            // on without it.
            std::vector<std::uint8_t> early(static_cast<const std::uint8_t*>(rest.data()),
                                            static_cast<const std::uint8_t*>(rest.data()) + rest.size());
            // The deadline was for the HTTP request alone and is cleared before the socket leaves
            // the stream.
            _stream.expires_never();
            auto session =
                std::make_shared<Session>(_stream.release_socket(), _io, _server.Settings(), _server.GetMetrics(),
                                          _server.GetLobby(), _server.GetAdmission(), std::move(_pending),
                                          _server.GetRanking(), _server.GetScoreCeiling(), _server.NextConnectionId());
            session->Accept(std::string_view(key.data(), key.size()), early);
            return;
        }
        // Upgrade requests have returned by now, including the refused ones, so only plain HTTP
        // requests are counted.
        _server.GetMetrics().httpRequests++;
        if (request.method() != http::verb::get && request.method() != http::verb::head) {
            _response.set(http::field::allow, "GET, HEAD");
            Respond(http::status::method_not_allowed, "text/plain", "only GET and HEAD are served\n", request);
        } else if (request.target() == "/health") {
            const Metrics& m = _server.GetMetrics();
            std::string body = "{\"status\":\"ok\",\"connections\":" + std::to_string(m.connectionsCurrent.load()) +
                               ",\"rooms\":" + std::to_string(m.roomsCurrent.load()) + "}\n";
            // Matching the bare path or the path plus "?" keeps a longer name such as "/rankings"
            // from landing on the ranking.
            Respond(http::status::ok, "application/json", std::move(body), request);
        } else if (request.target() == "/ranking" || request.target().starts_with("/ranking?")) {
            RankingPage(std::move(request));
        } else if (request.target() == "/metrics") {
            Respond(http::status::ok, "text/plain; version=0.0.4", _server.GetMetrics().RenderPrometheus(), request);
        } else if (_server.Files().Enabled()) {
            // The stream is given to the file handler, so this object sends nothing itself on this
            // path.
            _server.Files().Answer(std::move(_stream), request);
        } else {
            Respond(http::status::not_found, "text/plain", "not found\n", request);
        }
    }

    // GET /ranking?top=N[&nickname=NAME]: the best N and, when asked, that player's row.
    // Answered when the board has (Redis: on the link's thread, posted back to this loop).
    void RankingPage(http::request<http::string_body> request) {
        // The view points into the by-value parameter, so it and everything cut from it may be
        // used only until `request` is moved away below.
        const std::string_view target(request.target().data(), request.target().size());
        RankingBoard* board = _server.GetRanking();
        if (!board)
            return Respond(http::status::service_unavailable, "application/json",
                           "{\"error\":\"the ranking is turned off\"}\n", request);
        std::size_t top = 10;
        std::optional<std::string> nickname;
        const auto query = target.find('?');
        std::string_view rest = query == std::string_view::npos ? std::string_view() : target.substr(query + 1);
        // Takes one pair per round. For "top=5&nickname=A%20B" the first round cuts "top=5" and
        // leaves the rest; the second yields the key "nickname" with the value "A B". A trailing
        // "&" leaves nothing to read and is accepted, but an empty pair in the middle has no "="
        // and is refused. Keys are compared undecoded, unknown ones are skipped once their value
        // decodes, and a repeated key overwrites the earlier one.
        while (!rest.empty()) {
            const auto amp = rest.find('&');
            const std::string_view pair = rest.substr(0, amp);
            rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
            const auto eq = pair.find('=');
            const std::string_view key = pair.substr(0, eq);
            std::string value;
            if (eq == std::string_view::npos || !PercentDecode(pair.substr(eq + 1), value))
                return Respond(http::status::bad_request, "application/json", "{\"error\":\"bad query\"}\n", request);
            if (key == "top") {
                char* end = nullptr;
                const long n = std::strtol(value.c_str(), &end, 10);
                // `end` must have reached the terminator, so "5x" and "abc" are refused, as are 0
                // and negative numbers. A number too large for long comes back from strtol as the
                // largest long, and the clamp below brings it down to rankingMaxTop.
                if (value.empty() || *end != '\0' || n < 1)
                    return Respond(http::status::bad_request, "application/json",
                                   "{\"error\":\"top must be a positive number\"}\n", request);
                top = std::min<std::size_t>(static_cast<std::size_t>(n), _server.Settings().rankingMaxTop);
            } else if (key == "nickname") {
                nickname = std::move(value);
            }
        }
        // The reply is written after this method has returned, and Respond() needs the request's
        // method and version then, so the request moves into the object. `nickname` owns its text
        // and is not affected.
        _request = std::move(request);
        // `nickname` is copied, not moved, because the capture reads has_value() in the same call
        // and C++ does not fix the order in which arguments are evaluated.
        board->Read(top, nickname, [self = shared_from_this(), asked = nickname.has_value()](RankingBoard::Board b) {
            asio::post(self->_stream.get_executor(), [self, asked, b = std::move(b)] {
                if (!b.ok) {
                    std::string f;
                    ServerLog::Field(f, "error", b.error);
                    // An outage is logged at Debug and thus stays out of the log at the default
                    // Info level, while other failures appear as errors. The client gets the same
                    // 500 for both.
                    ServerLog::Write(b.outage ? ServerLogLevel::Debug : ServerLogLevel::Error, "ranking_failed", f);
                    return self->Respond(http::status::internal_server_error, "application/json",
                                         "{\"error\":\"the ranking store failed\"}\n", self->_request);
                }
                auto row = [](const RankingEntry& e) {
                    return nlohmann::json{
                        {"rank", e.rank}, {"nickname", e.nickname}, {"score", e.score}, {"stage", e.stage}};
                };
                nlohmann::json j;
                j["top"] = nlohmann::json::array();
                for (const auto& e : b.top) j["top"].push_back(row(e));
                // Rank 0 means the player has no row. The reply then still has a "player" object,
                // with rank 0 and the name but no score or stage.
                if (asked)
                    j["player"] = b.own.rank ? row(b.own) : nlohmann::json{{"rank", 0}, {"nickname", b.own.nickname}};
                // By default dump() throws on text that is not valid UTF-8, and a nickname decoded
                // from "%FF" is such text. The replace handler writes U+FFFD in its place.
                self->Respond(http::status::ok, "application/json",
                              j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", self->_request);
            });
        });
    }

    // Decodes a query value: "a%2Bb+c" becomes "a+b c". For "%41" the digits give 4 * 16 + 1 = 65,
    // the letter A. It returns false for a bad or cut-off escape, and `out` then holds only the
    // part decoded so far, so callers must drop it.
    static bool PercentDecode(std::string_view in, std::string& out) {
        out.clear();
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (in[i] == '+') {
                out += ' ';
            } else if (in[i] == '%') {
                // Both digits must lie inside the input: "%4" has size 2, and 0 + 2 >= 2 refuses
                // it before in[2] could be read.
                if (i + 2 >= in.size()) return false;
                auto hex = [](char c) -> int {
                    if (c >= '0' && c <= '9') return c - '0';
                    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                    return -1;
                };
                const int hi = hex(in[i + 1]), lo = hex(in[i + 2]);
                if (hi < 0 || lo < 0) return false;
                out += static_cast<char>(hi * 16 + lo);
                // Skips the two digits; the loop's own increment steps past the percent sign.
                i += 2;
            } else {
                out += in[i];
            }
        }
        return true;
    }

    // Sends the one reply of this connection. `request` is read only before the function returns,
    // so callers may pass a local. The response is a member because async_write works on it after
    // the return, and the captured `self` keeps it alive.
    void Respond(http::status status, const char* type, std::string body,
                 const http::request<http::string_body>& request) {
        _response.result(status);
        // Must come before keep_alive(), which picks the Connection header to suit the HTTP
        // version.
        _response.version(request.version());
        _response.set(http::field::server, "orbit-server");
        _response.set(http::field::content_type, type);
        _response.keep_alive(false);
        _response.body() = request.method() == http::verb::head ? std::string() : std::move(body);
        // Computes Content-Length from the body, so it has to follow the assignment of the body.
        _response.prepare_payload();
        http::async_write(_stream, _response, [self = shared_from_this()](beast::error_code, std::size_t) {
            beast::error_code ignored;
            // Only the sending side is shut, which tells the client that the reply is complete.
            // The socket itself closes when this handler lets go of the object.
            self->_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    beast::tcp_stream _stream;
    asio::io_context& _io;
    Server& _server;
    beast::flat_buffer _buffer;
    // Optional so that Start() can build it in place.
    std::optional<http::request_parser<http::string_body>> _parser;
    http::request<http::string_body> _request;  // a ranking request while the board answers
    http::response<http::string_body> _response;
    std::unique_ptr<Admission::Pending> _pending;  // handed to the session on upgrade
};

}  // namespace

// `contexts` must not be empty, since at(0) throws otherwise. The settings are kept by reference
// and must outlive the server. The lobby takes the metrics by reference too, so `_metrics` has to
// stay declared before `_lobby`.
Server::Server(const std::vector<asio::io_context*>& contexts, const ServerSettings& settings)
    : _contexts(contexts),
      _settings(settings),
      _lobby(settings, _metrics),
      _admission(settings.maxPendingPerAddress, settings.maxPendingTotal, settings.maxConnections),
      _acceptor(*contexts.at(0)),
      _sweepTimer(*contexts.at(0)),
      _drainTimer(*contexts.at(0)) {
    // A guard keeps a context's run() from returning while it has nothing to do. WaitForDrain()
    // releases them.
    for (auto* io : _contexts) _guards.push_back(asio::make_work_guard(*io));
    _lobby.SetContexts(_contexts);
}

// Accepting begins last, so a connection finds the ranking and the node directory already in
// place. Each failure returns before the trimming thread exists and leaves its reason in `error`.
bool Server::Start(std::string& error) {
    if (!_settings.webRoot.empty() && !_files.Open(_settings.webRoot, error)) return false;
    // An empty rankingFile turns the ranking off altogether, even when Redis is set.
    if (!_settings.rankingFile.empty()) {
        if (!_settings.patternTable.empty()) {
            if (!_ceiling.Load(_settings.patternTable, error)) return false;
        } else {
            _ceiling.SetFixed(_settings.rankingMaxScore, _settings.rankingMaxStage);
        }
        _ceiling.SetMaxPointBuffPercent(_settings.rankingMaxPointBuffPercent);
        if (!_settings.redis.empty()) {
            // Several nodes: one board on Redis for all of them (the file is not used); made
            // with the link below.
        } else {
            auto board = SqliteRankingBoard::Open(_settings.rankingFile, error);
            if (!board) return false;
            _ranking = std::move(board);
        }
    }
    beast::error_code ec;
    const auto address = asio::ip::make_address(_settings.address, ec);
    if (ec) {
        error = "bad listen address \"" + _settings.address + "\": " + ec.message();
        return false;
    }
    const tcp::endpoint endpoint(address, _settings.port);
    _acceptor.open(endpoint.protocol(), ec);
    // Each step runs only if the ones before it succeeded, so the message below carries the first
    // failure. With reuse_address a restarted server can bind while old connections of the port
    // are still in TIME_WAIT.
    if (!ec) _acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) _acceptor.bind(endpoint, ec);
    if (!ec) _acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + _settings.address + ":" + std::to_string(_settings.port) + ": " + ec.message();
        return false;
    }
    // With port 0 the system picks a free one, so the real number is read back here. The address
    // advertised over Redis uses it, which is why the link is made after the bind.
    _port = _acceptor.local_endpoint().port();
    if (!_settings.redis.empty()) {
        RedisLink::Url url;
        if (!RedisLink::ParseUrl(_settings.redis, url, error)) return false;
        const std::string advertised =
            _settings.nodeAddress.empty() ? _settings.address + ":" + std::to_string(_port) : _settings.nodeAddress;
        _directory = std::make_unique<RedisLink>(url, SessionToken::Generate().substr(0, 16), advertised,
                                                 _settings.nodeHeartbeatMs, _settings.nodeTtlMs, _settings.seatTicketMs,
                                                 _settings.redisTimeoutMs, 2 * _settings.redisTimeoutMs);
        if (!_directory->Start(error)) return false;
        _lobby.SetDirectory(_directory.get(), _directory->NodeId());
        // The board keeps a reference to the link, so it can be made only now.
        if (!_settings.rankingFile.empty()) _ranking = std::make_unique<RedisRankingBoard>(*_directory);
    }
    DoAccept();
    ScheduleSweep();
    _trimmer = std::thread([this] { TrimHeap(); });
    return true;
}

Server::~Server() {
    {
        // The flag changes under the mutex so that the trimming thread cannot miss the wake-up
        // between testing it and going to sleep. The thread is joinable only if Start() got to its
        // end.
        std::lock_guard lock(_trimMutex);
        _trimStop = true;
    }
    _trimWake.notify_all();
    if (_trimmer.joinable()) _trimmer.join();
}

void Server::TrimHeap() {
    std::unique_lock lock(_trimMutex);
    // wait_for() returns the flag: false after ten seconds leads to a trim, true ends the thread.
    // The mutex is free during the trim, so Stop() never waits for one.
    while (!_trimWake.wait_for(lock, std::chrono::seconds(10), [this] { return _trimStop; })) {
#if defined(__GLIBC__)
        // A quiet server's resident memory then follows what its rooms hold.
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        malloc_trim(0);
        if (ServerLog::Enabled(ServerLogLevel::Debug)) {
            std::string f;
            ServerLog::Field(f, "us",
                             static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                        std::chrono::steady_clock::now() - start)
                                                        .count()));
            ServerLog::Write(ServerLogLevel::Debug, "heap_trimmed", f);
        }
        lock.lock();
#endif
    }
}

// Keeps one accept outstanding, and its handler starts the next. The new socket is bound to the
// chosen context: with three contexts the turns go 0, 1, 2, 0. The handler itself runs on the
// acceptor's context, number 0.
void Server::DoAccept() {
    asio::io_context& io = *_contexts[_nextContext++ % _contexts.size()];
    _acceptor.async_accept(io, [this, &io](beast::error_code ec, tcp::socket socket) {
        // Closing the acceptor completes the pending accept with an error. Returning without
        // another DoAccept() ends the chain.
        if (_stopping) return;
        if (ec) {
            std::string f;
            ServerLog::Field(f, "error", ec.message());
            ServerLog::Write(ServerLogLevel::Warn, "accept_failed", f);
            if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space) {
                // Out of descriptors: wait a little instead of spinning on the error.
                auto retry = std::make_shared<asio::steady_timer>(*_contexts[0], std::chrono::milliseconds(100));
                // The handler holds the timer itself; without that reference it would be destroyed
                // at once and the wait cancelled.
                retry->async_wait([this, retry](beast::error_code) { DoAccept(); });
                return;
            }
        } else {
            // A peer that has already gone leaves an error here and is then handled like a refused
            // one, so the log line below names the peer only when there is no error.
            const auto remote = socket.remote_endpoint(ec);
            auto pending = ec ? nullptr : _admission.TryPending(remote.address().to_string());
            if (!pending) {
                // Too many sockets of this address (or in all) have not said hello yet: close at
                // once, before it holds a descriptor for the hello time-out.
                _metrics.connectionsRefused++;
                if (ServerLog::Enabled(ServerLogLevel::Debug)) {
                    std::string f;
                    if (!ec) ServerLog::Field(f, "peer", remote.address().to_string());
                    ServerLog::Write(ServerLogLevel::Debug, "connection_refused", f);
                }
                socket.close(ec);
            } else {
                // Turns off Nagle's algorithm, so small frames are not held back to be merged.
                socket.set_option(tcp::no_delay(true), ec);
                // The temporary pointer is enough, as the read handler set up in Start() takes its
                // own reference.
                std::make_shared<HttpExchange>(std::move(socket), io, *this, std::move(pending))->Start();
            }
        }
        DoAccept();
    });
}

// Checks a quarter of the grace window apart, within 20..250 ms: a grace of 400 ms gives 100,
// 10000 gives 250 and 40 gives 20. Each run arms the next until the timer is cancelled or the
// server stops.
void Server::ScheduleSweep() {
    const unsigned periodMs = std::max(20u, std::min(250u, _settings.graceMs / 4));
    _sweepTimer.expires_after(std::chrono::milliseconds(periodMs));
    _sweepTimer.async_wait([this](beast::error_code ec) {
        if (ec || _stopping) return;
        _lobby.Sweep(std::chrono::steady_clock::now());
        ScheduleSweep();
    });
}

void Server::Stop(const std::string& reason) {
    // Only the first call gets past this line, so repeated stops do nothing.
    if (_stopping.exchange(true)) return;
    // Asio's acceptors and timers must not be used from two threads at once, so closing and
    // cancelling are posted to the loop that owns them.
    asio::post(_acceptor.get_executor(), [this] {
        beast::error_code ignored;
        _acceptor.close(ignored);
    });
    asio::post(_sweepTimer.get_executor(), [this] { _sweepTimer.cancel(); });
    {
        std::lock_guard lock(_trimMutex);
        _trimStop = true;
    }
    _trimWake.notify_all();
    std::string f;
    ServerLog::Field(f, "reason", reason);
    ServerLog::Field(f, "connections", static_cast<long long>(_metrics.connectionsCurrent.load()));
    ServerLog::Field(f, "rooms", static_cast<long long>(_metrics.roomsCurrent.load()));
    ServerLog::Write(ServerLogLevel::Info, "shutdown", f);
    // The lobby shuts down while the Redis link is still running. The grace period is counted from
    // after both have been stopped.
    _lobby.Shutdown(reason);
    if (_directory) _directory->Stop();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(_settings.shutdownGraceMs);
    asio::post(_drainTimer.get_executor(), [this, deadline] { WaitForDrain(deadline); });
}

// Looks every 20 ms whether the last connection has gone. The deadline is fixed once in Stop(), so
// polling does not extend it. Stopping the contexts makes run() return without waiting for
// handlers still queued, so a connection left at the deadline is cut off.
void Server::WaitForDrain(std::chrono::steady_clock::time_point deadline) {
    if (_metrics.connectionsCurrent.load() <= 0 || std::chrono::steady_clock::now() >= deadline) {
        _guards.clear();
        for (auto* io : _contexts) io->stop();
        return;
    }
    _drainTimer.expires_after(std::chrono::milliseconds(20));
    _drainTimer.async_wait([this, deadline](beast::error_code) { WaitForDrain(deadline); });
}

}  // namespace ob

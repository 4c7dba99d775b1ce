// One WebSocket connection of orbit-server: reads requests, checks and answers them, and
// writes the frames queued for it. Its handlers run on the one thread of its io_context;
// Enqueue and the Close calls may come from any thread (other players' relays, the lobby,
// shutdown).
// Owned by shared pointers held by its pending operations and by its seat while in a room.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "Admission.h"
#include "FrameRing.h"
#include "protocol/Messages.h"

namespace ob {

class Lobby;
class RankingBoard;
class ScoreCeiling;
class Room;
struct Seat;
struct Metrics;
struct ServerSettings;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(boost::asio::ip::tcp::socket&& socket, boost::asio::io_context& io, const ServerSettings& settings,
            Metrics& metrics, Lobby& lobby, Admission& admission, std::unique_ptr<Admission::Pending> pending,
            RankingBoard* ranking, const ScoreCeiling& ceiling, std::uint64_t id);
    ~Session();

    // Completes the WebSocket upgrade of an HTTP request already read by the server.
    void Accept(boost::beast::http::request<boost::beast::http::string_body> request);

    // Queues a frame; false when it was dropped (unreliable over a backed-up queue) or the
    // connection is closing. Thread-safe.
    bool Enqueue(std::span<const std::uint8_t> frame, bool reliable);
    // Sends an error then closes; the seat is freed, not kept. Thread-safe.
    void Kick(RealtimeError error, std::string message);
    // Another connection took this seat: close without touching it. Thread-safe.
    void Supersede();
    // Sends the shutdown notice and closes. Thread-safe.
    void ShutDown(std::string reason);

    std::uint64_t Id() const { return _id; }
    // Bytes waiting to be written. Thread-safe.
    std::size_t QueuedBytes();

    // Lobby state, touched on this session's thread (under the lobby mutex when it changes).
    std::shared_ptr<Room> room;
    std::shared_ptr<Seat> seat;
    std::string nickname;
    std::string token;
    std::string peer;  // remote address for log lines

private:
    void OnAccept(boost::beast::error_code ec);
    void DoRead();
    void OnRead(boost::beast::error_code ec);
    void Handle(std::span<const std::uint8_t> frame);
    void HandleHello(const ClientRequest& req);
    // The ranking requests; the outcome is refused like any other request.
    std::pair<RealtimeError, std::string> SubmitScore(const ClientRequest& req);
    std::pair<RealtimeError, std::string> SendRanking(const ClientRequest& req);
    void Refuse(ClientOp op, RealtimeError error, std::string_view message);
    void CloseAfterSend(RealtimeError error, std::string message, bool kicked);
    void DoWrite();
    void OnWrite(boost::beast::error_code ec);
    void StartClose(boost::beast::websocket::close_code code);
    void End(boost::beast::error_code ec);
    bool TakeToken();
    void FlushRefusalSummary();
    std::string Tag() const;

    boost::asio::io_context& _io;
    boost::beast::websocket::stream<boost::beast::tcp_stream> _ws;
    boost::beast::flat_buffer _in;
    boost::asio::steady_timer _helloTimer;
    const ServerSettings& _settings;
    Metrics& _metrics;
    Lobby& _lobby;
    Admission& _admission;
    std::unique_ptr<Admission::Pending> _pending;  // until the hello
    bool _player = false;                          // counted as a greeted player
    RankingBoard* _ranking;                        // null: the ranking is off
    const ScoreCeiling& _ceiling;
    std::chrono::steady_clock::time_point _lastScore{};
    WireLimits _limits;
    std::uint64_t _id;

    std::mutex _outMutex;
    FrameRing _out;
    bool _writing = false;
    bool _outClosed = false;
    bool _closeWhenDrained = false;
    boost::beast::websocket::close_code _closeCode = boost::beast::websocket::close_code::normal;

    // this session's thread only
    bool _accepted = false;
    bool _helloDone = false;
    bool _closing = false;  // no more requests are handled
    bool _keepSeat = true;  // false after a kick, a bye or a takeover
    bool _superseded = false;
    bool _ended = false;
    bool _closeStarted = false;
    double _tokens = 0;
    std::chrono::steady_clock::time_point _lastRefill;
    // Refusals are logged a few at a time; the rest are counted and summed up in one line.
    std::chrono::steady_clock::time_point _refusalWindow{};
    unsigned _refusalsLogged = 0;
    std::uint64_t _refusalsSuppressed = 0;
    std::vector<std::uint8_t> _scratch;
};

}  // namespace ob

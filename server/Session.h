// One WebSocket connection of orbit-server: reads requests, checks and answers them, and
// writes the frames queued for it. Its handlers run on the one thread of its io_context;
// Enqueue and the Close calls may come from any thread (other players' relays, the lobby,
// shutdown).
// The WebSocket layer is its own and lean (WsFrame.h): it waits for the socket to be
// readable and reads into a buffer of the thread; what its own thread queues during a turn of
// the loop is written once, when the turn's handlers have run (so a read that brought many
// events costs one write per receiver, not one per event). It keeps bytes of its own only for
// a frame cut in two and for output not written yet, so an idle connection holds no buffers.
// Owned by shared pointers held by its pending operations and by its seat while in a room.
#pragma once

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/system/error_code.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "Admission.h"
#include "ByteQueue.h"
#include "WsFrame.h"
#include "protocol/Messages.h"

namespace ob {

class Lobby;
class RankingBoard;
class ScoreCeiling;
class Room;
struct Seat;
struct Metrics;
struct ServerSettings;

class SessionSweep;

class Session : public std::enable_shared_from_this<Session> {
public:
    Session(boost::asio::ip::tcp::socket&& socket, boost::asio::io_context& io, const ServerSettings& settings,
            Metrics& metrics, Lobby& lobby, Admission& admission, std::unique_ptr<Admission::Pending> pending,
            RankingBoard* ranking, const ScoreCeiling& ceiling, std::uint64_t id);
    ~Session();

    // Completes the WebSocket upgrade of an HTTP request already read by the server (its
    // Sec-WebSocket-Key given); `early` are bytes the client sent after the request.
    void Accept(std::string_view clientKey, std::span<const std::uint8_t> early);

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
    // Index of the worker thread it lives on (its own thread reads it).
    unsigned Thread() const { return _thread; }
    // Bytes waiting to be written. Thread-safe.
    std::size_t QueuedBytes();
    // Runs `f` on the session's own thread (where it lives by then). Thread-safe.
    void RunOnOwnThread(std::function<void()> f);
    // The connection is gone (its own thread reads it).
    bool Ended() const { return _ended; }

    // Lobby state, touched on this session's thread (under the lobby mutex when it changes).
    std::shared_ptr<Room> room;
    std::shared_ptr<Seat> seat;
    std::string nickname;
    std::string token;  // the session's token while it has no seat (a seat holds it)
    std::string peer;   // remote address for log lines

private:
    friend class SessionSweep;
    static constexpr std::size_t kNoSweepSlot = static_cast<std::size_t>(-1);

    void ReadAvailable();
    void ConsumePartial();
    // Moves the socket to the loop of the room's thread, so its relays stay on one thread.
    void MoveNow();
    template <class F>
    void Post(F&& f);
    // Parses and handles the frames in data; returns the bytes used (the rest is a cut frame).
    std::size_t ConsumeFrames(std::uint8_t* data, std::size_t size);
    void OnFrame(const ws::Frame& frame);
    void OnMessage(std::span<const std::uint8_t> message, bool binary);
    void Handle(std::span<const std::uint8_t> frame);
    void HandleHello(const ClientRequest& req);
    void RefuseHello(RealtimeError error, std::string message);
    // The ranking requests, answered when the board has (refused like any other request).
    void SubmitScore(const ClientRequest& req);
    void SendRanking(const ClientRequest& req);
    // A request whose answer may come later (a round trip to Redis): `start` hands it on, and
    // the frames behind it wait until Answered(), so requests are still handled in order and
    // the thread serves its other connections meanwhile.
    template <class Start>
    void Await(Start&& start);
    void Answered();
    void Refuse(ClientOp op, RealtimeError error, std::string_view message);
    void CloseAfterSend(RealtimeError error, std::string message, bool kicked);
    // Queues (or writes at once) one frame; control frames pass the queue limits.
    bool Send(ws::Opcode op, std::span<const std::uint8_t> payload, bool reliable);
    void DoWrite();
    void WaitWritable();
    void WaitReadable();
    // Writes what this thread queued for the connection during the current turn, if anything.
    void FlushQueued();
    // Registers the connection for the write at the end of the turn.
    void QueueFlush();
    // Runs the writes queued on the calling thread during its turn.
    static void FlushThread();
    // Sends a close frame and waits a moment for the client's own before dropping the socket.
    void StartClose(std::uint16_t code);
    void CloseSocket();
    void DropWhenAnswered();
    // Sets when this thread's sweep wakes the connection next (OnTimer), joining the sweep.
    void ArmTimer();
    void LeaveSweep();
    void OnTimer();
    // Gives back the buffers a quiet connection and its seat still hold.
    void ReleaseIdleMemory();
    void End(boost::system::error_code ec);
    bool TakeToken();
    void FlushRefusalSummary();
    bool OnOwnThread() const;
    std::string Tag() const;

    std::atomic<boost::asio::io_context*> _io;  // the loop it lives on; changes once, to its room's
    unsigned _thread = 0;                       // index of that loop
    int _moveTo = -1;                           // the loop to move to once this read is done
    boost::asio::ip::tcp::socket _socket;
    // Woken by its thread's sweep at _wakeAt: hello time-out, keep-alive ping, idle time-out, close wait.
    SessionSweep* _sweep = nullptr;
    std::size_t _sweepSlot = kNoSweepSlot;
    std::chrono::steady_clock::time_point _wakeAt{};
    std::vector<std::uint8_t> _partial;  // the start of a frame not fully read yet
    std::vector<std::uint8_t> _message;  // a message sent in several frames, while it arrives
    bool _messageBinary = false;
    bool _inMessage = false;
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
    ByteQueue _out;              // frames the socket has not taken yet
    bool _writing = false;       // a write is queued for the turn's end, posted, or waits for the socket
    bool _flushQueued = false;   // the write is in this thread's list for the turn's end
    bool _writeWaiting = false;  // a wait for the socket to take more is pending
    bool _outClosed = false;
    bool _closeWhenDrained = false;
    std::uint16_t _closeCode = ws::kCloseNormal;

    // this session's thread only
    bool _accepted = false;
    bool _helloDone = false;
    bool _closing = false;  // no more requests are handled
    bool _keepSeat = true;  // false after a kick, a bye or a takeover
    bool _superseded = false;
    bool _ended = false;
    bool _closeStarted = false;  // our close frame is queued: only the client's close is awaited
    bool _readStopped = false;
    bool _readWaiting = false;  // a wait for readable bytes is pending
    bool _awaiting = false;     // a request waits for its answer: no more frames are handled
    bool _answerNow = false;    // inside Await: an answer given at once lets the read go on by itself
    bool _timedOut = false;
    bool _pingSent = false;
    std::chrono::steady_clock::time_point _lastReceived;
    std::chrono::steady_clock::time_point _deadline;  // of the hello, or of the close wait
    double _tokens = 0;
    std::chrono::steady_clock::time_point _lastRefill;
    // Refusals are logged a few at a time; the rest are counted and summed up in one line.
    std::chrono::steady_clock::time_point _refusalWindow{};
    unsigned _refusalsLogged = 0;
    std::uint64_t _refusalsSuppressed = 0;
};

}  // namespace ob

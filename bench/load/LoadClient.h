// One simulated player of orbit-load: connects, joins or creates a two-player room, then sends
// events at a game's pace (a timed event the room mate echoes, for round-trip times) plus
// regular bursts, and acknowledges reliable events as the real client does. Runs on the
// io_context it is given; counters go to the LoadStats of its thread.
//
// Two wires, one pacing: orbit-server's own protocol (following a Redirect to the node that has
// the room), and a Colyseus relay room (HTTP matchmaking, then its WebSocket room protocol with
// msgpack payloads), so that both servers are driven by the same code at the same pace.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "protocol/Messages.h"

namespace ob::load {

enum class Wire { Orbit, Colyseus };

struct LoadOptions {
    std::string host = "127.0.0.1";
    Wire wire = Wire::Orbit;
    std::string appId = "orbit-breaker";
    std::string appVersion = "1.0";
    std::string colyseusRoom = "relay";  // the name the relay room is defined under
    double eventsPerSecond = 5;          // timed events per client (a press every 200 ms)
    int burstSize = 10;                  // a round's worth of events at once
    int burstEveryMs = 3000;
    // Multiplies the timed rate and the burst frequency while running (the saturation ramp).
    std::atomic<double> pace{1.0};
};

struct LoadStats {
    std::atomic<bool> measuring{false};
    std::atomic<std::uint64_t> received{0};  // events received while measuring
    std::atomic<std::uint64_t> sent{0};
    std::atomic<std::uint64_t> errors{0};
    std::atomic<std::uint64_t> disconnects{0};
    std::atomic<std::uint64_t> redirects{0};  // seats taken on another node after a Redirect
    std::vector<std::uint32_t> rttMicros;     // touched by this thread's io_context only
};

class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    LoadClient(boost::asio::io_context& io, const LoadOptions& options, LoadStats& stats, int index,
               std::uint16_t port);
    void Start();
    // Starts the traffic; called once every player sits in a full room, so that setting up
    // thousands of rooms is not slowed by the traffic of the first ones.
    void Go();
    // Sends what is due by `now` (timed events at a fixed rate, bursts), in one write. Called
    // by its thread's ticker every millisecond: one timer per thread rather than two per
    // player keeps the driver's own cost per event low.
    void Tick(std::chrono::steady_clock::time_point now);
    void Stop();
    bool InFullRoom() const { return _full.load(std::memory_order_relaxed); }
    bool Failed() const { return _failed.load(std::memory_order_relaxed); }

private:
    // One WebSocket of our own on a plain socket: many frames go out in one write and come in
    // with one read, so the driver spends far less per event than the servers it drives. A
    // redirect opens a new one while the old one's handlers may still be queued; those find
    // their own connection replaced and stop.
    struct Conn {
        explicit Conn(boost::asio::io_context& io) : sock(io) {}
        boost::asio::ip::tcp::socket sock;
        std::vector<std::uint8_t> in;  // bytes read and not yet parsed: [0, inLen)
        std::size_t inLen = 0;
        std::vector<std::uint8_t> out;      // frames waiting for the next write
        std::vector<std::uint8_t> flying;   // the write in progress
        std::vector<std::uint8_t> message;  // a fragmented message being put together
        std::string request;
        bool open = false, writing = false;
    };
    enum class Opening { JoinRoom, ClaimSeat, Colyseus };

    void Open(std::uint16_t port, std::string target, Opening opening, std::string ticket = {});
    void Matchmake();
    void ReadHandshake(std::shared_ptr<Conn> conn, Opening opening, std::string ticket);
    void Opened(Opening opening, const std::string& ticket);
    void DoRead();
    void Parse();
    void OnFrame(std::span<const std::uint8_t> frame);
    void OnOrbitEvent(std::span<const std::uint8_t> frame);
    void OnColyseusFrame(std::span<const std::uint8_t> frame);
    void Redirect(const std::string& address, const std::string& ticket);
    void Received(bool measuring);
    void RecordRtt(std::int64_t sentAt);
    void Send(std::span<const std::uint8_t> payload, std::uint8_t opcode = 0x2);
    void DoWrite();
    void SendTimed();
    void SendBurst();
    std::chrono::microseconds TimedPeriod() const;
    std::chrono::microseconds BurstPeriod() const;
    void Fail();

    boost::asio::io_context& _io;
    const LoadOptions& _options;
    LoadStats& _stats;
    int _index;
    std::uint16_t _port;
    std::shared_ptr<Conn> _conn;
    std::chrono::steady_clock::time_point _nextTimed{}, _nextBurst{};
    std::vector<std::uint8_t> _scratch;
    std::atomic<bool> _full{false}, _failed{false};  // also read by the main thread
    bool _stopped = false, _going = false;
    bool _redirected = false;
    std::uint32_t _lastSeq = 0, _unacked = 0;
    RealtimeValues _values;
    RealtimeValues _burstValues{true, std::int32_t{1}};
};

}  // namespace ob::load

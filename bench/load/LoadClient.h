// One simulated player of orbit-load: connects, joins or creates a two-player room, then sends
// events at a game's pace (a timed event the room mate echoes, for round-trip times) plus
// regular bursts, and acknowledges reliable events as the real client does. Runs on the
// io_context it is given; counters go to the LoadStats of its thread.
#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "protocol/Messages.h"

namespace ob::load {

struct LoadOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7350;
    std::string appId = "orbit-breaker";
    std::string appVersion = "1.0";
    double eventsPerSecond = 5;  // timed events per client (a press every 200 ms)
    int burstSize = 10;          // a round's worth of events at once
    int burstEveryMs = 3000;
};

struct LoadStats {
    std::atomic<bool> measuring{false};
    std::atomic<std::uint64_t> received{0};  // events received while measuring
    std::atomic<std::uint64_t> sent{0};
    std::atomic<std::uint64_t> errors{0};
    std::atomic<std::uint64_t> disconnects{0};
    std::vector<std::uint32_t> rttMicros;
};

class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    LoadClient(boost::asio::io_context& io, const LoadOptions& options, LoadStats& stats, int index);
    void Start();
    // Starts the traffic; called once every player sits in a full room, so that setting up
    // thousands of rooms is not slowed by the traffic of the first ones.
    void Go();
    void Stop();
    bool InFullRoom() const { return _full; }
    bool Failed() const { return _failed; }

private:
    void OnConnect(boost::beast::error_code ec);
    void DoRead();
    void OnFrame(std::span<const std::uint8_t> frame);
    void OnEvent(std::span<const std::uint8_t> frame);
    std::vector<std::uint8_t> Buffer();
    void Send(std::vector<std::uint8_t> frame);
    void DoWrite();
    void ScheduleTick();
    void ScheduleBurst();
    void Fail();

    const LoadOptions& _options;
    LoadStats& _stats;
    int _index;
    boost::beast::websocket::stream<boost::beast::tcp_stream> _ws;
    boost::beast::flat_buffer _in;
    boost::asio::steady_timer _tick, _burst;
    std::deque<std::vector<std::uint8_t>> _out;
    std::vector<std::vector<std::uint8_t>> _spare;
    bool _writing = false, _full = false, _failed = false, _stopped = false, _going = false;
    bool _tickStarted = false, _burstStarted = false;
    std::uint32_t _lastSeq = 0, _unacked = 0;
    RealtimeValues _values;
    RealtimeValues _burstValues{true, std::int32_t{1}};
};

}  // namespace ob::load

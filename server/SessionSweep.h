// The clock of one worker thread's connections: one timer ticks for all of them and wakes the
// ones whose moment has come (hello time-out, keep-alive ping, idle time-out, close wait),
// instead of a timer and a pending wait in every connection. Touched only on its thread.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>
#include <vector>

namespace ob {

class Session;

class SessionSweep {
public:
    SessionSweep(boost::asio::io_context& io, std::chrono::milliseconds period) : _timer(io), _period(period) {}
    SessionSweep(const SessionSweep&) = delete;
    SessionSweep& operator=(const SessionSweep&) = delete;

    // The session is woken by Session::OnTimer once its wake time has passed, until removed.
    void Add(const std::shared_ptr<Session>& s);
    void Remove(Session& s);
    std::chrono::milliseconds Period() const { return _period; }

private:
    void Arm();
    void Tick();
    void RemoveAt(std::size_t i);

    boost::asio::steady_timer _timer;
    std::chrono::milliseconds _period;
    bool _armed = false;
    std::vector<std::weak_ptr<Session>> _sessions;
    std::vector<std::shared_ptr<Session>> _due;
};

}  // namespace ob

/*
 * Holds one thread's sessions as weak references in a flat vector, scans them at each timer tick,
 * and wakes those that are due once the scan is over.
 */
#include "SessionSweep.h"

#include "Session.h"

namespace ob {

void SessionSweep::Add(const std::shared_ptr<Session>& s) {
    s->_sweepSlot = _sessions.size();
    _sessions.push_back(s);
    if (!_armed) Arm();
}

void SessionSweep::Remove(Session& s) {
    if (s._sweepSlot < _sessions.size()) RemoveAt(s._sweepSlot);
    s._sweepSlot = Session::kNoSweepSlot;
}

void SessionSweep::RemoveAt(std::size_t i) {
    // The last entry fills the hole, so its session must learn its new slot: removing slot 1 of 4
    // moves slot 3 into 1.
    if (i + 1 < _sessions.size()) {
        _sessions[i] = std::move(_sessions.back());
        if (auto moved = _sessions[i].lock()) moved->_sweepSlot = i;
    }
    _sessions.pop_back();
}

void SessionSweep::Arm() {
    _armed = true;
    _timer.expires_after(_period);
    _timer.async_wait([this](boost::system::error_code ec) {
        _armed = false;
        if (!ec) Tick();
    });
}

void SessionSweep::Tick() {
    const auto now = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < _sessions.size();) {
        auto s = _sessions[i].lock();
        if (!s) {
            RemoveAt(i);  // gone without saying so: its slot goes to the last one
            continue;
        }
        if (now >= s->_wakeAt) _due.push_back(std::move(s));
        ++i;
    }
    // Woken after the scan: a wake may add or remove sessions.
    for (auto& s : _due) s->OnTimer();
    _due.clear();
    // A wake that called Add may have armed the timer already.
    if (!_sessions.empty() && !_armed) Arm();
}

}  // namespace ob

/*
 * Admits or refuses pending entries, capped in total and per address under one mutex, and players,
 * capped by an atomic counter. A granted pending slot is handed out as a Pending, whose Release
 * gives it back once.
 */
#include "Admission.h"

namespace ob {

void Admission::Pending::Release() {
    if (!_a) return;
    _a->ReleasePending(_address);
    _a = nullptr;
}

std::unique_ptr<Admission::Pending> Admission::TryPending(const std::string& address) {
    {
        std::lock_guard lock(_mutex);
        if (_pendingTotal >= _pendingMax) return nullptr;
        std::size_t& n = _pending[address];
        if (n >= _perAddress) return nullptr;
        ++n;
        ++_pendingTotal;
    }
    return std::make_unique<Pending>(*this, address);
}

void Admission::ReleasePending(const std::string& address) {
    std::lock_guard lock(_mutex);
    auto it = _pending.find(address);
    if (it == _pending.end()) return;
    if (--it->second == 0) _pending.erase(it);
    --_pendingTotal;
}

std::size_t Admission::PendingCount() {
    std::lock_guard lock(_mutex);
    return _pendingTotal;
}

bool Admission::TryPlayer() {
    std::size_t n = _players.load(std::memory_order_relaxed);
    // A failed exchange reloads n, so the cap is checked again before each retry.
    while (n < _playersMax)
        if (_players.compare_exchange_weak(n, n + 1, std::memory_order_relaxed)) return true;
    return false;
}

}  // namespace ob

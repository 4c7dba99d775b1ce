// Who may take a connection of orbit-server. A socket holds a pending place from its accept to
// its hello, limited per remote address and in total, so silent sockets cannot use up the
// descriptors; only greeted players count toward the player maximum. Thread-safe; the pending
// table is touched once per connection, never on the event path.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ob {

class Admission {
public:
    Admission(std::size_t maxPendingPerAddress, std::size_t maxPendingTotal, std::size_t maxPlayers)
        : _perAddress(maxPendingPerAddress), _pendingMax(maxPendingTotal), _playersMax(maxPlayers) {}

    // A pending place; gives it back when destroyed or released.
    class Pending {
    public:
        Pending(Admission& a, std::string address) : _a(&a), _address(std::move(address)) {}
        ~Pending() { Release(); }
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;
        void Release();

    private:
        Admission* _a;
        std::string _address;
    };

    // Null when the address (or the server) already has as many connections without a hello
    // as it may.
    std::unique_ptr<Pending> TryPending(const std::string& address);
    // Counts a greeted player; false when the maximum is reached.
    bool TryPlayer();
    void ReleasePlayer() { _players.fetch_sub(1, std::memory_order_relaxed); }
    std::size_t Players() const { return _players.load(std::memory_order_relaxed); }
    std::size_t PendingCount();

private:
    void ReleasePending(const std::string& address);

    const std::size_t _perAddress, _pendingMax, _playersMax;
    std::mutex _mutex;
    std::unordered_map<std::string, std::size_t> _pending;
    std::size_t _pendingTotal = 0;
    std::atomic<std::size_t> _players{0};
};

}  // namespace ob

// Counters of orbit-server, updated lock-free from every thread and shown on GET /metrics in
// the Prometheus text format.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace ob {

// A counter bumped on every relayed event from every worker thread: each thread adds to a
// slot of its own cache line, so the relay path shares no line between threads.
class ShardedCounter {
public:
    void operator++(int) { _slots[Slot()].value.fetch_add(1, std::memory_order_relaxed); }
    std::uint64_t load(std::memory_order = std::memory_order_relaxed) const {
        std::uint64_t sum = 0;
        for (const auto& s : _slots) sum += s.value.load(std::memory_order_relaxed);
        return sum;
    }

private:
    static constexpr std::size_t kSlots = 32;
    static std::size_t Slot();
    struct alignas(64) Padded {
        std::atomic<std::uint64_t> value{0};
    };
    Padded _slots[kSlots];
};

struct Metrics {
    std::atomic<std::int64_t> connectionsCurrent{0};
    std::atomic<std::uint64_t> connectionsTotal{0};
    std::atomic<std::int64_t> roomsCurrent{0};
    std::atomic<std::uint64_t> roomsCreatedTotal{0};
    ShardedCounter eventsRelayed;
    ShardedCounter eventsDropped;
    std::atomic<std::uint64_t> errors{0};
    std::atomic<std::uint64_t> keepAliveDrops{0};
    std::atomic<std::uint64_t> rejoins{0};
    std::atomic<std::uint64_t> httpRequests{0};
    std::atomic<std::int64_t> playersCurrent{0};       // connections past their hello
    std::atomic<std::uint64_t> connectionsRefused{0};  // closed at accept: too many without a hello
    std::atomic<std::int64_t> backlogBytes{0};         // heap held by every seat's backlog
    std::atomic<std::uint64_t> seatsMoved{0};          // connections moved to their room's thread

    std::string RenderPrometheus() const;
};

}  // namespace ob

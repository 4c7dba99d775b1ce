// Counters of orbit-server, updated lock-free from every thread and shown on GET /metrics in
// the Prometheus text format.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace ob {

struct Metrics {
    std::atomic<std::int64_t> connectionsCurrent{0};
    std::atomic<std::uint64_t> connectionsTotal{0};
    std::atomic<std::int64_t> roomsCurrent{0};
    std::atomic<std::uint64_t> roomsCreatedTotal{0};
    std::atomic<std::uint64_t> eventsRelayed{0};
    std::atomic<std::uint64_t> eventsDropped{0};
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

/*
 * Gives each thread its counter slot and writes the counters out as the Prometheus text served to
 * a scraper, reading them while other threads go on adding.
 */
#include "Metrics.h"

namespace ob {

// The slot is dealt out once per thread, on its first bump, and holds for all sharded counters.
// With 32 slots the 33rd thread shares slot 0 with the first; the sum stays right because each
// bump is atomic.
std::size_t ShardedCounter::Slot() {
    static std::atomic<std::size_t> next{0};
    thread_local const std::size_t slot = next.fetch_add(1, std::memory_order_relaxed) % kSlots;
    return slot;
}

namespace {
// A template because plain atomics and ShardedCounter share no base, only a load that takes a
// memory order. A gauge at 3 ends in the line "orbit_rooms 3".
template <typename Counter>
void Put(std::string& out, const char* name, const char* type, const char* help, const Counter& v) {
    out += "# HELP ";
    out += name;
    out += ' ';
    out += help;
    out += "\n# TYPE ";
    out += name;
    out += ' ';
    out += type;
    out += '\n';
    out += name;
    out += ' ';
    out += std::to_string(v.load(std::memory_order_relaxed));
    out += '\n';
}
}  // namespace

// The values are read one after another, not as one snapshot, so related counters may differ by
// updates made meanwhile.
std::string Metrics::RenderPrometheus() const {
    std::string out;
    Put(out, "orbit_connections", "gauge", "Open WebSocket connections.", connectionsCurrent);
    Put(out, "orbit_connections_total", "counter", "WebSocket connections accepted.", connectionsTotal);
    Put(out, "orbit_rooms", "gauge", "Live rooms.", roomsCurrent);
    Put(out, "orbit_rooms_created_total", "counter", "Rooms created.", roomsCreatedTotal);
    Put(out, "orbit_events_relayed_total", "counter", "Events delivered to a player.", eventsRelayed);
    Put(out, "orbit_events_dropped_total", "counter", "Unreliable events dropped for a slow receiver.", eventsDropped);
    Put(out, "orbit_errors_total", "counter", "Requests refused with an error.", errors);
    Put(out, "orbit_keepalive_drops_total", "counter", "Peers dropped for silence.", keepAliveDrops);
    Put(out, "orbit_rejoins_total", "counter", "Seats taken back within the grace window.", rejoins);
    Put(out, "orbit_seats_moved_total", "counter", "Connections moved to the worker thread of their room.", seatsMoved);
    Put(out, "orbit_players", "gauge", "Connections past their hello.", playersCurrent);
    Put(out, "orbit_connections_refused_total", "counter", "Sockets closed at accept (too many without a hello).",
        connectionsRefused);
    Put(out, "orbit_backlog_bytes", "gauge", "Bytes held for unacknowledged reliable events.", backlogBytes);
    Put(out, "orbit_http_requests_total", "counter", "Plain HTTP requests served.", httpRequests);
    return out;
}

}  // namespace ob

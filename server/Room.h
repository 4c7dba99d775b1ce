// A room of orbit-server and the seats in it. The lobby creates and removes rooms; a seat
// outlives its connection for the grace window so a dropped player can take it back.
// Locking: Lobby's mutex guards membership (seats added or removed, open, names); the room's
// own mutex guards the seats' connections, sequence numbers and backlogs (the relay path).
// A room belongs to one worker thread and its seats' connections move there, so the relay
// path's locks are only ever taken by that thread (uncontended); they stay for the rare seat
// whose connection could not move and for the lobby's own visits.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "FrameRing.h"

namespace ob {

class Session;
class Room;

struct Seat {
    std::uint8_t number = 0;
    std::string nickname;
    std::string token;
    std::weak_ptr<Room> room;
    std::shared_ptr<Session> session;  // null while dropped and waiting for a rejoin
    std::uint32_t outSeq = 0;          // last reliable sequence number sent to this seat
    FrameRing backlog;                 // reliable events not yet acknowledged by the client
    std::chrono::steady_clock::time_point graceDeadline{};
    bool lost = false;  // its backlog overflowed while away: no rejoin
    // After a rejoin the missed events go out as the connection drains: from this sequence
    // on, the backlog is sent by the replay, not by the relay (0: nothing left to replay).
    std::uint32_t replayFrom = 0;
    std::atomic<bool> replaying{false};  // replayFrom != 0, readable without the room lock
};

class Room {
public:
    std::uint64_t id = 0;
    std::string name;
    std::uint8_t maxPlayers = 2;
    bool open = true;
    unsigned thread = 0;  // the worker thread its seats' connections live on

    std::mutex mutex;
    std::vector<std::shared_ptr<Seat>> seats;
};

}  // namespace ob

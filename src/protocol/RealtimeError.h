// The error codes orbit-server sends with every refusal; the client passes them on to the game
// with the server's message. Numbers are part of the wire format: append, never renumber.
#pragma once

#include <cstdint>

namespace ob {

enum class RealtimeError : std::uint16_t {
    None = 0,
    Malformed = 1,  // the frame does not decode
    FrameTooLarge = 2,
    WrongApplication = 3,
    WrongVersion = 4,
    HelloRequired = 5,  // an operation before the hello, or a second hello
    BadNickname = 6,
    NoOpenRoom = 7,  // join random found no room with a free, open seat
    RoomNameTaken = 8,
    BadRoomName = 9,
    BadMaxPlayers = 10,
    NotInRoom = 11,
    AlreadyInRoom = 12,
    BadValues = 13,
    RateLimited = 14,
    SessionExpired = 15,  // rejoin with an unknown token or after the grace window
    ServerFull = 16,
    ShuttingDown = 17,
    BadReceivers = 18,
    SlowConsumer = 19,        // the client stopped reading while reliable events piled up
    BacklogOverflow = 20,     // too many unacknowledged reliable events for a rejoin
    BadSequence = 21,         // an acknowledgement beyond the last reliable event sent
    TakenOver = 22,           // a newer connection of the same session took this seat
    BadScore = 23,            // a ranking score that is negative or not possible for its stage
    RankingUnavailable = 24,  // the ranking store could not be used
};

const char* RealtimeErrorName(RealtimeError e);

}  // namespace ob

// Callbacks of the realtime room service, as the versus network code reacts to them. A
// RealtimeClient calls them on the game's main thread from Dispatch(), one at a time, in the
// order the server sent them. Every method has an empty default.
#pragma once

#include <string>
#include <vector>

#include "protocol/Messages.h"

namespace ob {

enum class RealtimeDisconnectCause {
    ClientRequest,  // Disconnect() was called
    ConnectFailed,  // the server could not be reached
    Refused,        // the server refused the connection (wrong version, bad nickname, ...)
    ServerShutdown,
    Timeout,  // the link went silent
    ConnectionLost,
};

const char* RealtimeDisconnectCauseName(RealtimeDisconnectCause cause);

class RealtimeListener {
public:
    virtual ~RealtimeListener() = default;

    virtual void OnConnectedToMaster() {}
    virtual void OnJoinRandomFailed(RealtimeError /*code*/, const std::string& /*message*/) {}
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(RealtimeError /*code*/, const std::string& /*message*/) {}
    // The room's name and players are readable from the client when this is called.
    virtual void OnJoinedRoom() {}
    virtual void OnPlayerEnteredRoom(const RealtimePlayer& /*player*/) {}
    // `dropped`: the player lost its connection and may still come back within the grace window.
    virtual void OnPlayerLeftRoom(const RealtimePlayer& /*player*/, bool /*dropped*/) {}
    virtual void OnRoomOpenChanged(bool /*open*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnLeftLobby() {}
    // Any other refusal of a request (not in a room, bad values, ...).
    virtual void OnError(RealtimeError /*code*/, const std::string& /*message*/) {}
    virtual void OnDisconnected(RealtimeDisconnectCause /*cause*/, const std::string& /*message*/) {}
    virtual void OnEvent(std::uint8_t /*code*/, const RealtimeValues& /*content*/, int /*sender*/) {}
    // The online ranking. `own.rank` is 0 while the player has no score on the board.
    virtual void OnScoreRecorded(const RankingEntry& /*own*/, bool /*improved*/) {}
    virtual void OnRankingReceived(const std::vector<RankingEntry>& /*top*/, const RankingEntry& /*own*/) {}
    virtual void OnRankingFailed(RealtimeError /*code*/, const std::string& /*message*/) {}
};

}  // namespace ob

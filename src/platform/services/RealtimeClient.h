// The realtime room service as the game sees it: connect, set a nickname, find or create a
// two-player room, raise and receive numbered events with value arrays. Operations are called
// on the main thread and return at once (false when they cannot be started); results arrive
// as RealtimeListener callbacks from Dispatch(), which the game calls once per frame.
// The real implementations speak to orbit-server over WebSocket: RealtimeWebSocketClient on
// desktop, RealtimeBrowserClient in the browser (RealtimeProtocolClient holds what they share).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/RealtimeListener.h"
#include "protocol/Messages.h"

namespace ob {

struct RealtimeSettings {
    std::string host = "127.0.0.1";
    std::uint16_t port = 7350;
    std::string appId;
    std::string appVersion;
    unsigned connectTimeoutMs = 5000;
    unsigned idleTimeoutMs = 10000;  // the link counts as lost after this long without data
};

class RealtimeClient {
public:
    virtual ~RealtimeClient() = default;

    // A new client of the configured kind: RealtimeWebSocketClient on desktop, RealtimeBrowserClient
    // in the browser, or what a test or
    // another platform installed with SetFactory (an empty function restores the default).
    static std::unique_ptr<RealtimeClient> Create();
    using Factory = std::function<std::unique_ptr<RealtimeClient>()>;
    static void SetFactory(Factory factory);

    virtual void SetListener(RealtimeListener* listener) = 0;
    // Starts connecting; false when an attempt is already running or the settings are unusable.
    virtual bool Connect(const RealtimeSettings& settings) = 0;
    // Connects again with the session token of the last connection to take its seat back.
    virtual bool Reconnect() = 0;
    virtual void Disconnect() = 0;
    virtual bool IsConnected() const = 0;

    virtual void SetNickname(const std::string& nickname) = 0;
    virtual const std::string& Nickname() const = 0;

    virtual bool JoinRandomRoom() = 0;
    virtual bool CreateRoom(const std::string& name, int maxPlayers) = 0;
    // Joins an open room with a free seat or, when there is none, creates one, in one step on the
    // server, so two players looking at the same moment always meet.
    virtual bool JoinRandomOrCreateRoom(const std::string& name, int maxPlayers) = 0;
    virtual bool SetRoomOpen(bool open) = 0;
    virtual bool LeaveRoom() = 0;
    virtual bool LeaveLobby() = 0;

    virtual bool InRoom() const = 0;
    virtual const std::string& RoomName() const = 0;
    virtual bool RoomIsOpen() const = 0;
    virtual int LocalPlayerNumber() const = 0;
    virtual std::vector<RealtimePlayer> OtherPlayers() const = 0;

    virtual bool RaiseEvent(std::uint8_t code, const RealtimeValues& content, Receivers receivers, bool reliable) = 0;

    // The online ranking, once connected: a new best solo score (posted under the nickname; the
    // answer is OnScoreRecorded or OnRankingFailed), and the best `top` rows with the player's
    // own row (OnRankingReceived or OnRankingFailed). False when not connected.
    virtual bool SubmitBestScore(int /*stage*/, int /*score*/) { return false; }
    virtual bool RequestRanking(int /*top*/) { return false; }

    // Delivers every queued callback; call on the main thread, once per frame.
    virtual void Dispatch() = 0;
};

}  // namespace ob

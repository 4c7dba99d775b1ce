// What every RealtimeClient over orbit-server's protocol shares, whatever carries its frames
// (Boost.Beast on desktop, the browser's WebSocket on the web):
// - RealtimeProtocolClient: the game-side half. The requests become frames handed to Send();
//   what the connection learned arrives as RealtimeNotice items that Apply() turns into state
//   and listener callbacks, on the main thread.
// - RealtimeLinkReader: the connection-side half of one connection. It reads each server frame:
//   keeps the session token, drops reliable events already delivered before a rejoin, counts
//   what must be acknowledged, and tells when the server sends the client to another node.
// A transport only opens sockets, writes frames, reads frames and reports how they closed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/services/RealtimeClient.h"

namespace ob {

using RealtimeFrame = std::vector<std::uint8_t>;

// One thing a connection learned, queued for the main thread.
struct RealtimeNotice {
    bool disconnected = false;
    ServerMessage message;
    RealtimeDisconnectCause cause = RealtimeDisconnectCause::ConnectionLost;
    std::string text;
    bool quiet = false;  // the welcome of a connection that followed a redirect: not a new session
};

// "HOST:PORT" of a redirect; false when it is not one.
bool SplitRealtimeAddress(const std::string& address, std::string& host, std::uint16_t& port);

// What the connection side keeps from one connection to the next of the same client.
struct RealtimeSessionMemory {
    std::string token;
    std::string nickname;  // sent again in the hello after a redirect
    std::uint32_t lastSeq = 0;

    // The first frame of a new connection; `resume` keeps the token and the last sequence
    // number so the seat and the missed reliable events come back.
    RealtimeFrame Hello(const RealtimeSettings& settings, const std::string& nick, bool resume);
};

class RealtimeLinkReader {
public:
    // Reliable events are acknowledged after this many, or this long after the first one unacknowledged.
    static constexpr std::uint32_t kAckEvery = 16;
    static constexpr unsigned kAckDelayMs = 100;

    RealtimeLinkReader(RealtimeSessionMemory& memory, bool redirected) : _memory(memory), _redirected(redirected) {}

    enum class Step {
        Deliver,   // queue the notice for the main thread
        Drop,      // nothing to tell (a repeated event, a malformed frame)
        Redirect,  // deliver the notice, then close and open `RedirectTo()` with `RedirectFrames()`
    };
    Step Receive(std::span<const std::uint8_t> frame, RealtimeNotice& notice);

    // After Step::Redirect: where the room is, with this connection's other settings.
    const RealtimeSettings& RedirectTo() const { return _redirectTo; }
    std::vector<RealtimeFrame> RedirectFrames() const;
    void SetSettings(const RealtimeSettings& s) { _settings = s; }

    // True when an acknowledgement must go now; AckWanted() when one is owed (after the delay).
    bool AckDue() const { return _unacked >= kAckEvery; }
    bool AckWanted() const { return _unacked > 0; }
    RealtimeFrame TakeAck();

    // Why the connection ended, from what the server said before the close.
    RealtimeDisconnectCause CloseCause(bool userClose, bool timedOut, std::string& text) const;

private:
    RealtimeSessionMemory& _memory;
    RealtimeSettings _settings;
    RealtimeSettings _redirectTo;
    std::string _ticket;
    bool _redirected;
    bool _resumedSeat = false;  // the welcome took a seat back: its room follows
    std::uint32_t _unacked = 0;
    RealtimeDisconnectCause _cause = RealtimeDisconnectCause::ConnectionLost;
    std::string _causeText;
};

class RealtimeProtocolClient : public RealtimeClient {
public:
    void SetListener(RealtimeListener* listener) override { _listener = listener; }
    bool Connect(const RealtimeSettings& settings) override;
    bool Reconnect() override;
    bool IsConnected() const override { return _connected; }

    void SetNickname(const std::string& nickname) override;
    const std::string& Nickname() const override { return _nickname; }

    bool JoinRandomRoom() override;
    bool CreateRoom(const std::string& name, int maxPlayers) override;
    bool JoinRandomOrCreateRoom(const std::string& name, int maxPlayers) override;
    bool SetRoomOpen(bool open) override;
    bool LeaveRoom() override;
    bool LeaveLobby() override;

    bool InRoom() const override { return _inRoom; }
    const std::string& RoomName() const override { return _roomName; }
    bool RoomIsOpen() const override { return _roomOpen; }
    int LocalPlayerNumber() const override { return _localNumber; }
    std::vector<RealtimePlayer> OtherPlayers() const override;

    bool RaiseEvent(std::uint8_t code, const RealtimeValues& content, Receivers receivers, bool reliable) override;
    bool SubmitBestScore(int stage, int score) override;
    bool RequestRanking(int top) override;

    // The secret of the current session (empty before the first welcome).
    const std::string& SessionToken() const { return _token; }

    // Applies one notice of the connection side: state first, then the listener.
    void Apply(RealtimeNotice& notice);

protected:
    // Opens a connection to `settings` with the current nickname; `fallback`, when set, is the
    // node first connected to, tried with the same hello when a rejoin cannot reach `settings`.
    virtual void StartConnection(const RealtimeSettings& settings, const std::string& nickname, bool resume,
                                 const std::optional<RealtimeSettings>& fallback) = 0;
    // Hands one frame to the open connection.
    virtual void SendFrame(RealtimeFrame frame) = 0;
    bool Connecting() const { return _connecting; }

private:
    bool StartConnect(bool resume);
    bool Send(RealtimeFrame frame);

    RealtimeListener* _listener = nullptr;
    RealtimeSettings _settings;  // where the next connection goes (a redirect moves it)
    RealtimeSettings _entry;     // as given to Connect

    bool _connecting = false;
    bool _connected = false;
    std::string _nickname;
    std::string _token;
    bool _inRoom = false;
    std::string _roomName;
    bool _roomOpen = false;
    int _localNumber = 0;
    std::vector<RealtimePlayer> _players;  // everyone in the room, the local player too
};

}  // namespace ob

// RealtimeClient over WebSocket to orbit-server (Boost.Beast). The network runs on one thread
// of its own, started with the client and joined when it is destroyed; everything it learns
// is queued and handed to the listener by Dispatch() on the main thread. Reliable events are
// acknowledged to the server so that, after a drop, Reconnect() gets exactly the missed ones.
// Desktop only; a browser build needs another implementation of RealtimeClient.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/RealtimeClient.h"

namespace ob {

class RealtimeWebSocketClient final : public RealtimeClient {
public:
    RealtimeWebSocketClient();
    ~RealtimeWebSocketClient() override;
    RealtimeWebSocketClient(const RealtimeWebSocketClient&) = delete;
    RealtimeWebSocketClient& operator=(const RealtimeWebSocketClient&) = delete;

    void SetListener(RealtimeListener* listener) override { _listener = listener; }
    bool Connect(const RealtimeSettings& settings) override;
    bool Reconnect() override;
    void Disconnect() override;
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
    void Dispatch() override;

    // The secret of the current session (empty before the first welcome).
    const std::string& SessionToken() const { return _token; }

    struct Impl;  // the network side, touched only on the network thread

private:
    struct Item;
    bool StartConnect(bool resume);
    bool Send(std::vector<std::uint8_t> frame);
    void Apply(Item& item);

    std::unique_ptr<Impl> _impl;
    RealtimeListener* _listener = nullptr;
    RealtimeSettings _settings;  // where the next connection goes (a redirect moves it)
    RealtimeSettings _entry;     // as given to Connect

    // Main-thread view, updated from Dispatch.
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

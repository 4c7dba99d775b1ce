// The versus game's link to the realtime room service: connects, finds or opens a two-player
// room, tells each player who the other is (JOIN), and carries every message of a versus game as
// a numbered event. One per game scene (a second one destroys its own object); the client itself
// is process-wide, so a scene reload never cuts a connection in the middle of its goodbye.
// Callbacks and events arrive on the frame loop from Update (the client's Dispatch).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/services/RealtimeAppSettings.h"
#include "platform/services/RealtimeClient.h"
#include "platform/services/RealtimeListener.h"
#include "versus/EventCode.h"

namespace ob {

class GameController;
class GameScene;
class GameShowController;
class MultyController;
class MultyLinkPanel;
class MultyPatternController;
class MultyPatternGauge;
class PlanetController;

class NetworkController : public Component, public RealtimeListener {
public:
    static NetworkController* Instance() { return _instance.get(); }
    // The process's realtime client (made on first use).
    static RealtimeClient* Client();
    // Drops the process's client (tests; the next Client() makes a new one).
    static void ResetClient();

    static constexpr const char* kAppVersion = kRealtimeAppVersion;
    static constexpr int kMaxPlayers = 2;
    static constexpr int kConnectAttempts = 5;
    // A link lost during a match is taken up again with the session token, once a second, for
    // about the server's grace window; an opponent whose link dropped counts as gone after it.
    static constexpr int kReconnectAttempts = 20;
    static constexpr float kOpponentGraceSeconds = 20;

    bool isHost = false;

    // Scene wiring.
    Ref<GameScene> _gameScene;
    Ref<GameShowController> _gameShowController;
    Ref<GameController> _gameController;  // the presses of the local round
    Ref<PlanetController> _planetController;
    Ref<MultyPatternGauge> _multyPattern;
    Ref<MultyPatternController> _multyPatternController;
    Ref<MultyController> _multyController;
    Ref<MultyLinkPanel> _multyLinkPanel;

    Event<> OnConnectedMasterServerEventListener;
    Event<const std::vector<RealtimePlayer>&> OnJoinRoomEventListener;

    static constexpr std::uint8_t eventCode_start = 0;
    static constexpr std::uint8_t eventCode_cycleReady = 1;
    static constexpr std::uint8_t eventCode_patternSend = 2;
    static constexpr std::uint8_t eventCode_pattern = 3;
    static constexpr std::uint8_t eventCode_score = 4;
    static constexpr std::uint8_t eventCode_gameEnd = 5;
    static constexpr std::uint8_t eventCode_wait = 6;
    static constexpr std::uint8_t eventCode_playerLeft = 7;
    static constexpr std::uint8_t eventCode_planetsend = 8;
    static constexpr std::uint8_t eventCode_join = 9;

    void TryConnectMasterServer();
    void DisconnectToServer();
    void LeftRoom();
    void SendEventCode(EventCode code, const RealtimeValues& content, Receivers receiveTarget, bool reliability = true);

    // What the versus dump and the tests read.
    const std::string& RoomName() const { return _roomName; }
    bool IsMatched() const { return _matched; }
    int StagePlayed() const { return _stagePlayed; }
    int JoinsReceived() const { return _joinsReceived; }
    bool IsReconnecting() const { return _reconnecting; }
    bool IsOpponentGone() const { return _opponentGone; }
    // The stage numbers of the planet blocks sent (host) or taken (the other) since the last START.
    const std::vector<int>& PlanetSends() const { return _planetSends; }

    // RealtimeListener.
    void OnConnectedToMaster() override;
    void OnJoinRandomFailed(RealtimeError code, const std::string& message) override;
    void OnCreatedRoom() override;
    void OnCreateRoomFailed(RealtimeError code, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnPlayerEnteredRoom(const RealtimePlayer& player) override;
    void OnPlayerLeftRoom(const RealtimePlayer& player, bool dropped) override;
    void OnError(RealtimeError code, const std::string& message) override;
    void OnDisconnected(RealtimeDisconnectCause cause, const std::string& message) override;
    void OnEvent(std::uint8_t code, const RealtimeValues& content, int sender) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Routine ConnectRoutine();
    Routine ReconnectRoutine();
    void OpponentGone();
    // A line for the debug console and the matching panel's log.
    void LogBoth(const std::string& line);
    void HookGame();
    void OnPrepareVersusPlanet(int currentCycle);
    void ReceivePlanetSend(int stage);
    // Extends the player's own list when a non-host runs ahead of the host's extension.
    void ExtendOwnList();

    std::string _roomName;
    bool _matched = false;
    bool _hooked = false;
    int _stagePlayed = 0;
    int _joinsReceived = 0;
    int _ownExtensions = 0;       // blocks of ten added to the own list after the start
    int _receivedExtensions = 0;  // PLANETSENDs taken from the host
    std::vector<int> _planetSends;
    RoutineId _connectRoutine = kNoRoutine;
    bool _reconnecting = false;
    bool _opponentAway = false;  // his link dropped; he may come back within the grace window
    float _opponentAwayDt = 0;
    bool _opponentGone = false;

    static inline WeakRef<NetworkController> _instance;
};

}  // namespace ob

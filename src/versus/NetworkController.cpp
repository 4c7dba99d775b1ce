/*
 * Links the local versus game with the opponent's over a realtime client. Connecting leads to a
 * room, both sides exchange JOIN there, and the link panel's START then begins the game. From then
 * on the listeners added by HookGame send what the local player does, while OnEvent feeds the
 * opponent's events to the view. The client lives in a static slot and outlasts this component, so
 * Awake and OnDestroy attach and detach the listener. A lost connection during a game is retried
 * while the local game goes on.
 */
#include "versus/NetworkController.h"

#include <memory>

#include "data/DataController.h"
#include "frame/TimeController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/io/Settings.h"
#include "solo/GameController.h"
#include "solo/GameScene.h"
#include "solo/GameShowController.h"
#include "solo/PlanetController.h"
#include "versus/MultyController.h"
#include "versus/MultyLinkPanel.h"
#include "versus/MultyPatternController.h"
#include "versus/MultyPatternGauge.h"
#include "versus/VersusEvents.h"

namespace ob {

namespace {

// The one client of the process, kept across scene reloads. Code that only closes, sends or
// dispatches reads this slot directly, so it doesn't create a client just to do that.
std::unique_ptr<RealtimeClient>& ClientSlot() {
    static std::unique_ptr<RealtimeClient> client;
    return client;
}

// Text for the log only: each value is followed by a tab, and an empty one is written as NULL.
std::string ContentText(const RealtimeValues& content) {
    std::string out;
    for (const auto& v : content) {
        const std::string text = versus::ValueText(v);
        out += text.empty() ? "NULL" : text;
        out += "\t";
    }
    return out;
}

}  // namespace

// Creates the client on first use. The result can be null where the platform has none, which
// TryConnectMasterServer checks before anything else.
RealtimeClient* NetworkController::Client() {
    auto& slot = ClientSlot();
    if (!slot) slot = RealtimeClient::Create();
    return slot.get();
}

void NetworkController::ResetClient() { ClientSlot().reset(); }

void NetworkController::Awake() {
    // A second controller removes itself and leaves the live one and its listener as they are.
    if (NetworkController* live = _instance.get(); live && live != this) {
        GameObject::Destroy(gameObject());
        return;
    }
    _instance = this;
    if (RealtimeClient* client = Client()) client->SetListener(this);
}

void NetworkController::Start() { HookGame(); }

void NetworkController::OnDestroy() {
    // A duplicate destroyed by Awake must not clear the live controller's registration. For the
    // live one the listener has to go, since the client outlasts it and would keep a dangling
    // pointer.
    if (_instance.get() != this) return;
    _instance = nullptr;
    if (RealtimeClient* client = ClientSlot().get()) client->SetListener(nullptr);
}

// Gives the client its turn each frame and counts how long a dropped opponent has been away. The
// count goes on until the grace time is reached or OnPlayerEnteredRoom clears _opponentAway.
void NetworkController::Update() {
    if (RealtimeClient* client = ClientSlot().get()) client->Dispatch();
    if (_opponentAway) {
        _opponentAwayDt += TimeController::Instance()->UIDeltaTime();
        if (_opponentAwayDt >= kOpponentGraceSeconds) OpponentGone();
    }
}

// Reached by a plain leave or by the end of the grace time; _opponentGone lets only the first of
// them show the message until the next search resets it.
void NetworkController::OpponentGone() {
    _opponentAway = false;
    if (_opponentGone) return;
    _opponentGone = true;
    LogBoth("상대 이탈");
    if (_multyController) _multyController->ShowOpponentLeft();
}

void NetworkController::LogBoth(const std::string& line) {
    Log::Info(line);
    if (_multyLinkPanel) _multyLinkPanel->AddDebugLog(line);
}

void NetworkController::HookGame() {
    // The listeners are added, not replaced, so a second pass would send each event twice.
    if (_hooked) return;
    _hooked = true;
    if (_gameShowController) {
        _gameShowController->OnPatternSendListener.Add([this](float timeLeft, const std::vector<int>& pattern) {
            SendEventCode(EventCode::PATTERNSEND, versus::PatternSendContent(timeLeft, pattern), Receivers::Others);
        });
        _gameShowController->OnRoundScoreListener.Add([this](int score, bool isSuccess, bool isPerpect) {
            SendEventCode(EventCode::SCORE, versus::ScoreContent(isSuccess, isPerpect, score), Receivers::Others);
        });
        _gameShowController->OnPrepareVersusPlanetListener.Add([this](int cycle) { OnPrepareVersusPlanet(cycle); });
        _gameShowController->OnGameEndListener.Add([this](int totalScore, int breaks) {
            // The time played is the engine clock minus the scene's start time, for example 95 -
            // 20 = 75 s.
            const float start = _gameScene ? _gameScene->startTime : 0.0f;
            const float seconds = static_cast<float>(Engine::Get().clock().time()) - start;
            SendEventCode(EventCode::GAMEEND, versus::GameEndContent(totalScore, seconds, breaks), Receivers::Others);
        });
    }
    if (_gameController) {
        _gameController->OnPatternPressedListener.Add([this](bool correct, int value) {
            if (GameScene::isMulty)
                SendEventCode(EventCode::PATTERN, versus::PatternContent(correct, value), Receivers::Others);
        });
    }
}

void NetworkController::TryConnectMasterServer() {
    RealtimeClient* client = Client();
    if (!client) {
        Log::Error("realtime: no client on this platform", "network");
        return;
    }
    client->SetListener(this);
    // A connection that is still up is reused: calling the callback directly goes straight on to
    // the room search.
    if (client->IsConnected()) {
        OnConnectedToMaster();
        return;
    }
    // An earlier attempt is stopped first, so that two routines don't try to connect at the same
    // time.
    if (_connectRoutine != kNoRoutine) StopRoutine(_connectRoutine);
    _connectRoutine = StartRoutine(ConnectRoutine());
}

// Tries up to kConnectAttempts times, half a second apart, and ends at the first Connect that
// returns true; what follows comes through the listener callbacks. Faulty settings are logged and
// replaced by the default rather than stopping the attempt.
Routine NetworkController::ConnectRoutine() {
    std::string problem;
    const RealtimeSettings settings = RealtimeSettingsFromApp(&problem);
    if (!problem.empty()) Log::Error("realtime settings: " + problem + "; using the default", "network");
    for (int attempt = 1; attempt <= kConnectAttempts; ++attempt) {
        Log::Info("서버 연결시도 (" + std::to_string(attempt) + "/" + std::to_string(kConnectAttempts) +
                  ") : " + settings.host + ":" + std::to_string(settings.port));
        if (Client()->Connect(settings)) co_return;
        co_await Wait::Seconds(TimeLine::Engine, 0.5f);
    }
    _connectRoutine = kNoRoutine;
}

void NetworkController::DisconnectToServer() {
    if (RealtimeClient* client = ClientSlot().get()) client->Disconnect();
}

// Callers use this before DisconnectToServer, so the room is left while the connection is still
// there.
void NetworkController::LeftRoom() {
    RealtimeClient* client = ClientSlot().get();
    if (!client) return;
    client->LeaveRoom();
    client->LeaveLobby();
}

void NetworkController::SendEventCode(EventCode code, const RealtimeValues& content, Receivers receiveTarget,
                                      bool reliability) {
    if (RealtimeClient* client = ClientSlot().get())
        client->RaiseEvent(static_cast<std::uint8_t>(code), content, receiveTarget, reliability);
    if (code == EventCode::PATTERN) return;  // every press: too many to log
    Log::Info(std::string("Event Send(Code : ") + EventCodeName(code) + ")\nContent\n" + ContentText(content) +
              "\nEventOption(Receivers) : " + (receiveTarget == Receivers::All ? "All" : "Others") +
              "\nSendOption(Reliability) : " + (reliability ? "True" : "False"));
}

void NetworkController::OnConnectedToMaster() {
    // During a reconnect the match flags must survive and no new room may be sought; OnJoinedRoom
    // finishes that path.
    if (_reconnecting) {
        Log::Info("재연결됨");  // the seat comes back with the room and the missed events
        return;
    }
    Log::Info("마스터 서버 연결됨");
    OnConnectedMasterServerEventListener.Invoke();
    RealtimeClient* client = Client();
    client->SetNickname(DataController::Instance()->playerData.nickName);
    // Everything known of an earlier match is cleared before the room request, because its answers
    // set these again: OnCreatedRoom makes this side the host, and a JOIN sets _matched.
    isHost = false;
    _matched = false;
    _joinsReceived = 0;
    _opponentAway = _opponentGone = false;
    LogBoth("룸 연결시도");
    // One step on the server: join an open room or, when there is none, create this one, so two
    // players who look at the same moment always meet.
    const std::string name =
        DataController::Instance()->playerData.nickName + "_Room" + std::to_string(Random::Range(0, 100));
    client->JoinRandomOrCreateRoom(name, kMaxPlayers);
}

// Falls back to a room of its own; OnCreatedRoom then makes this player the host.
void NetworkController::OnJoinRandomFailed(RealtimeError code, const std::string& message) {
    LogBoth("룸 입장 실패 : " + std::to_string(static_cast<int>(code)) + " " + message);
    Client()->CreateRoom(
        DataController::Instance()->playerData.nickName + "_Room" + std::to_string(Random::Range(0, 100)), kMaxPlayers);
}

void NetworkController::OnCreatedRoom() {
    Log::Info("룸 생성됨");
    // The host is the side that draws new planet stages for both players, see
    // OnPrepareVersusPlanet.
    isHost = true;
}

void NetworkController::OnCreateRoomFailed(RealtimeError code, const std::string& message) {
    LogBoth("룸 생성 실패 : " + std::to_string(static_cast<int>(code)) + " " + message);
}

void NetworkController::OnJoinedRoom() {
    Log::Info("룸 입장");
    RealtimeClient* client = Client();
    _roomName = client->RoomName();
    // Back in the room after a lost connection: clearing the flag also ends ReconnectRoutine's
    // loop.
    if (_reconnecting) {
        _reconnecting = false;
        if (_multyController) _multyController->ShowReconnecting(false);
        return;  // the opponent knows us already
    }
    const std::vector<RealtimePlayer> others = client->OtherPlayers();
    OnJoinRoomEventListener.Invoke(others);
    if (!others.empty() && _multyLinkPanel) _multyLinkPanel->AddDebugLog("룸 입장 : " + _roomName);
    const PlayerData& player = DataController::Instance()->playerData;
    // The creator of a room sends this to nobody. When the second player comes in, his JOIN
    // reaches the creator, and the creator answers from OnPlayerEnteredRoom, so both sides learn
    // of each other.
    SendEventCode(EventCode::JOIN, versus::JoinContent(player.nickName, player.currentCharacterNumber),
                  Receivers::Others);
}

void NetworkController::OnPlayerEnteredRoom(const RealtimePlayer& player) {
    LogBoth("새로운 플레이어 : " + player.nickname);
    if (_matched) {
        _opponentAway = false;  // the opponent took his seat back
        return;
    }
    // The pair is complete, so the room is closed to further players.
    Client()->SetRoomOpen(false);
    const PlayerData& own = DataController::Instance()->playerData;
    SendEventCode(EventCode::JOIN, versus::JoinContent(own.nickName, own.currentCharacterNumber), Receivers::Others);
}

// Before START a leaving player is only logged. During a game a deliberate leave counts at once,
// while a dropped connection starts the grace time that Update counts.
void NetworkController::OnPlayerLeftRoom(const RealtimePlayer&, bool dropped) {
    LogBoth("플레이어 나감");
    if (!GameScene::isMulty) return;
    if (!dropped) {
        OpponentGone();
        return;
    }
    _opponentAway = true;
    _opponentAwayDt = 0;
}

void NetworkController::OnError(RealtimeError code, const std::string& message) {
    LogBoth("Error : " + std::string(RealtimeErrorName(code)) + " " + message);
}

// Only a lost connection during a versus game leads to a reconnect; other causes, such as closing
// it on purpose, end here.
void NetworkController::OnDisconnected(RealtimeDisconnectCause cause, const std::string& message) {
    Log::Info(std::string("Disconnect : ") + RealtimeDisconnectCauseName(cause));
    const bool lost = cause == RealtimeDisconnectCause::ConnectionLost || cause == RealtimeDisconnectCause::Timeout ||
                      cause == RealtimeDisconnectCause::ConnectFailed;
    // Tested before the check on lost, since Refused is not among those causes and would return
    // there with the reconnecting notice still shown.
    if (_reconnecting && cause == RealtimeDisconnectCause::Refused) {
        // The seat is gone (grace window over): the local game plays on with what it knows.
        Log::Info("재연결 실패 : " + message);
        _reconnecting = false;
        if (_multyController) {
            _multyController->ShowReconnecting(false);
            _multyController->ShowOpponentLeft();
        }
        return;
    }
    if (!GameScene::isMulty || !lost) return;
    // A failed retry can report ConnectFailed here again; the flag keeps it from starting a second
    // routine.
    if (!_reconnecting) {
        _reconnecting = true;
        if (_multyController) _multyController->ShowReconnecting(true);
        StartRoutine(ReconnectRoutine());
    }
}

// Makes one attempt per second. The loop also ends when _reconnecting is cleared elsewhere, by
// OnJoinedRoom on success or by a refusal in OnDisconnected.
Routine NetworkController::ReconnectRoutine() {
    for (int attempt = 1; attempt <= kReconnectAttempts && _reconnecting; ++attempt) {
        RealtimeClient* client = Client();
        // The flag stays set here on purpose of the flow: OnJoinedRoom needs it to tell a return
        // from a first entry.
        if (client->IsConnected()) co_return;
        if (client->Reconnect()) Log::Info("재연결 시도 (" + std::to_string(attempt) + ")");
        co_await Wait::Seconds(TimeLine::Engine, 1.0f);
    }
    // The attempts are used up: the notice is taken away and the opponent is treated as gone.
    if (_reconnecting && !Client()->IsConnected()) {
        _reconnecting = false;
        if (_multyController) {
            _multyController->ShowReconnecting(false);
            _multyController->ShowOpponentLeft();
        }
    }
}

// Each event's content is parsed before it changes anything; content that doesn't parse is logged
// and dropped, and the game goes on. The lambda holds error by reference, so it prints what the
// parser wrote there.
void NetworkController::OnEvent(std::uint8_t code, const RealtimeValues& content, int) {
    LogBoth("Event Receive(Code : " + std::to_string(code) + ")\n" + ContentText(content));
    std::string error;
    auto refuse = [&](const char* what) {
        Log::Error(std::string("versus: dropped a ") + what + " event: " + error, "network");
    };
    switch (static_cast<EventCode>(code)) {
        case EventCode::START: {
            const auto stage = versus::ParseStage(content, error);
            if (!stage) return refuse("START");
            // Mode and counters are set before the two starts, so code run by them already sees a
            // versus game with no extensions counted.
            GameScene::isMulty = true;
            _stagePlayed = *stage;
            _ownExtensions = _receivedExtensions = 0;
            _planetSends.clear();
            if (_gameScene) _gameScene->StartFromMulty(*stage);
            Log::Info("타겟 스테이지 : " + std::to_string(*stage));
            if (_multyController) _multyController->StartGame(*stage);
            return;
        }
        case EventCode::PATTERNSEND: {
            const auto send = versus::ParsePatternSend(content, error);
            if (!send) return refuse("PATTERNSEND");
            Log::Info("TIME : " + versus::DecimalText(send->timeLeft));
            if (_multyPatternController) {
                _multyPatternController->touchTime = send->timeLeft;
                _multyPatternController->isTimeFlow = true;
            }
            if (_multyPattern) _multyPattern->SetPattern(send->pattern);
            return;
        }
        case EventCode::PATTERN: {
            const auto press = versus::ParsePatternPress(content, error);
            if (!press) return refuse("PATTERN");
            // Only the button is used. Whether the press was right is worked out again by the
            // gauge against the pattern from PATTERNSEND, so that event has to come first.
            if (_multyPatternController) _multyPatternController->GetInput(press->button);
            return;
        }
        case EventCode::SCORE: {
            const auto score = versus::ParseRoundScore(content, error);
            if (!score) return refuse("SCORE");
            Log::Info("SCORE! : " + versus::DecimalText(score->percent) + "%, " + std::to_string(score->points));
            if (_multyController) _multyController->EndPowerGauge(score->percent, score->points);
            return;
        }
        case EventCode::GAMEEND:
        case EventCode::LEFT: {
            const auto totals = versus::ParseGameTotals(content, error);
            if (!totals) return refuse(code == eventCode_gameEnd ? "GAMEEND" : "LEFT");
            // The totals are only stored for the result; the view's replay is not stopped here.
            if (_multyController) {
                _multyController->totalScore = totals->totalScore;
                _multyController->aliveTime = totals->aliveTime;
                _multyController->breakPlanetCount = totals->breakPlanetCount;
            }
            Log::Info(std::string(code == eventCode_gameEnd ? "상대 게임 오버(실패)" : "상대 게임 오버(탈주)") +
                      "\n 점수 : " + std::to_string(totals->totalScore) + "\t 시간 : " +
                      versus::DecimalText(totals->aliveTime) + "\t 갯수 : " + std::to_string(totals->breakPlanetCount));
            return;
        }
        case EventCode::PLANETSEND: {
            const auto stage = versus::ParseStage(content, error);
            if (!stage) return refuse("PLANETSEND");
            Log::Info("add planetList : " + std::to_string(*stage));
            ReceivePlanetSend(*stage);
            return;
        }
        case EventCode::JOIN: {
            const versus::JoinInfo join = versus::ParseJoin(content, error);
            Log::Info("플레이어 입장 : " + (join.nickname.empty() ? std::string("NULL") : join.nickname) + "(" +
                      join.character + ")");
            if (join.nickname == DataController::Instance()->playerData.nickName) return;
            if (!join.complete) return refuse("JOIN");
            ++_joinsReceived;
            // Counted above but otherwise ignored, so a repeat can't restart the panel's
            // count-down.
            if (_matched) return;  // the opponent is known; a repeat changes nothing
            _matched = true;
            if (_multyController) {
                _multyController->nickName = join.nickname;
                _multyController->charName = join.character;
            }
            if (_multyLinkPanel) {
                // Name and picture go in before MatchComplete starts the timed states.
                _multyLinkPanel->SetMatchedPlayerInfo(join.nickname, join.character);
                _multyLinkPanel->MatchComplete();
            }
            return;
        }
        // Known codes without an effect; listing them keeps them out of the unknown-code error
        // below.
        case EventCode::CYCLEREADY:
        case EventCode::WAIT: return;
    }
    Log::Error("versus: dropped an event of unknown code " + std::to_string(code), "network");
}

void NetworkController::OnPrepareVersusPlanet(int currentCycle) {
    if (isHost) {
        // The host extends on the last cycle of each block: with a block of N planets, on cycles N
        // - 1, 2N - 1 and so on. The one stage drawn goes to its own list, its view of the
        // opponent and the opponent himself, so the lists agree.
        if ((currentCycle + 1) % PlanetController::MAXPLANETCOUNT != 0) return;
        const int stage = Random::Range(1, 1001);
        if (_planetController) _planetController->AddStagePlanetList(stage);
        if (_multyController) _multyController->AddStagePlanetList(stage);
        ++_ownExtensions;
        _planetSends.push_back(stage);
        SendEventCode(EventCode::PLANETSEND, versus::PlanetSendContent(stage), Receivers::Others);
        return;
    }
    // A non-host ahead of the host's extension would find no next planet: it extends its own list
    // now, and the host's block for that place, when it comes, goes only to the view.
    if (_planetController && static_cast<size_t>(currentCycle) >= _planetController->stagePlanetList.size())
        ExtendOwnList();
}

// This stage is not sent to the host. Counting it in _ownExtensions is what lets ReceivePlanetSend
// leave the host's block for the same place out of the own list.
void NetworkController::ExtendOwnList() {
    const int stage = Random::Range(1, 1001);
    Log::Info("add planetList (ahead of the host) : " + std::to_string(stage));
    if (_planetController) _planetController->AddStagePlanetList(stage);
    ++_ownExtensions;
}

// Example: a player who extended once by himself has _ownExtensions 1. The host's first block
// makes _receivedExtensions 1, which is not greater, so only the view gets it. The second makes it
// 2, so both lists get the block and _ownExtensions becomes 2.
void NetworkController::ReceivePlanetSend(int stage) {
    ++_receivedExtensions;
    _planetSends.push_back(stage);
    if (_receivedExtensions > _ownExtensions) {
        if (_planetController) _planetController->AddStagePlanetList(stage);
        ++_ownExtensions;
    }
    if (_multyController) _multyController->AddStagePlanetList(stage);
}

}  // namespace ob

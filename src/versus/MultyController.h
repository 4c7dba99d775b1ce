// The versus view's replay of the opponent's game: his fly-in, then per round end (SCORE) the
// attack, crack, split and points on the view's own planets, camera and character, timed by the
// view's CycleTimeData. It also keeps what the result compares: the totals the opponent reported
// (GAMEEND) and the view's own count of his successful rounds. Round ends that arrive while a
// replay is running are dropped, so the view can fall behind. Every timer counts object time.
// Parts of the view that a scene leaves out (no character, no planets) are skipped; the timing
// and the counts stay the same.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "solo/CycleTimeData.h"
#include "solo/StagePlanet.h"

namespace ob {

class AnimatorStorage;
class BackgroundController;
class CameraController;
class GameObject;
class GameScene;
class MultyPatternController;
class MultyUIController;
class PlanetController;
class PlanetScript;
class PlayerScript;
class Text;

enum class GameClearState { Fail = 0, None = 1, Clear = 2 };

enum class MultyGameCycle {
    TouchWait = 0,
    Positioning = 1,
    GaugeEffect = 2,
    SpeedUp = 3,
    PlanetMove = 4,
    Attack = 5,
    Craking = 6,
    Devide = 7,
    Score = 8,
    Turn = 9,
    PlayerZoom = 10,
    GameOverWait = 11,
    GameOver = 12,
    Clear = 13,
    End = 14,
};

class MultyController : public Component {
public:
    // Scene wiring.
    Ref<GameObject> _multyCanvas;
    Ref<CameraController> _cameraController;
    Ref<PlanetController> _planetController;
    Ref<BackgroundController> _backgroundController;
    CycleTimeData _gameCycleTimeController;
    Ref<GameScene> _gameScene;
    Ref<AnimatorStorage> _runtimeAnimatorStorage;
    Ref<GameObject> _gaugeCanvas;
    Ref<MultyPatternController> _multyPatternController;
    Ref<MultyUIController> _multyUIController;
    Ref<PlayerScript> _multyPlayer;
    Ref<Text> _nickNameText;            // the opponent's name over the view
    Ref<GameObject> _reconnectingText;  // "Reconnecting..." while the link is taken up again
    Ref<GameObject> _opponentLeftText;  // the opponent has left the match

    bool isAttackReady = false;
    bool isAlive = true;
    std::string nickName;
    std::string charName;  // the opponent's character number, as JOIN carries it
    int totalScore = 0;
    int breakPlanetCount = 0;
    float aliveTime = 0;
    int localAddedScore = 0;
    int localBreakPlanetCount = 0;

    void StartGame(int stageNum);
    void AddStagePlanetList(int stageNum);
    void EndPowerGauge(float percent, int score);
    void PrepareNextPlanet(int idx);
    void SetPlayerZoomIn();
    // The opponent's fly-in has ended: his first round end may be replayed.
    void OnActionEnd() { isAttackReady = true; }
    void ShowReconnecting(bool isOn);
    // The opponent is gone for good: the view stops where it is and says so.
    void ShowOpponentLeft();
    bool opponentLeftShown() const;

    MultyGameCycle gameCycleState() const { return _gameCycleState; }
    GameClearState gameClearState() const { return _gameClearState; }
    int currentCycle() const { return _currentCycle; }
    int breakedPlanetCount() const { return _breakedPlanetCount; }
    bool isPerpect() const { return _isPerpect; }
    // The animation speed factor of the opponent's character in SpeedUp (tests read it).
    float speedUpFactor() const { return _speedUpFactor; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Enter(MultyGameCycle state, float waitTime);
    void MakePreparedPlanetCurrent();
    void UpdateMoveAway(float dt);

    Ref<PlanetScript> _currentPlanet;
    Ref<PlanetScript> _nextPlanet;
    StagePlanet _nextPlanetData;
    int _score = 0;
    int _currentCycle = 0;
    int _breakedPlanetCount = 0;
    float _gaugePercent = 0;
    GameClearState _gameClearState = GameClearState::None;
    MultyGameCycle _gameCycleState = MultyGameCycle::TouchWait;
    float _dt = 0, _startY = 0, _endY = 0, _playerY = 0, _waitTime = 0;
    bool _isSuccess = false;
    bool _isPerpect = false;
    bool _entered = false;
    float _speedUpFactor = 0;
    // The move away of the last planet.
    Ref<PlanetScript> _leavingPlanet;
    float _leaveDt = 0, _leaveStartY = 0;
};

}  // namespace ob

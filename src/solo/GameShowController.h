// The attack-and-break cycle: turns each timed round into the visible attack on a planet and runs
// a game from its first planet to the clear or game-over result. Each cycle: round -> the planet
// is framed and rises -> strike, crack, split -> points -> next round; after the tenth planet the
// stage is cleared; a lost round ends the game. It pays gold and records, advances the stage, may
// collect the boss planet, and opens the result panel. Every timer counts object time.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "solo/CycleTimeData.h"

namespace ob {

class Animator;
class BackgroundController;
class BreakScorePanel;
class CameraController;
class GameController;
class GameObject;
class GameOverPanel;
class Image;
class PlanetController;
class PlanetScript;
class PlayerScript;
class Text;

enum class GameCycle {
    TouchWait = 0,
    Positioning = 1,
    GaugeEffect = 2,
    SpeedUp = 3,
    PlanetMove = 4,
    Attack = 5,
    Craking = 6,
    Score = 7,
    GameOverWait = 8,
    GameOver = 9,
    Clear = 10,
    End = 11,
};

class GameShowController : public Component {
public:
    // Scene wiring.
    CameraController* _cameraController = nullptr;
    PlanetController* _planetController = nullptr;
    BackgroundController* _backgroundController = nullptr;
    GameController* _gameController = nullptr;
    GameObject* _patternObject = nullptr;
    CycleTimeData cycleTimeData;
    PlayerScript* _player = nullptr;
    AudioClipPtr _crackSuccessSound, _crackFailSound, _crackPerpectSound;
    Text* _getScoreText = nullptr;
    Text* _breakScoreText = nullptr;
    Text* _scoreText = nullptr;
    Animator* _scoreAnimator = nullptr;
    Text* _currentPlanetCountText = nullptr;
    Image* _nextPlanetImage = nullptr;
    GameOverPanel* _gameOverPanel = nullptr;
    GameObject* _gameOverObject = nullptr;
    BreakScorePanel* _breakScorePanel = nullptr;

    // Versus hooks: the network layer listens while a versus game runs.
    Event<float, const std::vector<int>&> OnPatternSendListener;  // round start: time left, pattern
    Event<int, bool, bool> OnRoundScoreListener;                  // round end: score, success, perfect
    Event<int> OnPrepareVersusPlanetListener;                     // a planet became current (cycle)
    Event<int, int> OnGameEndListener;                            // failed attack: total score, breaks
    Event<> OnVersusGameOverListener;                             // show the versus result

    int breakedPlanetCount = 0;
    int currentCycle = 0;
    bool isAttackAnimReady = false;
    bool allowPause = true;
    bool isBreaked = false;

    static int MaxPlanetCount();
    bool IsLastCycle() const { return currentCycle == MaxPlanetCount(); }

    void InitGameShowCtrler();
    void ReadyForGameStart();
    void ShowNextPlanet();
    void PlayPowerGauge();
    void PlayPowerGauge(int patternCount);
    void PlayGameShow(bool isSuccess, bool isPerpect);
    void SetPlayerZoomIn();
    void ContinueGameFunc();
    void RetryGameFunc();
    void SetScore(int score) { _score = score; }
    void ShowSuccessCount(int count);

    GameCycle gameCycleState() const { return _gameCycleState; }
    void SetGameCycleState(GameCycle state) { _gameCycleState = state; }
    int score() const { return _score; }
    bool isGetPlanet() const { return _isGetPlanet; }

protected:
    void Update() override;

private:
    // The timed step: entry actions once, then object time until `_waitTime`; true on the exit frame.
    bool StepTimer(float dt);
    void EnterStep();
    void RunCycleStep(float dt);
    void EndOfGameReward();
    bool RollPlanetCollection();
    void UpdateBrokenPlanet(float dt);
    void UpdatePlusPoints(float dt);
    void ShowResult(bool cleared);

    GameCycle _gameCycleState = GameCycle::TouchWait;
    int _score = 0;
    float _cycleDt = 0;
    float _waitTime = 0;
    float _startY = 0, _endY = 0, _playerY = 0;
    bool _isSuccess = false;
    bool _isPerpect = false;
    bool _playScoreAnim = false;
    float _scoreDt = 0;
    PlanetScript* _breakedPlanet = nullptr;
    float _breakDt = 0;
    float _breakStartPoint = 0, _breakEndPoint = 0;
    bool _isGetPlanet = false;
    bool _entered = false;
};

}  // namespace ob

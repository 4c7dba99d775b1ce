// The game scene's controller: the switch from home to a game, the start, retry and continue of
// a game, the pause, the device back key, the quit message, the music and the gold display. The
// rules of play live in the round (GameController) and the cycle (GameShowController).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frame/BackClosableStack.h"
#include "frame/PanelHost.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace ob {

class Animator;
class DataController;
class AnimatorStorage;
class BackgroundController;
class CameraController;
class GameController;
class GameObject;
class GameOverPanel;
class GameShowController;
class InGamePausePanel;
class PlanetController;
class PlayerScript;
class SoundController;
class SpeedController;
class Text;

enum class BGMType { Home = 0, InGame = 1 };

class GameScene : public Component, public PanelHost {
public:
    static GameScene* Instance() { return _instance.get(); }
    static inline bool isMulty = false;

    bool isPlayGame = false;
    float startTime = 0;
    int tryCount = 0;

    // Scene wiring.
    CameraController* _cameraController = nullptr;
    PlanetController* _planetController = nullptr;
    BackgroundController* _backgroundController = nullptr;
    GameController* _gameController = nullptr;
    SpeedController* _speedController = nullptr;
    GameShowController* _gameShowController = nullptr;
    PlayerScript* _player = nullptr;
    AnimatorStorage* _runtimeAnimatorStorage = nullptr;
    Animator* _uiAnimator = nullptr;
    GameObject* _quitMessageObject = nullptr;
    Text* _scoreText = nullptr;
    Text* _currentGoldText = nullptr;
    InGamePausePanel* _pausePanel = nullptr;
    GameOverPanel* _gameOverPanel = nullptr;
    GameObject* _gameOverTextPanel = nullptr;
    AudioClipPtr _lobbySound1, _lobbySound2;
    AudioClipPtr _ingameSound1, _ingameSound2, _ingameSound3;
    AudioClipPtr _buttonEffectClip;
    GameObject* _touchToSkipAnimPanel = nullptr;
    GameObject* _gameStartButton = nullptr;
    // The home buttons that open panels: like the start button, hidden while the intro can be skipped.
    std::vector<GameObject*> _homeButtonObjects;

    void OnTouchStartButton();
    void StartGame();
    void StartFromMulty(int stageNum);
    void InitGameForRetry();
    void ContinueGame();
    void OnTouchPauseButton();
    void OnTouchDeviceBackKey() { PopBackCloseStack(); }
    void PopBackCloseStack();
    void OnTouchQuitButton();
    void TraceStackForPanelClose() override;
    void PlayOnOffPanelAnimation(bool isOn) override;
    void OnOffSkipButton(bool isOn) override;
    void PlayUIButtonSound() override;
    void ShowPlayerGold();
    void InitScoreText();
    void PlayHomeToGameSwitchAnimation();
    void LoadSavedCharacter(const std::string& charNum);
    void ShowQuitMessage();
    void PlayBGM(BGMType bgmType);

    BGMType bgmType() const { return _bgmType; }
    bool isWaitContinue() const { return _isWaitContinue; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnAdClipShown();
    void OnAdClipClosed();
    void OnButtonSoundRequested();
    Routine HomeMusic();
    Routine GameMusic();
    bool PausePossible() const;

    float _ctnDt = 0;
    float _ctnWaitTime = 0;
    bool _isWaitContinue = false;
    BGMType _bgmType = BGMType::Home;
    RoutineId _bgmRoutine = kNoRoutine;

    ListenerId _adShownListener = 0, _adClosedListener = 0, _buttonSoundListener = 0, _goldListener = 0;
    WeakRef<DataController> _goldSource;

    static inline WeakRef<GameScene> _instance;
};

}  // namespace ob

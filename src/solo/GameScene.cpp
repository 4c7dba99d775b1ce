#include "solo/GameScene.h"

#include <string>
#include <vector>

#include "data/DataController.h"
#include "frame/AnimatorStorage.h"
#include "frame/ButtonSound.h"
#include "frame/SoundController.h"
#include "frame/SpeedController.h"
#include "frame/TimeController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Text.h"
#include "progression/QuestController.h"
#include "services/AnalyticsReporter.h"
#include "services/HouseAdService.h"
#include "solo/BackgroundController.h"
#include "solo/CameraController.h"
#include "solo/CameraScaler.h"
#include "solo/GameController.h"
#include "solo/GameOverPanel.h"
#include "solo/GameShowController.h"
#include "solo/InGamePausePanel.h"
#include "solo/PlanetController.h"
#include "solo/PlayerScript.h"

namespace ob {

void GameScene::Awake() {
    _instance = this;
    PanelHost::SetCurrent(this);
    _adShownListener = HouseAdService::shown.Add(this, &GameScene::OnAdClipShown);
    _adClosedListener = HouseAdService::closed.Add(this, &GameScene::OnAdClipClosed);
    _buttonSoundListener = ButtonSound::requested.Add(this, &GameScene::OnButtonSoundRequested);
    if (Camera* cam = Camera::main())
        cam->orthographicSize =
            CameraScaler::GetCameraSizeForHeight(static_cast<float>(Engine::Get().app().screenHeight));
}

void GameScene::OnDestroy() {
    HouseAdService::shown.Remove(_adShownListener);
    HouseAdService::closed.Remove(_adClosedListener);
    ButtonSound::requested.Remove(_buttonSoundListener);
    if (DataController* data = _goldSource.get()) data->goldChanged.Remove(_goldListener);
    if (_instance.get() == this) _instance = nullptr;
    if (PanelHost::Current() == this) PanelHost::SetCurrent(nullptr);
}

// A rewarded clip holds the object time; the speed controller holds animations, tweens and
// object sounds with it, as the pause panel does.
void GameScene::OnAdClipShown() {
    if (_speedController && TimeController::Exists()) _speedController->SetObjectPause(true);
}

void GameScene::OnAdClipClosed() {
    if (_speedController && TimeController::Exists())
        _speedController->SetObjectPause(TimeController::Instance()->ObjectPause());
}

// Only the current game scene answers (a scene being replaced stays quiet).
void GameScene::OnButtonSoundRequested() {
    if (_instance.get() == this) PlayUIButtonSound();
}

void GameScene::Start() {
    BackClosableStack::Current().Clear();
    isMulty = false;
    PlayBGM(BGMType::Home);
    DataController* data = DataController::Instance();
    LoadSavedCharacter(data->GetCurrentCharacterNumber());
    ShowPlayerGold();
    _goldSource = data;
    _goldListener = data->goldChanged.Add(this, &GameScene::ShowPlayerGold);
    QuestController::Instance()->SaveDailyRecordData();
}

void GameScene::OnTouchStartButton() {
    PlayUIButtonSound();
    DataController* data = DataController::Instance();
    const int stage = data->StageNumber();
    AnalyticsReporter::EventGameStart(std::to_string(stage), data->GetCurrentCharacterNumber());
    PlayHomeToGameSwitchAnimation();
    InitScoreText();
    Log::Info("STAGENUM: " + std::to_string(stage));
    if (_planetController) _planetController->SetStagePlanetList(stage);
    StartGame();
}

void GameScene::StartFromMulty(int stageNum) {
    PlayHomeToGameSwitchAnimation();
    InitScoreText();
    if (_planetController) _planetController->SetStagePlanetList(stageNum);
    StartGame();
}

void GameScene::StartGame() {
    if (isMulty) startTime = static_cast<float>(Engine::Get().clock().time());
    PlayBGM(BGMType::InGame);
    if (_speedController) _speedController->SetObjectPause(false);
    if (_gameController) _gameController->InitGameCtrler();
    if (_gameShowController) {
        _gameShowController->breakedPlanetCount = 0;
        _gameShowController->currentCycle = 0;
        _gameShowController->allowPause = true;
        _gameShowController->SetGameCycleState(GameCycle::TouchWait);
        _gameShowController->ShowSuccessCount(0);
    }
    if (_cameraController) {
        _cameraController->StopAllRoutines();
        const float zoomIn = _gameShowController ? _gameShowController->cycleTimeData.zoomInTime : 1.0f;
        _cameraController->StartCameraPositionReturnAnimation(zoomIn);
        _cameraController->StartCameraSizeAnimation(static_cast<float>(Engine::Get().app().screenWidth) * 0.5f, 1,
                                                    true);
    }
    tryCount = 0;
    if (_backgroundController) _backgroundController->InitBGCtrler();
    if (_gameShowController) _gameShowController->ReadyForGameStart();
    if (_gameController) _gameController->PlayStageRoutine();
    if (_player) _player->ReadyForGame();
    isPlayGame = true;
}

void GameScene::InitGameForRetry() {
    if (_planetController) _planetController->InitAllPlanet();
    if (_gameShowController) _gameShowController->RetryGameFunc();
    if (_gameController) _gameController->InitGameCtrler();
    if (_player) _player->InitPlayerToHome();
}

void GameScene::ContinueGame() {
    ++tryCount;
    _isWaitContinue = true;
    if (_planetController) _planetController->InitAllPlanet();
    if (_gameController) _gameController->ResetCurrentCount();
}

void GameScene::Update() {
    if (!_isWaitContinue) return;
    const float dt = TimeController::Instance()->UIDeltaTime();
    if (_ctnDt == 0) {
        if (_player) _player->PlayFlyDownAnimation();
        if (_backgroundController) _backgroundController->SetMoveSpeed();
        if (_gameShowController) _gameShowController->ContinueGameFunc();
        if (_gameController) _gameController->OnOffPattern(false);
        _ctnWaitTime = _gameShowController ? _gameShowController->cycleTimeData.zoomInTime +
                                                 _gameShowController->cycleTimeData.zoomInWaitTime
                                           : 0;
        _ctnDt += dt;
        return;
    }
    if (_ctnDt < _ctnWaitTime) {
        _ctnDt += dt;
        return;
    }
    if (_gameShowController) {
        _gameShowController->PlayPowerGauge();
        _gameShowController->ShowNextPlanet();
    }
    _isWaitContinue = false;
    _ctnDt = 0;
}

bool GameScene::PausePossible() const {
    const bool overShown = _gameOverPanel && _gameOverPanel->gameObject()->activeSelf();
    const bool captionShown = _gameOverTextPanel && _gameOverTextPanel->activeSelf();
    return !overShown && !captionShown && (!_gameShowController || _gameShowController->allowPause);
}

void GameScene::OnTouchPauseButton() {
    if (!PausePossible()) return;
    if (_speedController) _speedController->SetObjectPause(!isMulty);
    if (SoundController* sound = SoundController::Instance()) sound->SetBGMVolume(sound->BGMVolume() * 0.5f);
    if (_pausePanel) _pausePanel->gameObject()->SetActive(true);
}

void GameScene::PopBackCloseStack() {
    if (BackClosableStack& stack = BackClosableStack::Current(); !stack.IsEmptyStack()) {
        stack.PopBackCloseStack();
        return;
    }
    if (!isPlayGame) {
        ShowQuitMessage();
        return;
    }
    if (PausePossible()) {
        OnTouchPauseButton();
        PlayUIButtonSound();
    }
}

void GameScene::ShowQuitMessage() {
    if (_quitMessageObject) _quitMessageObject->SetActive(!_quitMessageObject->activeSelf());
}

void GameScene::OnTouchQuitButton() {
    DataController* data = DataController::Instance();
    data->SaveOptionData();
    data->SavePlayerData();
    Engine::Get().app().quitRequested = true;
}

void GameScene::TraceStackForPanelClose() {
    BackClosableStack& stack = BackClosableStack::Current();
    if (stack.IsEmptyStack()) return;
    stack.TraceStackForPanelClose();
    if (stack.IsEmptyStack()) {
        Log::Info("TraceStackForPanelClose()");
        PlayOnOffPanelAnimation(false);
    }
}

void GameScene::PlayOnOffPanelAnimation(bool isOn) {
    if (_uiAnimator) _uiAnimator->SetBool("openpanel", isOn);
    if (_player) {
        if (_player->playerRenderer) _player->playerRenderer->SetEnabled(!isOn);
        if (_player->changeCharRenderer) _player->changeCharRenderer->SetEnabled(!isOn);
    }
}

void GameScene::OnOffSkipButton(bool isOn) {
    if (_touchToSkipAnimPanel) _touchToSkipAnimPanel->SetActive(isOn);
    if (_gameStartButton) _gameStartButton->SetActive(!isOn);
    for (GameObject* button : _homeButtonObjects) button->SetActive(!isOn);
}

void GameScene::PlayUIButtonSound() {
    if (SoundController* sound = SoundController::Instance(); sound && _buttonEffectClip)
        sound->PlayUISFXSound(_buttonEffectClip);
}

void GameScene::ShowPlayerGold() {
    if (_currentGoldText) _currentGoldText->SetText(std::to_string(DataController::Instance()->playerData.gold));
}

void GameScene::InitScoreText() {
    if (_scoreText) _scoreText->SetText("0");
}

void GameScene::PlayHomeToGameSwitchAnimation() {
    if (_uiAnimator) _uiAnimator->SetTrigger("HTG");
}

void GameScene::LoadSavedCharacter(const std::string& charNum) {
    const CharacterData* character = DataController::Instance()->GetCharacterDataForKey(charNum);
    if (!character || !_runtimeAnimatorStorage || !_player) return;
    if (auto rac = _runtimeAnimatorStorage->GetAnimatorControllerForName(character->key))
        _player->ChangeAnimatorController(rac);
}

void GameScene::PlayBGM(BGMType bgmType) {
    _bgmType = bgmType;
    if (_bgmRoutine != kNoRoutine) StopRoutine(_bgmRoutine);
    _bgmRoutine = StartRoutine(bgmType == BGMType::Home ? HomeMusic() : GameMusic());
}

namespace {
// Plays the tracks in order, one after another, while the wanted music stays the same.
Routine PlayTracks(GameScene* scene, BGMType type, std::vector<AudioClipPtr> order) {
    SoundController* sound = SoundController::Instance();
    std::erase(order, nullptr);  // a scene without music plays nothing
    if (!sound || order.empty()) co_return;
    size_t next = 0;
    for (;;) {
        sound->PlayBGM(order[next], false);
        next = (next + 1) % order.size();
        if (scene->bgmType() != type) co_return;
        co_await Wait::Until([sound] {
            AudioSource* player = sound->bgmPlayer();
            // A paused track (a rewarded video holds the music) is not a finished one.
            return !player || (!player->isPlaying() && !player->isPaused());
        });
    }
}
}  // namespace

Routine GameScene::HomeMusic() { return PlayTracks(this, BGMType::Home, {_lobbySound1, _lobbySound2, _lobbySound2}); }

Routine GameScene::GameMusic() {
    return PlayTracks(this, BGMType::InGame,
                      {_ingameSound1, _ingameSound2, _ingameSound2, _ingameSound3, _ingameSound3, _ingameSound3});
}

}  // namespace ob

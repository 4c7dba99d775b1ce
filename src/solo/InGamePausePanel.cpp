/*
 * Freezes object time while the panel is active, then continues, restarts or reloads the scene.
 * Enabling the panel puts it on the back-close stack and pauses object time, so each of the three
 * button handlers has to lift that pause itself.
 */
#include "solo/InGamePausePanel.h"

#include "frame/BackClosableStack.h"
#include "frame/SceneChanger.h"
#include "frame/SoundController.h"
#include "frame/SpeedController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "solo/GameScene.h"

namespace ob {

// Versus games leave retry and home uninteractable. This runs on enabling and again when a panel
// in front has closed.
void InGamePausePanel::SetSoloButtons() {
    const bool solo = !GameScene::isMulty;
    if (_retryButton) _retryButton->SetInteractable(solo);
    if (_homeButton) _homeButton->SetInteractable(solo);
}

void InGamePausePanel::OnEnable() {
    BackClosableStack::Current().PushBackCloseStack(this, false);
    SetSoloButtons();
    if (_speedController) _speedController->SetObjectPause(true);
}

bool InGamePausePanel::GetCloseInput() {
    OnTouchContinueButton();
    return true;
}

bool InGamePausePanel::IsOpened() { return gameObject()->activeSelf(); }

void InGamePausePanel::ResetWhenFrontStackClosed() { SetSoloButtons(); }

// Doubles the current volume instead of restoring a stored one, so 0.3 becomes 0.6 and a second
// call would double it again. Call it once per closing.
void InGamePausePanel::ReturnBGMVolume() {
    if (SoundController* sound = SoundController::Instance()) sound->SetBGMVolume(sound->BGMVolume() * 2);
}

void InGamePausePanel::OnTouchContinueButton() {
    ReturnBGMVolume();
    if (_speedController) _speedController->SetObjectPause(false);
    gameObject()->SetActive(false);
    if (_gameScene) _gameScene->PlayUIButtonSound();
}

void InGamePausePanel::OnTouchRetryButton() {
    if (_gameScene) _gameScene->PlayUIButtonSound();
    ReturnBGMVolume();
    if (_speedController) _speedController->SetObjectPause(false);
    gameObject()->SetActive(false);
    if (_gameScene) {
        // The old game must be reset before the start button's path begins the new one.
        _gameScene->InitGameForRetry();
        _gameScene->OnTouchStartButton();
    }
}

void InGamePausePanel::OnTouchExitButton() {
    if (_gameScene) _gameScene->PlayUIButtonSound();
    if (_speedController) _speedController->SetObjectPause(false);
    SceneChanger::Instance()->ReLoadScene(LoadSceneMode::Single);
}

}  // namespace ob

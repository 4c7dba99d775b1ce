// The pause panel of a game: continue, retry and home. Opening it pauses the object time line.
#pragma once

#include "frame/BackClosePanel.h"

namespace ob {

class Button;
class GameScene;
class SpeedController;

class InGamePausePanel : public BackClosePanel {
public:
    SpeedController* _speedController = nullptr;
    GameScene* _gameScene = nullptr;
    Button* _continueButton = nullptr;
    Button* _retryButton = nullptr;
    Button* _homeButton = nullptr;

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override;

    void OnTouchContinueButton();
    void OnTouchRetryButton();
    void OnTouchExitButton();
    void ReturnBGMVolume();

protected:
    void OnEnable() override;

private:
    void SetSoloButtons();
};

}  // namespace ob

// The result panel of a game: points, best score, planets broken, gold won and whether a new
// planet was collected, and the next step: retry, continue after a rewarded video, triple gold
// after a rewarded video, or home.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "services/AdsManager.h"

namespace ob {

class GameObject;
class GameScene;
class Image;
class Text;

class GameOverPanel : public Component, public IWinAdsTarget {
public:
    GameScene* _gameScene = nullptr;
    Text* _pointText = nullptr;
    Text* _maxPointText = nullptr;
    Text* _breakedPlanetText = nullptr;
    Text* _goldText = nullptr;
    Image* _newPlanetImage = nullptr;
    GameObject* _continueButton = nullptr;
    GameObject* _clearAdsButton = nullptr;
    GameObject* _retryButton = nullptr;
    GameObject* _adIconObject = nullptr;
    AudioClipPtr _clearSound, _failSound;

    void SetPanel(int totalScore, int playerBreak, int gold, bool isClear, bool isGetPlanet);
    void SetAdsGold(int gold) override;

    void OnTouchRetryButton();
    void OnTouchClearAdButton();
    void OnTouchContinueButton();
    void OnTouchHomeButton();
};

}  // namespace ob

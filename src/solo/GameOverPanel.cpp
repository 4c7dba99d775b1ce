#include "solo/GameOverPanel.h"

#include <algorithm>
#include <string>

#include "data/DataController.h"
#include "frame/SceneChanger.h"
#include "frame/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/QuestController.h"
#include "services/AdsManager.h"
#include "services/AnalyticsReporter.h"
#include "solo/GameScene.h"

namespace ob {
namespace {
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
void SetText(Text* t, int v) {
    if (t) t->SetText(std::to_string(v));
}
void PlaySound(const AudioClipPtr& clip) {
    if (SoundController* s = SoundController::Instance(); s && clip) s->PlayObjectSFXSound(clip);
}
void CountPlay() {
    DataController::Instance()->RecordPlayerData(RecordDataType::PlayCount, 1, true);
    QuestController::Instance()->RecordDailyQuestData(DailyRecordType::PlayCount, 1, true);
}
}  // namespace

void GameOverPanel::SetPanel(int totalScore, int playerBreak, int gold, bool isClear, bool isGetPlanet) {
    DataController* data = DataController::Instance();
    AnalyticsReporter::EventGameEnd(std::to_string(data->StageNumber()));
    data->continueChance = false;
    AdsManager* ads = AdsManager::Instance();
    ads->gameOverPanel = this;

    const int best = data->MaximumScore();
    if (isClear) {
        SetText(_maxPointText, std::max(best, totalScore));
        SetText(_pointText, totalScore);
    } else {
        SetText(_maxPointText, best);
        if (_pointText) _pointText->SetText("0");
    }
    if (_newPlanetImage) _newPlanetImage->gameObject()->SetActive(isGetPlanet);
    SetText(_breakedPlanetText, playerBreak);
    SetText(_goldText, gold);

    const int tries = _gameScene ? _gameScene->tryCount : 0;
    const bool ready = ads->IsReady();
    if (isClear) {
        const bool offer = tries == 0 && ready;
        Show(_continueButton, false);
        Show(_retryButton, false);
        Show(_clearAdsButton, offer);
        Show(_adIconObject, offer);
        if (offer) ads->SetAdType(RewardType::Win, gold);
        PlaySound(_clearSound);
    } else {
        const bool offer = tries == 0 && ready;
        Show(_retryButton, true);
        Show(_clearAdsButton, false);
        Show(_continueButton, offer);
        Show(_adIconObject, offer);
        if (offer) {
            Log::Info("컨티뉴 광고 설정");
            ads->SetAdType(RewardType::Fail, 0);
        }
        PlaySound(_failSound);
    }
}

void GameOverPanel::SetAdsGold(int gold) { SetText(_goldText, gold * 3); }

void GameOverPanel::OnTouchRetryButton() {
    if (_gameScene) _gameScene->PlayUIButtonSound();
    gameObject()->SetActive(false);
    if (_gameScene) {
        _gameScene->InitGameForRetry();
        _gameScene->OnTouchStartButton();
    }
    CountPlay();
}

void GameOverPanel::OnTouchClearAdButton() {
    if (_gameScene) _gameScene->PlayUIButtonSound();
    AdsManager::Instance()->ShowAds();
    Show(_clearAdsButton, false);
}

void GameOverPanel::OnTouchContinueButton() {
    if (_gameScene) _gameScene->PlayUIButtonSound();
    if (DataController::Instance()->continueChance) {
        gameObject()->SetActive(false);
        if (_gameScene) _gameScene->ContinueGame();
        Show(_continueButton, false);
    } else if (_adIconObject && _adIconObject->activeSelf()) {
        Show(_adIconObject, false);
        AdsManager::Instance()->ShowAds();
    }
}

void GameOverPanel::OnTouchHomeButton() {
    if (_gameScene) _gameScene->PlayUIButtonSound();
    CountPlay();
    SceneChanger::Instance()->ReLoadScene(LoadSceneMode::Single);
}

}  // namespace ob

#include "solo/GameShowController.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "data/DataController.h"
#include "frame/SoundController.h"
#include "frame/TimeController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/input/Vibrator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/OnlineRanking.h"
#include "progression/QuestController.h"
#include "solo/BackgroundController.h"
#include "solo/BreakScorePanel.h"
#include "solo/CameraController.h"
#include "solo/GameController.h"
#include "solo/GameOverPanel.h"
#include "solo/GameScene.h"
#include "solo/PatternGauge.h"
#include "solo/PlanetController.h"
#include "solo/PlanetScript.h"
#include "solo/PlayerScript.h"
#include "solo/StageProgress.h"

namespace ob {
namespace {

float ObjectDelta() { return TimeController::Instance()->ObjectDeltaTime(); }

void SetText(Text* t, const std::string& s) {
    if (t) t->SetText(s);
}

}  // namespace

int GameShowController::MaxPlanetCount() { return PlanetController::MAXPLANETCOUNT; }

void GameShowController::InitGameShowCtrler() {
    breakedPlanetCount = 0;
    currentCycle = 0;
    allowPause = true;
    _gameCycleState = GameCycle::TouchWait;
    SetText(_currentPlanetCountText, "1");
}

void GameShowController::ShowSuccessCount(int count) { SetText(_currentPlanetCountText, std::to_string(count + 1)); }

void GameShowController::ReadyForGameStart() {
    if (!_planetController) return;
    _planetController->PrepareNextPlanet(currentCycle);
    ShowNextPlanet();
}

void GameShowController::ShowNextPlanet() {
    if (_nextPlanetImage && _planetController) _nextPlanetImage->sprite = _planetController->GetNextPlanetSprite();
}

void GameShowController::PlayPowerGauge() {
    PlayPowerGauge(_gameController ? _gameController->GetPatternCount(currentCycle) : 0);
}

void GameShowController::PlayPowerGauge(int patternCount) {
    isAttackAnimReady = true;
    if (!_gameController) return;
    _gameController->PatternStart();
    if (_gameController->_patternGauge) {
        const std::vector<int> pattern = _gameController->_patternGauge->SetPattern(patternCount);
        ShowNextPlanet();
        if (GameScene::isMulty) OnPatternSendListener.Invoke(_gameController->touchTime, pattern);
    }
}

void GameShowController::PlayGameShow(bool isSuccess, bool isPerpect) {
    if (!isAttackAnimReady) return;
    _isSuccess = isSuccess;
    _isPerpect = isPerpect;
    DataController* data = DataController::Instance();
    if (isSuccess) {
        data->AddSuccessBreakCount();
        QuestController::Instance()->RecordDailyQuestData(DailyRecordType::PlanetBreak, 1, false);
        if (_backgroundController) _backgroundController->SetSuccessAttackSpeed();
    } else {
        data->AddFailBreakCount();
        if (_backgroundController) _backgroundController->SetFailAttackSpeed();
    }
    if (_player) {
        _player->PlayFastCharacterEffect(isSuccess);
        _player->PlayCharacterAttackAnimation();
    }
    isAttackAnimReady = false;
    _gameCycleState = GameCycle::Positioning;
    _cycleDt = 0;
    _entered = false;
    if (GameScene::isMulty) OnRoundScoreListener.Invoke(_score, isSuccess, isPerpect);
}

void GameShowController::SetPlayerZoomIn() {
    if (!_cameraController) return;
    _cameraController->StartCameraSizeReturnAnimation(1536, cycleTimeData.zoomInTime);
    _cameraController->StartCameraPositionReturnAnimation(cycleTimeData.zoomInTime);
}

void GameShowController::RetryGameFunc() {
    isBreaked = true;
    if (_breakScorePanel) _breakScorePanel->Initialize();
}

void GameShowController::ContinueGameFunc() {
    if (_breakScorePanel) _breakScorePanel->Initialize();
    if (_planetController && _planetController->currentPlanet)
        _planetController->currentPlanet->gameObject()->SetActive(false);
    if (currentCycle != 0) --currentCycle;
    _score = 0;
    PlayPowerGauge(_gameController ? _gameController->GetPatternCount(currentCycle) : 0);
    if (_gameController) {
        _gameController->ResetTime();
        _gameController->cycleSuccessCount = 0;
    }
    _gameCycleState = GameCycle::TouchWait;
    SetPlayerZoomIn();
    if (_breakedPlanet) isBreaked = true;
    if (_planetController) _planetController->PrepareNextPlanet(currentCycle);
}

bool GameShowController::StepTimer(float dt) {
    _cycleDt += dt;
    if (_cycleDt < _waitTime) return false;
    _cycleDt = 0;
    _entered = false;
    return true;
}

void GameShowController::Update() {
    const float dt = ObjectDelta();
    RunCycleStep(dt);
    UpdateBrokenPlanet(dt);
    UpdatePlusPoints(dt);
}

void GameShowController::RunCycleStep(float dt) {
    // Entry actions run once per step, on the frame the step begins; a pause (dt 0) repeats nothing.
    const bool entering = !_entered;
    switch (_gameCycleState) {
        case GameCycle::TouchWait:
        case GameCycle::GaugeEffect:
        case GameCycle::Craking:
        case GameCycle::End: return;

        case GameCycle::Positioning: {
            PlanetScript* planet = _planetController ? _planetController->CallCurrentPlanet() : nullptr;
            ++currentCycle;
            if (IsLastCycle()) allowPause = false;
            if (GameScene::isMulty) {
                OnPrepareVersusPlanetListener.Invoke(currentCycle);
                if (_planetController) _planetController->PrepareNextPlanet(currentCycle);
            } else if (currentCycle < MaxPlanetCount() && _planetController) {
                _planetController->PrepareNextPlanet(currentCycle);
            }
            if (planet) {
                const int stage = DataController::Instance()->StageNumber();
                planet->SetBoss(stage % 4 == 0 && IsLastCycle());
                if (_cameraController)
                    _cameraController->StartCameraSizeAnimation(static_cast<float>(planet->spritePixel) * 2 * 1.1f,
                                                                cycleTimeData.attackReadyTime, true);
            }
            _waitTime = cycleTimeData.attackReadyTime;
            _cycleDt = 0;
            _entered = false;
            _gameCycleState = GameCycle::SpeedUp;
            return;
        }

        case GameCycle::SpeedUp: {
            _entered = true;
            _cycleDt += dt * 2;
            TimeController* tc = TimeController::Instance();
            if (_player) {
                const float speed =
                    tc->ObjectPause() || tc->GlobalPause()
                        ? 0.0f
                        : std::clamp(tc->ObjectSpeed() + _cycleDt * (_isSuccess ? 1.0f : 0.0f), 0.0f, 5.0f);
                _player->SetAnimationSpeed(speed);
            }
            if (_cycleDt >= 2 * _waitTime) {
                _cycleDt = 0;
                _entered = false;
                _gameCycleState = GameCycle::PlanetMove;
            }
            return;
        }

        case GameCycle::PlanetMove: {
            PlanetScript* planet = _planetController ? _planetController->currentPlanet : nullptr;
            if (entering) {
                _entered = true;
                _waitTime = cycleTimeData.enterPlanetTime + cycleTimeData.enterPlanetWaitTime;
                if (planet) _startY = planet->transform().localPosition.y;
                if (_player) _playerY = _player->transform().localPosition.y;
                _endY = _playerY + static_cast<float>(planet ? planet->gamePixel : 0) * (-0.5f) / 50.0f - 1.28f;
            }
            const bool done = StepTimer(dt);
            if (planet) {
                Vec3& p = planet->transform().localPosition;
                const float t = cycleTimeData.enterPlanetTime > 0
                                    ? std::min(_cycleDt, cycleTimeData.enterPlanetTime) / cycleTimeData.enterPlanetTime
                                    : 1.0f;
                p = {p.x, done ? _endY : Lerp(_startY, _endY, t), 0};
            }
            if (done) _gameCycleState = GameCycle::Attack;
            return;
        }

        case GameCycle::Attack: {
            PlanetScript* planet = _planetController ? _planetController->currentPlanet : nullptr;
            if (entering) {
                _entered = true;
                if (IsLastCycle() || !_isSuccess) EndOfGameReward();
                if (_player) {
                    _player->SetAnimationSpeed(1);
                    _player->PlayIdleCharacterEffect();
                    if (planet) _player->SetAttackEffectScale(planet->gamePixel);
                    _player->PlayAttackEffect();
                }
                if (_backgroundController) _backgroundController->SetWaitSpeed();
                const bool perfect = IsLastCycle() && _isPerpect;
                const AudioClipPtr& crack =
                    _isSuccess ? (perfect ? _crackPerpectSound : _crackSuccessSound) : _crackFailSound;
                if (SoundController* sound = SoundController::Instance(); sound && crack)
                    sound->PlayObjectSFXSound(crack);
                if (planet) {
                    if (_cameraController)
                        _cameraController->StartCameraPositionAnimation(static_cast<float>(planet->spritePixel) * 0.5f,
                                                                        cycleTimeData.crashEffectTime);
                    planet->PlayCracking(IsLastCycle(), _isSuccess, perfect);
                }
                if (_isSuccess && DataController::Instance()->Vibration()) {
                    Vibrator::Current().Cancel();
                    Vibrator::Current().Vibrate({10, 100, 10, 100, 10, 100}, -1);
                }
                if (_cameraController) {
                    if (_isSuccess) {
                        const int size = planet ? planet->gamePixel : 0;
                        const float amount = size == 600 ? 3.0f : (size == 1200 ? 6.0f : 9.0f);
                        _cameraController->ShakeCameraForSuccess({0, 0, 30}, amount, cycleTimeData.crashEffectTime);
                    } else {
                        _cameraController->ShakeCameraForFail(cycleTimeData.crashEffectTime, 0.6f);
                    }
                }
                _waitTime = cycleTimeData.attackEffectTime + cycleTimeData.attackEffectWaitTime;
                if (_player) {
                    if (IsLastCycle()) {
                        if (_isSuccess) _player->PlayCharacterTurnAnimation();
                        else _player->ForcedPlayFailAnimation();
                    } else if (_isSuccess) {
                        _player->ForcedPlaySuccessAnimation();
                        if (_gameController) _gameController->ShowSuccessTimeRecovery();
                    } else {
                        _player->ForcedPlayFailAnimation();
                    }
                }
                _breakedPlanet = planet;
            }
            if (!StepTimer(dt)) return;
            if (planet) planet->PlayDeviding();
            if (!_isSuccess) {
                _waitTime = cycleTimeData.devidePlanetTime + cycleTimeData.devidePlanetWaitTime +
                            cycleTimeData.percentAnimationTime;
                _gameCycleState = GameCycle::GameOverWait;
                if (GameScene::isMulty && _gameController)
                    OnGameEndListener.Invoke(_gameController->totalScore, breakedPlanetCount);
            } else {
                ++breakedPlanetCount;
                _waitTime = cycleTimeData.devidePlanetTime + cycleTimeData.devidePlanetWaitTime;
                _gameCycleState = GameCycle::Score;
            }
            return;
        }

        case GameCycle::Score: {
            if (entering) {
                _entered = true;
                if (_player) _player->PlayFlyAnimation();
                if (IsLastCycle()) {
                    if (_breakScorePanel) {
                        _breakScorePanel->gameObject()->SetActive(true);
                        _breakScorePanel->PlayGetPercentAnimation(_gameController ? _gameController->totalScore : 0,
                                                                  cycleTimeData.percentAnimationTime);
                    }
                } else {
                    StartRoutine([](GameShowController* self) -> Routine {
                        co_await Wait::Seconds(TimeLine::Engine, 0.3f);
                        self->SetPlayerZoomIn();
                    }(this));
                    if (_breakedPlanet) isBreaked = true;
                    SetText(_breakScoreText, std::to_string(_score));
                    if (_scoreAnimator) _scoreAnimator->Play("Show", 0, 0);
                }
                _waitTime = cycleTimeData.devidePlanetTime + cycleTimeData.devidePlanetWaitTime;
            }
            if (!StepTimer(dt)) return;
            if (_gameController) SetText(_scoreText, std::to_string(_gameController->totalScore));
            _playScoreAnim = true;
            _scoreDt = 0;
            SetText(_currentPlanetCountText, std::to_string(std::min(currentCycle + 1, MaxPlanetCount())));
            if (_gameController) _gameController->ResetCurrentCount();
            if (_patternObject) _patternObject->SetActive(true);
            if (GameScene::isMulty || !IsLastCycle()) {
                if (_backgroundController) _backgroundController->SetMoveSpeed();
                _gameCycleState = GameCycle::TouchWait;
                PlayPowerGauge(_gameController ? _gameController->GetPatternCount(currentCycle) : 0);
            } else {
                if (_backgroundController) _backgroundController->SetWaitSpeed();
                _gameCycleState = GameCycle::Clear;
            }
            return;
        }

        case GameCycle::GameOverWait: {
            if (entering) {
                _entered = true;
                _waitTime = cycleTimeData.devidePlanetTime + cycleTimeData.devidePlanetWaitTime +
                            cycleTimeData.percentAnimationTime;
            }
            if (StepTimer(dt)) _gameCycleState = GameCycle::GameOver;
            return;
        }

        case GameCycle::GameOver: {
            if (entering) {
                _entered = true;
                if (_gameOverObject) _gameOverObject->SetActive(true);
                _waitTime = cycleTimeData.gameOverMessageTime;
            }
            if (!StepTimer(dt)) return;
            if (_gameOverObject) _gameOverObject->SetActive(false);
            if (GameScene::isMulty) OnVersusGameOverListener.Invoke();
            else ShowResult(false);
            _gameCycleState = GameCycle::End;
            return;
        }

        case GameCycle::Clear: {
            if (entering) {
                _entered = true;
                _waitTime = cycleTimeData.gameOverMessageTime;
            }
            if (!StepTimer(dt)) return;
            if (_breakScorePanel) _breakScorePanel->gameObject()->SetActive(false);
            ShowResult(true);
            _gameCycleState = GameCycle::End;
            return;
        }
    }
}

void GameShowController::ShowResult(bool cleared) {
    if (!_gameOverPanel || !_gameController) return;
    _gameOverPanel->gameObject()->SetActive(true);
    _gameOverPanel->SetPanel(_gameController->totalScore, breakedPlanetCount, _gameController->ClearGold(), cleared,
                             cleared && _isGetPlanet);
}

void GameShowController::EndOfGameReward() {
    DataController* data = DataController::Instance();
    QuestController* quests = QuestController::Instance();
    const int gold = _gameController ? _gameController->ClearGold() : 0;
    _isGetPlanet = false;
    if (_isSuccess && _gameController) {
        const int total = _gameController->totalScore;
        if (total > quests->DailyRecordData().maxScore)
            quests->RecordDailyQuestData(DailyRecordType::MaxScore, total, false);
        if (total > data->MaximumScore()) {
            data->RecordPlayerData(RecordDataType::MaximumScore, total, false);
            // A new best goes to the online ranking with the stage it was made on.
            OnlineRanking::Instance()->SubmitBest(data->StageNumber(), total);
        }
        Log::Info("STAGE NUM: " + std::to_string(data->StageNumber()));
        _isGetPlanet = RollPlanetCollection();
        Log::Info("StageProgress");
        data->AddPlayerStageNumber();
        StageProgress::isPlayProgress = true;
    }
    data->GetGold(gold, true);
    data->RecordPlayerData(RecordDataType::EarnGold, gold, false);
    data->SavePlayerData();
    quests->SaveDailyRecordData();
}

bool GameShowController::RollPlanetCollection() {
    DataController* data = DataController::Instance();
    const int stage = data->StageNumber();
    if (stage % 4 != 0 || !_planetController || _planetController->stagePlanetList.empty() || !_gameController)
        return false;
    float chance = 100;
    if (stage != 4) chance = _gameController->SuccessPerTotalPatternCount() * 100;
    Log::Info("획득 확률 : " + std::to_string(chance));
    const PlanetData planet = data->GetPlanetDataFromNumber(_planetController->stagePlanetList.back().number);
    if (Random::Range(0, 100) < static_cast<int>(std::floor(chance))) {
        data->playerData.collectedPlanetHash.insert(planet.number);
        _planetController->RemovePlanetInSearch(planet);
        return true;
    }
    Log::Info("GET FAIL");
    return false;
}

void GameShowController::UpdateBrokenPlanet(float dt) {
    if (!isBreaked) return;
    if (!_breakedPlanet) {
        isBreaked = false;
        _breakDt = 0;
        return;
    }
    Vec3& p = _breakedPlanet->transform().localPosition;
    if (_breakDt == 0) {
        _breakStartPoint = p.y;
        _breakEndPoint = static_cast<float>(_breakedPlanet->spritePixel) * 4 / 50.0f;
    }
    _breakDt += dt;
    const float turn = cycleTimeData.characterTurnTime;
    p = {p.x, Lerp(_breakStartPoint, _breakEndPoint, turn > 0 ? std::min(1.0f, _breakDt / turn) : 1.0f), 0};
    if (_breakDt >= turn) {
        _breakedPlanet->InitPlanetScript();
        _breakedPlanet->gameObject()->SetActive(false);
        _breakedPlanet = nullptr;
        isBreaked = false;
        _breakDt = 0;
    }
}

void GameShowController::UpdatePlusPoints(float dt) {
    if (!_playScoreAnim || !_getScoreText) return;
    if (_scoreDt == 0) {
        _getScoreText->gameObject()->SetActive(true);
        std::string points = "+";  // appended, not "+" + ..., which g++ 12 misreads as an overlap
        points += std::to_string(_score);
        _getScoreText->SetText(std::move(points));
    }
    if (_scoreDt < 1) {
        _scoreDt += dt;
        Color c = _getScoreText->color;
        c.a = std::max(0.0f, c.a - dt);
        _getScoreText->color = c;
        return;
    }
    _getScoreText->gameObject()->SetActive(false);
    _getScoreText->color = Color::White();
    _playScoreAnim = false;
    _scoreDt = 0;
}

}  // namespace ob

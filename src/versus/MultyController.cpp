/*
 * Runs the opponent's rounds as a state machine with two planets, the current one and the next one
 * prepared ahead. StartGame resets everything and waits in TouchWait; the end of the fly-in sets
 * `isAttackReady`. EndPowerGauge takes a round's result only while that flag is set, clears it and
 * moves to Positioning. Update then walks the timed states: a success goes through Devide, Score,
 * Turn and PlayerZoom, which sets the flag again, while a failure goes through GameOverWait and
 * GameOver to End.
 */
#include "versus/MultyController.h"

#include <algorithm>

#include "data/DataController.h"
#include "frame/AnimatorStorage.h"
#include "frame/TimeController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/ui/Text.h"
#include "solo/BackgroundController.h"
#include "solo/CameraController.h"
#include "solo/PlanetController.h"
#include "solo/PlanetScript.h"
#include "solo/PlayerScript.h"
#include "versus/MultyPatternController.h"
#include "versus/MultyUIController.h"
#include "versus/VersusEvents.h"

namespace ob {

void MultyController::OnEnable() {
    SetPlayerZoomIn();
    if (_gaugeCanvas) _gaugeCanvas->SetActive(true);
}

void MultyController::StartGame(int stageNum) {
    // The view's world (and its camera's drawing) sleeps until a versus game needs it.
    gameObject()->SetActive(true);
    if (_multyCanvas) _multyCanvas->SetActive(true);
    if (_nickNameText) _nickNameText->SetText(nickName);
    isAlive = true;
    isAttackReady = false;
    if (_multyPlayer) {
        // The opponent's look: his character record's animations (JOIN carries its number).
        const CharacterData* character = DataController::Instance()->GetCharacterDataForKey(charName);
        // An unknown character number, or a key without a controller, leaves the character's
        // present animations in place.
        if (character && _runtimeAnimatorStorage)
            if (auto rac = _runtimeAnimatorStorage->GetAnimatorControllerForName(character->key))
                _multyPlayer->ChangeAnimatorController(rac);
        _multyPlayer->PlayAction();  // ends with OnActionEnd
    } else {
        // No character in this view: the fly-in's second still passes before his rounds count.
        StartRoutine([](MultyController* self) -> Routine {
            // The controller is passed as a parameter, not captured: a parameter lives in the
            // coroutine's frame, while a capture would belong to the temporary lambda, which is
            // gone before the wait ends.
            co_await Wait::Seconds(TimeLine::Object, 1.0f);
            self->OnActionEnd();
        }(this));
    }
    if (_backgroundController) {
        _backgroundController->OnOffBackgroundStar(true);
        _backgroundController->StartBackgroundMove();
    }
    // The list has to be filled before PrepareNextPlanet(0) at the end reads its first entry.
    AddStagePlanetList(stageNum);
    if (_multyPatternController) {
        _multyPatternController->isPlaying = true;
        _multyPatternController->OnOffPattern(true);
        _multyPatternController->touchTime = _multyPatternController->_maxTime;
    }
    _gameCycleState = MultyGameCycle::TouchWait;
    _entered = false;
    _currentCycle = 0;
    _breakedPlanetCount = 0;
    if (_currentPlanet) {
        _currentPlanet->InitPlanetScript();
        _currentPlanet->gameObject()->SetActive(false);
    }
    if (_nextPlanet) _nextPlanet->gameObject()->SetActive(false);
    _currentPlanet = _nextPlanet = nullptr;
    // A planet still moving away is forgotten as well; otherwise UpdateMoveAway would go on moving
    // it and then switch it off in the middle of the new game.
    _leavingPlanet = nullptr;
    totalScore = breakPlanetCount = localAddedScore = localBreakPlanetCount = 0;
    ShowReconnecting(false);
    if (_opponentLeftText) _opponentLeftText->SetActive(false);
    aliveTime = 0;
    // Comes after the planet references are cleared, since it sets `_nextPlanet` for the first
    // round.
    PrepareNextPlanet(0);
}

void MultyController::ShowReconnecting(bool isOn) {
    if (_reconnectingText) _reconnectingText->SetActive(isOn);
}

// Stops only the pattern's clock. The cycle state is left alone, so a replay already under way
// runs on in Update, and `isAlive` keeps its value, which decides the counts the result panel
// shows.
void MultyController::ShowOpponentLeft() {
    if (_opponentLeftText) _opponentLeftText->SetActive(true);
    if (_multyPatternController) _multyPatternController->isTimeFlow = false;
}

bool MultyController::opponentLeftShown() const { return _opponentLeftText && _opponentLeftText->activeSelf(); }

void MultyController::AddStagePlanetList(int stageNum) {
    if (_planetController) _planetController->AddStagePlanetList(stageNum);
}

// Takes one round end and starts its replay. The local score and planet count grow here, at once,
// not when the replay reaches its score; a round dropped by the first check is therefore missing
// from both.
void MultyController::EndPowerGauge(float percent, int score) {
    if (!isAttackReady) return;  // still replaying the previous round: dropped
    _gaugePercent = percent;
    _score = score;
    if (versus::IsSuccessPercent(percent)) {
        localAddedScore += score;
        localBreakPlanetCount += 1;
    }
    if (_multyPatternController) _multyPatternController->isTimeFlow = false;
    _isSuccess = versus::IsSuccessPercent(percent);
    if (_multyPlayer) {
        if (_isSuccess) _multyPlayer->PlayFastCharacterEffect(true);
        _multyPlayer->PlayCharacterAttackAnimation();
    }
    _gameClearState = _isSuccess ? GameClearState::Clear : GameClearState::Fail;
    // Set directly instead of through Enter, because Positioning lasts a single frame and uses
    // neither `_dt` nor `_waitTime`.
    _gameCycleState = MultyGameCycle::Positioning;
    _entered = false;
    isAttackReady = false;
}

// Sets the list entry and the planet object together, as MakePreparedPlanetCurrent needs a
// matching pair. Past the end of the list both are emptied; the next round then has no current
// planet, and its states run on their timers alone.
void MultyController::PrepareNextPlanet(int idx) {
    if (!_planetController || idx < 0 || static_cast<size_t>(idx) >= _planetController->stagePlanetList.size()) {
        _nextPlanetData = {};
        _nextPlanet = nullptr;
        return;
    }
    auto next = _planetController->GetNextPlanet(idx);
    _nextPlanetData = next.first;
    _nextPlanet = next.second;
}

// Besides returning the camera, this hands the current planet to UpdateMoveAway, with its present
// height as the start. `_currentPlanet` stays set until that move is over.
void MultyController::SetPlayerZoomIn() {
    if (_currentPlanet) {
        _leavingPlanet = _currentPlanet;
        _leaveDt = 0;
        _leaveStartY = _currentPlanet->transform().localPosition.y;
    }
    if (_multyUIController) _multyUIController->OnOffBreakScorePanel(false);
    // On the scene's first enabling the camera may not be live yet; it starts at rest anyway.
    if (_cameraController && _cameraController->isActiveAndEnabled()) {
        _cameraController->StartCameraSizeReturnAnimation(1536, _gameCycleTimeController.zoomInTime);
        _cameraController->StartCameraPositionReturnAnimation(_gameCycleTimeController.zoomInTime);
    }
}

void MultyController::MakePreparedPlanetCurrent() {
    _currentPlanet = _nextPlanet;
    if (!_currentPlanet) return;
    PlanetData data = DataController::Instance()->GetPlanetDataFromNumber(_nextPlanetData.number);
    // `data` is a local copy, so the list entry's boss mark does not change the table's record.
    data.isBoss = _nextPlanetData.isBoss;
    _currentPlanet->SetPlanetData(data);
    _currentPlanet->InitAfterDataSetting();
    _currentPlanet->gameObject()->SetActive(true);
}

// Starts a state's clock at zero; time by which the last state overran is not carried over.
// Clearing `_entered` makes the next Update run the new state's entry step.
void MultyController::Enter(MultyGameCycle state, float waitTime) {
    _gameCycleState = state;
    _waitTime = waitTime;
    _dt = 0;
    _entered = false;
}

// Runs on every Update, whatever the state, so the old planet can finish leaving while the view
// already waits in TouchWait.
void MultyController::UpdateMoveAway(float dt) {
    if (!_leavingPlanet) return;
    const float time = _gameCycleTimeController.characterTurnTime;
    _leaveDt += dt;
    Vec3& p = _leavingPlanet->transform().localPosition;
    const float end = static_cast<float>(_leavingPlanet->spritePixel) * 4 / 50.0f;
    // The end height grows with the picture: 600 pixels give 600 * 4 / 50 = 48. A turn time of
    // zero puts the planet there at once, without a division by zero.
    p = {p.x, Lerp(_leaveStartY, end, time > 0 ? std::min(1.0f, _leaveDt / time) : 1.0f), 0};
    if (_leaveDt >= time) {
        _leavingPlanet->InitPlanetScript();
        _leavingPlanet->gameObject()->SetActive(false);
        // A new round may already have made another planet current; only a reference to the
        // leaving planet itself is cleared.
        if (_leavingPlanet == _currentPlanet) _currentPlanet = nullptr;
        _leavingPlanet = nullptr;
    }
}

void MultyController::Update() {
    const float dt = TimeController::Instance()->ObjectDeltaTime();
    UpdateMoveAway(dt);
    const CycleTimeData& t = _gameCycleTimeController;
    // The flag is read and set before the switch because Enter clears it inside. Setting it
    // afterwards would make the next state lose its entry step.
    const bool entering = !_entered;
    _entered = true;
    switch (_gameCycleState) {
        // Time does not end these states: TouchWait waits for EndPowerGauge, and End for the next
        // StartGame.
        case MultyGameCycle::TouchWait:
        case MultyGameCycle::GaugeEffect:
        case MultyGameCycle::Clear:
        case MultyGameCycle::End: return;

        case MultyGameCycle::Positioning: {
            if (_gaugeCanvas) _gaugeCanvas->SetActive(false);
            MakePreparedPlanetCurrent();
            _isPerpect = versus::IsPerfectPercent(_gaugePercent);
            if (_currentPlanet) {
                const int size = _currentPlanet->gamePixel;
                // The planet starts far below, at -80 for size 1200, -100 for 2700 and -50 for the
                // others, and PlanetMove brings it to the character.
                const float drop = size == 1200 ? 80.0f : size == 2700 ? 100.0f : 50.0f;
                _currentPlanet->transform().localPosition = Vec3(0, -drop, 0);
            }
            // Must follow MakePreparedPlanetCurrent: the first round uses entry 0, then the count
            // becomes 1 and entry 1 is prepared. The other way round, entry 0 would be skipped.
            ++_currentCycle;
            PrepareNextPlanet(_currentCycle);
            if (_cameraController && _currentPlanet)
                _cameraController->StartCameraSizeAnimation(static_cast<float>(_currentPlanet->spritePixel) * 2 * 1.1f,
                                                            t.attackReadyTime, true);
            Enter(MultyGameCycle::SpeedUp, t.attackReadyTime);
            return;
        }

        case MultyGameCycle::SpeedUp: {
            // The clock runs at double rate and is compared with twice the wait, so the state
            // still lasts `_waitTime`.
            _dt += dt * 2;
            TimeController* tc = TimeController::Instance();
            // The enum's value is the factor: Fail is 0, so the speed does not rise; Clear is 2,
            // so with a wait of one second the character ends about 4 above the object speed.
            _speedUpFactor = static_cast<float>(static_cast<int>(_gameClearState));
            if (_multyPlayer)
                _multyPlayer->SetAnimationSpeed(tc->ObjectPause() ? 0.0f : tc->ObjectSpeed() + _dt * _speedUpFactor);
            if (_dt >= 2 * _waitTime) Enter(MultyGameCycle::PlanetMove, t.enterPlanetTime + t.enterPlanetWaitTime);
            return;
        }

        case MultyGameCycle::PlanetMove: {
            if (entering) {
                if (_currentPlanet) _startY = _currentPlanet->transform().localPosition.y;
                if (_multyPlayer) _playerY = _multyPlayer->transform().localPosition.y;
                // The planet stops below the character by half its size over 50, plus 1.28: 7.28
                // for size 600 and 13.28 for 1200, so larger planets stop lower.
                _endY = _playerY +
                        static_cast<float>(_currentPlanet ? _currentPlanet->gamePixel : 0) * (-0.5f) / 50.0f - 1.28f;
            }
            _dt += dt;
            if (_currentPlanet) {
                Vec3& p = _currentPlanet->transform().localPosition;
                // The move takes only `enterPlanetTime`; during the remaining wait the factor is
                // held at 1 and the planet rests at `_endY`.
                const float k = t.enterPlanetTime > 0 ? std::min(_dt, t.enterPlanetTime) / t.enterPlanetTime : 1.0f;
                p = {p.x, Lerp(_startY, _endY, k), 0};
            }
            if (_dt >= _waitTime) Enter(MultyGameCycle::Attack, t.attackEffectTime + t.attackEffectWaitTime);
            return;
        }

        case MultyGameCycle::Attack: {
            if (entering) {
                if (_currentPlanet) _currentPlanet->transform().localPosition.y = _endY;
                if (_multyPlayer) {
                    // The speed raised in SpeedUp lasts through PlanetMove and has to be put back
                    // before the attack animations play.
                    _multyPlayer->SetAnimationSpeed(1);
                    _multyPlayer->PlayCharacterTurnFrontAnimation();
                    _multyPlayer->PlayIdleCharacterEffect();
                    if (_currentPlanet) _multyPlayer->SetAttackEffectScale(_currentPlanet->gamePixel);
                    _multyPlayer->PlayAttackEffect();
                }
                if (_backgroundController) _backgroundController->SetWaitSpeed();
                if (_cameraController) {
                    if (_isSuccess) {
                        const int size = _currentPlanet ? _currentPlanet->gamePixel : 0;
                        // Size 600 shakes by 3 and 1200 by 6; any other size, including 0 when
                        // there is no planet, shakes by 9.
                        const float amount = size == 600 ? 3.0f : (size == 1200 ? 6.0f : 9.0f);
                        _cameraController->ShakeCameraForSuccess({0, 0, 30}, amount, t.crashEffectTime);
                    } else {
                        _cameraController->ShakeCameraForFail(t.crashEffectTime, 0.6f);
                    }
                }
            }
            _dt += dt;
            if (_dt >= _waitTime) Enter(MultyGameCycle::Craking, t.crashEffectTime + t.crashEffectWaitTime);
            return;
        }

        case MultyGameCycle::Craking: {
            if (entering) {
                if (_cameraController && _currentPlanet)
                    _cameraController->StartCameraPositionAnimation(
                        static_cast<float>(_currentPlanet->spritePixel) * 0.5f, t.crashEffectTime);
                if (_currentPlanet) _currentPlanet->PlayCracking(true, _isSuccess, _isPerpect);
            }
            _dt += dt;
            if (_dt < _waitTime) return;
            // The outcome stored by EndPowerGauge splits the path here, after the crack has played
            // for both.
            if (_isSuccess) {
                Enter(MultyGameCycle::Devide, t.devidePlanetTime + t.devidePlanetWaitTime);
            } else {
                // From here on the result panel takes the totals the opponent reported instead of
                // the view's own counts.
                isAlive = false;
                // Waits as long as Devide and Score together take after a success.
                Enter(MultyGameCycle::GameOverWait,
                      t.devidePlanetTime + t.devidePlanetWaitTime + t.percentAnimationTime);
            }
            return;
        }

        case MultyGameCycle::Devide: {
            if (entering) {
                // Counts planets as the replay breaks them, so during a replay it can be one
                // behind `localBreakPlanetCount`, which grew when the round end arrived.
                ++_breakedPlanetCount;
                if (_cameraController) _cameraController->StartCameraPositionReturnAnimation(0);
                if (_currentPlanet) _currentPlanet->PlayDeviding();
            }
            _dt += dt;
            if (_dt >= _waitTime) Enter(MultyGameCycle::Score, t.percentAnimationTime);
            return;
        }

        case MultyGameCycle::Score: {
            if (entering && _multyUIController) {
                _multyUIController->OnOffBreakScorePanel(true);
                _multyUIController->PlayScore(_score, t.devidePlanetTime + t.devidePlanetWaitTime);
            }
            _dt += dt;
            if (_dt >= _waitTime) Enter(MultyGameCycle::Turn, t.characterTurnTime + t.characterTurnWaitTime);
            return;
        }

        case MultyGameCycle::Turn: {
            if (entering && _multyPlayer) _multyPlayer->PlayCharacterTurnAnimation();
            _dt += dt;
            if (_dt >= _waitTime) Enter(MultyGameCycle::PlayerZoom, t.zoomInTime + t.zoomInWaitTime);
            return;
        }

        case MultyGameCycle::PlayerZoom: {
            if (entering) {
                if (_gaugeCanvas) _gaugeCanvas->SetActive(true);
                SetPlayerZoomIn();
            }
            _dt += dt;
            if (_dt < _waitTime) return;
            Enter(MultyGameCycle::TouchWait, 0);
            // Only now may another round end be taken; setting this earlier would let
            // EndPowerGauge cut the running replay short.
            isAttackReady = true;
            return;
        }

        case MultyGameCycle::GameOverWait: {
            _dt += dt;
            if (_dt >= _waitTime) Enter(MultyGameCycle::GameOver, t.gameOverMessageTime);
            return;
        }

        case MultyGameCycle::GameOver: {
            _dt += dt;
            // `isAttackReady` has stayed false since the failed round was taken, and nothing on
            // this path sets it, so later round ends are dropped.
            if (_dt >= _waitTime) Enter(MultyGameCycle::End, 0);
            return;
        }
    }
}

}  // namespace ob

/*
 * Runs the timed rounds of a game: PatternStart opens a cycle, button presses go through GetInput
 * to the gauge, and Update drains the time and closes the cycle either when it runs out or when
 * the last block is pressed, passing the score to the GameShowController. InitGameCtrler has to
 * come first, as it sets the full time that the bars are divided by. The remaining time carries
 * over from one cycle to the next, and the red and green bar animations share one stored starting
 * time, so starting the green one cancels the red.
 */
#include "solo/GameController.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "data/DataController.h"
#include "frame/Function.h"
#include "frame/SoundController.h"
#include "frame/SpeedController.h"
#include "frame/TimeController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/input/Vibrator.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/QuestController.h"
#include "solo/ComboNumCreater.h"
#include "solo/GameShowController.h"
#include "solo/Particle.h"
#include "solo/PatternGauge.h"

namespace ob {
namespace {

float ObjectDelta() { return TimeController::Instance()->ObjectDeltaTime(); }

void SetFill(Image* image, float value) {
    if (image) image->fillAmount = std::clamp(value, 0.0f, 1.0f);
}

// The flag tells a missing buff from one whose value is 0; both return 0.
float BuffValue(const ItemBuffArgs::BuffMap& buffs, BuffType type, bool& found) {
    auto it = buffs.find(type);
    found = it != buffs.end();
    return found ? it->second : 0.0f;
}

}  // namespace

void GameController::Start() {
    // One counter for the life of the scene: no limits, the first success of a streak not counted.
    _comboCounter = std::make_unique<ComboCounter>(-1.0f, -1, true);
    _comboCounter->Initialize();
    _comboCounter->StartCount();
    // The count starts at 0 because of the late start, so the first success of a streak adds
    // nothing here, the second 100 and the third 200, on top of the flat 100 that GetInput gives.
    _comboCounter->OnCountAddedListener.Add([this](int count) { cycleScore += count * 100; });
    _comboCounter->OnCountAddedListener.Add([this](int count) {
        if (!_comboNumCreater) return;
        _comboNumCreater->SetOff(false);
        _comboNumCreater->ChangeNumber(count);
    });
    _comboCounter->OnComboFailListener.Add([this](int, float) {
        if (!_comboNumCreater) return;
        _comboNumCreater->SetOff(true);
        _comboNumCreater->ChangeNumber(0);
    });
    if (_currentStageText) _currentStageText->SetText(std::to_string(DataController::Instance()->StageNumber()));
}

void GameController::InitGameCtrler() {
    _isFail = _isSuccess = isPatternPlay = _isTimeFlow = _isPatternEnd = false;
    _maxTime = touchTime = startTime;
    _beforeTouchTime = _successValue = _successDt = 0;
    cycleScore = totalScore = cycleSuccessCount = _patternSuccessCount = 0;
    _completeDt = 0.5f;

    // Must follow the assignment of _maxTime above, since it refills the gauge from that value.
    ResetTime();
    if (_patternGauge) _patternGauge->ReturnAllToPool();
    if (_uiAnimator) _uiAnimator->SetInteger("show", 0);

    DataController* data = DataController::Instance();
    const std::vector<int32_t>* counts = data->GetPatternCountList(data->StageNumber());
    // A stage without a list leaves this empty, and GetPatternCount then gives 0 for every cycle.
    _patternCountList = counts ? *counts : std::vector<int32_t>{};

    if (_comboCounter) _comboCounter->ResetAllCount();
    if (_comboNumCreater) {
        _comboNumCreater->SetOff(true);
        _comboNumCreater->ChangeNumber(0);
    }

    SetItemBuffData(data->planetDecoStateData.ItemBuff(*data).BuffData());
}

void GameController::ResetCurrentCount() {
    if (_comboCounter) _comboCounter->ResetCurrentCount();
    if (_comboNumCreater) {
        _comboNumCreater->SetOff(true);
        _comboNumCreater->ChangeNumber(0);
    }
}

// Switching off does more than hide the panel: it empties the gauge and clears isPatternPlay,
// which makes GetInput ignore further presses.
void GameController::OnOffPattern(bool isOn) {
    if (isOn) {
        if (_uiAnimator) _uiAnimator->SetInteger("show", 1);
        return;
    }
    if (_uiAnimator) _uiAnimator->SetInteger("show", 2);
    if (_patternGauge) {
        _patternGauge->ReturnAllToPool();
        _patternGauge->ClearBreakList();
    }
    isPatternPlay = false;
}

Routine GameController::StageShowRoutine() {
    if (!_currentStageObject) co_return;
    auto* rect = _currentStageObject->GetComponent<RectTransform>();
    // From just below the canvas to just above it, in the canvas's own units (not the window's
    // pixels): half the parent's height plus half the banner's.
    float h = static_cast<float>(Engine::Get().app().screenHeight);
    if (rect) {
        const GameObject* parent = _currentStageObject->parent();
        const RectTransform* area = parent ? parent->GetComponent<RectTransform>() : nullptr;
        // With a parent 1920 high and a banner 200 high, h is 1060. Without a parent rectangle the
        // screen height stays as the fallback.
        if (area) h = (area->rect().height + rect->rect().height) * 0.5f;
    }
    auto move = [rect](Vec2 p) {
        if (rect) rect->SetAnchoredPosition(p);
    };
    // Placed at its starting point before it is activated, so it doesn't show for a frame where
    // the last run left it.
    move({0, -h});
    _currentStageObject->SetActive(true);
    // Object time: the banner stands still while the game is paused.
    for (float t = 0; t < 1;) {
        co_await Wait::NextFrame();
        t = std::min(1.0f, t + ObjectDelta());
        move({0, Lerp(-h, 0, t)});
    }
    co_await Wait::Seconds(TimeLine::Object, 1);
    for (float t = 0; t < 1;) {
        co_await Wait::NextFrame();
        t = std::min(1.0f, t + ObjectDelta());
        move({0, Lerp(0, h, t)});
    }
    _currentStageObject->SetActive(false);
}

void GameController::PlayStageRoutine() { StartRoutine(StageShowRoutine()); }

// Leaves touchTime alone, so the cycle goes on with the time that is left. The clock doesn't start
// here: the flag set below makes ShortWait start it after a short delay.
void GameController::PatternStart() {
    cycleScore = 0;
    isPatternPlay = true;
    _isWaitShortTime = true;
    cycleSuccessCount = 0;
    ShowTimeFillImage();
    OnOffPattern(true);
}

void GameController::ShowTimeFillImage() { SetFill(_timeImage, _maxTime > 0 ? touchTime / _maxTime : 0); }

// With counts 4, 6 and 8, cycle 1 gives 6 and cycle 5 gives the last one, 8; a negative cycle
// gives 0.
int GameController::GetPatternCount(int cycle) const {
    if (cycle < 0 || _patternCountList.empty()) return 0;
    // A versus game has no tenth-planet end: past the list its cycles keep the last, hardest count.
    const size_t last = _patternCountList.size() - 1;
    return _patternCountList[std::min(static_cast<size_t>(cycle), last)];
}

std::vector<int> GameController::CreatePattern(int count) {
    std::vector<int> pattern;
    // A negative count is raised to 0 first, because cast to size_t it would become a huge size.
    pattern.reserve(static_cast<size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) pattern.push_back(Random::Range(0, 2));
    return pattern;
}

// Sets only the two ends of the refill, and Update moves the time between them. With a maximum of
// 10, 6 left and 3 + 2 added, the target is 10 and not 11. The red bar is stopped because it uses
// _beforeTouchTime too.
void GameController::ShowSuccessTimeRecovery() {
    _beforeTouchTime = touchTime;
    _successValue = std::clamp(touchTime + breakAddTime + buffAddTime, 0.0f, _maxTime);
    SetFill(_timeGreenImage, _successValue / _maxTime);
    _isFail = false;
    _isSuccess = true;
}

void GameController::ResetTime() {
    _isFail = false;
    touchTime = _maxTime;
    ShowTimeFillImage();
    SetFill(_timeImageRed, 0);
    SetFill(_timeGreenImage, 0);
}

// One gold per success, rounded down to tens, then raised by the buff as a whole percentage: 47
// successes give 40, and a buff of 25 makes that 50. The multiplication comes before the integer
// division, so small percentages aren't lost early.
int GameController::ClearGold() const {
    const int g = (_patternSuccessCount / 10) * 10;
    bool found = false;
    const float value = BuffValue(_itemBuffData, BuffType::Gold, found);
    if (!found) return g;
    return g + g * static_cast<int>(std::trunc(value)) / 100;
}

// The sum is taken over the stage's whole list, not just the cycles played; an empty list gives 0
// instead of a division by zero.
float GameController::SuccessPerTotalPatternCount() const {
    const int total = std::accumulate(_patternCountList.begin(), _patternCountList.end(), 0);
    return total > 0 ? static_cast<float>(_patternSuccessCount) / static_cast<float>(total) : 0.0f;
}

bool GameController::IsTouchEnd() const { return _patternGauge && _patternGauge->IsTouchEnd(); }

// Returns only the extra points, cut toward zero, for the caller to add: a score of 1500 with a
// buff of 10 gives 150.
int GameController::BuffedBonus(int score) const {
    bool found = false;
    const float value = BuffValue(_itemBuffData, BuffType::Point, found);
    if (!found) return 0;
    return static_cast<int>(std::trunc(static_cast<double>(value) * score / 100.0));
}

void GameController::RefreshGauge() { ShowTimeFillImage(); }

// Adds up frame time until the wait is reached, and starts the clock on the call after that. Once
// the flag is cleared, further calls do nothing until the next PatternStart.
void GameController::ShortWait(float dt) {
    if (!_isWaitShortTime) return;
    if (_shortWaitDt < _shortWaitTime) {
        _shortWaitDt += dt;
        return;
    }
    _shortWaitDt = 0;
    _isWaitShortTime = false;
    _isTimeFlow = true;
}

void GameController::Update() {
    const float dt = ObjectDelta();
    if (isPatternPlay) {
        if (_isTimeFlow) {
            touchTime -= dt;
            ShowTimeFillImage();
            if (touchTime <= 0) {
                isPatternPlay = false;
                _isTimeFlow = false;
                // The lost cycle's score gets its buff and is shown, but is not added to
                // totalScore here.
                cycleScore += BuffedBonus(cycleScore);
                if (_gameShowController) {
                    _gameShowController->SetScore(cycleScore);
                    _gameShowController->PlayGameShow(false, false);
                }
                OnOffPattern(false);
            }
            // Once this turns true, the block at the end of Update stops the clock, so this line
            // no longer runs and the flag holds until that block clears it.
            _isPatternEnd = IsTouchEnd();
            if (isPatternPlay) ShortWait(dt);
        } else {
            ShortWait(dt);
        }
    }

    // The red bar shrinks from the time before the wrong press, fast at first.
    if (_isFail) {
        // The speed grows with the gap: at a maximum of 10, a gap of 5 shrinks by 12.5 per second
        // and a gap of 1 by 10.5. The base of 10 makes sure that the bar catches up.
        _beforeTouchTime -= dt * ((_beforeTouchTime - touchTime) / _maxTime * 5 + 10);
        SetFill(_timeImageRed, _beforeTouchTime / _maxTime);
        if (_beforeTouchTime - touchTime < 0.02f) {
            _isFail = false;
            _beforeTouchTime = 0;
            SetFill(_timeImageRed, 0);
        }
    }

    // A won cycle refills the gauge over one second.
    if (_isSuccess) {
        _successDt = Clamp01(_successDt + dt);
        // Interpolates from the stored start and not from the current time, so the refill is even
        // and takes the same second whatever its size.
        touchTime = Lerp(_beforeTouchTime, _successValue, _successDt);
        RefreshGauge();
        if (_successDt >= 1) {
            _isSuccess = false;
            _successDt = 0;
            touchTime = _successValue;
            _beforeTouchTime = 0;
            RefreshGauge();
            SetFill(_timeGreenImage, 0);
        }
    }

    // Every block pressed: the gauge stands while the last block falls, then the cycle is won.
    if (_isPatternEnd) {
        _isTimeFlow = false;
        _completeDt -= dt;
        if (_completeDt <= 0) {
            // Penalties can take the time below 0, and a negative share would make the last
            // planet's time bonus reduce the total.
            touchTime = std::clamp(touchTime, 0.0f, _maxTime);
            OnOffPattern(false);
            // Set again for the next cycle, which needs its own half second.
            _completeDt = 0.5f;
            _isPatternEnd = false;
            const int cycle = _gameShowController ? _gameShowController->currentCycle : 0;
            // Cycles count from 0. Perfect means that the correct presses of this cycle equal the
            // count the stage lists for it.
            const bool perfect = cycleSuccessCount == GetPatternCount(cycle);
            if (perfect) {
                DataController::Instance()->RecordPlayerData(RecordDataType::MaxCombo, 1, false);
                QuestController::Instance()->RecordDailyQuestData(DailyRecordType::PerpectCombo, 1, false);
            }
            cycleScore += BuffedBonus(cycleScore);
            totalScore += cycleScore;
            // On the last planet the share of time left is paid as a bonus on the whole total,
            // this cycle included: 8000 points with half the gauge left become 12000. The cycle
            // score must therefore be added first.
            if (cycle + 1 == GameShowController::MaxPlanetCount()) {
                totalScore += static_cast<int>(std::trunc(touchTime / _maxTime * static_cast<float>(totalScore)));
            }
            if (_gameShowController) {
                _gameShowController->SetScore(cycleScore);
                _gameShowController->PlayGameShow(true, perfect);
            }
        }
    }
}

void GameController::GetInput(int value) {
    // Presses are also refused during the half second after the last block, while isPatternPlay is
    // still true.
    if (!isPatternPlay || _isPatternEnd || !_patternGauge) return;
    const bool correct = _patternGauge->GetInput(value);
    DataController* data = DataController::Instance();
    if (correct) {
        if (data->Vibration()) Vibrator::Current().Vibrate({10, 11, 50, 11}, -1);
        if (SoundController* sound = SoundController::Instance(); sound && _successSound)
            sound->PlayObjectSFXSound(_successSound);
        ++cycleSuccessCount;
        ++_patternSuccessCount;
        if (_comboCounter) _comboCounter->AddCount();
        cycleScore += 100;
        QuestController::Instance()->RecordDailyQuestData(DailyRecordType::PatternSuccess, 1, false);
    } else {
        if (_comboCounter) _comboCounter->FailCombo();
        if (_warringAnimator) _warringAnimator->SetTrigger("warring");
        if (_failWarningAnimator) _failWarningAnimator->Play("Warning", 0, 0);
        if (data->Vibration()) Vibrator::Current().Vibrate(100);
        // Must be taken before the penalty. On a second wrong press while the red bar is still
        // shrinking, the higher mark is kept, so the bar goes on from where it is.
        if (_beforeTouchTime < touchTime) _beforeTouchTime = touchTime;
        _isFail = true;
        QuestController::Instance()->RecordDailyQuestData(DailyRecordType::PatternFail, 1, false);
        // The buff softens the penalty: 2 seconds with a buff of 0.5 cost 1.5. The time may drop
        // below 0 here; Update ends the cycle when it next drains the clock.
        touchTime -= (failPenaltyTime - buffPenaltyTime);
        SetFill(_timeImageRed, touchTime / _maxTime);
        if (SoundController* sound = SoundController::Instance(); sound && _failSound)
            sound->PlayObjectSFXSound(_failSound);
    }
    OnPatternPressedListener.Invoke(correct, value);
}

// The button and light change even when GetInput ignores the press. Light picture 0 is the one for
// no press, so button 0 uses picture 1 and button 1 picture 2.
void GameController::ReceivePatternButtonDown(int value) {
    GetInput(value);
    ChangeButtonSprite(value, 1);
    ChangeLight(value + 1);
}

void GameController::ReceivePatternButtonUp(int value) {
    ChangeButtonSprite(value, 0);
    ChangeLight(0);
}

void GameController::ChangeButtonSprite(int target, int upDown) {
    if (target < 0 || static_cast<size_t>(target) >= _touchImageArray.size()) return;
    // Target 0 takes the red pictures and any other the blue; in both arrays index 0 is released
    // and 1 is pressed.
    const auto& sprites = target != 0 ? _blueButtonSpriteArray : _redButtonSpriteArray;
    if (upDown < 0 || static_cast<size_t>(upDown) >= sprites.size()) return;
    if (Image* img = _touchImageArray[static_cast<size_t>(target)]) img->sprite = sprites[static_cast<size_t>(upDown)];
}

void GameController::ChangeLight(int value) {
    // An index without a picture leaves the lights as they are.
    if (value < 0 || static_cast<size_t>(value) >= _buttonLightSpriteArray.size()) return;
    for (Image* img : _buttonLightImageArray)
        if (img) img->sprite = _buttonLightSpriteArray[static_cast<size_t>(value)];
}

void GameController::PlayParticle(bool isRed) {
    Particle* burst = Particle::Idle(_particleList, _patternParticle, _particleParent);
    if (!burst) return;
    burst->transform().localEulerAngles = {23, -180, 90};
    burst->SetStartColor(isRed ? _redColor : _blueColor);
    burst->Play();
}

// Replaces the earlier buffs instead of adding to them. A missing time buff becomes 0, so the sums
// that use it need no special case.
void GameController::SetItemBuffData(const ItemBuffArgs::BuffMap& buffs) {
    _itemBuffData = buffs;
    bool found = false;
    buffAddTime = BuffValue(_itemBuffData, BuffType::Timeup, found);
    buffPenaltyTime = BuffValue(_itemBuffData, BuffType::Timedown, found);
}

void GameController::OnTouchPauseButton(bool isMulty) {
    // With isMulty set, the object pause is switched off rather than on, so the round keeps
    // running behind the pause view.
    if (_speedController) _speedController->SetObjectPause(!isMulty);
    // Halves the current volume, for example 0.8 to 0.4, so whoever resumes the game has to set it
    // back.
    if (SoundController* sound = SoundController::Instance()) sound->SetBGMVolume(sound->BGMVolume() * 0.5f);
}

}  // namespace ob

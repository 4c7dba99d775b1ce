// Counts a streak of successes and tells its listeners about each step of the streak, a new
// best streak, and the streak's end. Owned by the timed round, which turns the count-added event
// into the combo bonus and the events into the on-screen combo number.
#pragma once

#include "platform/core/Event.h"

namespace ob {

enum class CountState { PLAY = 0, PAUSE = 1, STOP = 2 };

class ComboCounter {
public:
    using OnNewRecordAcheiveDelegate = Event<int>;
    using OnCountAddedDelegate = Event<int>;
    using OnComboResetDelegate = Event<int, float>;
    using OnComboFailDelegate = Event<int, float>;

    explicit ComboCounter(bool isLateStart = true);
    ComboCounter(float limitTime, int limitCombo, bool isLateStart = true);

    OnNewRecordAcheiveDelegate OnNewRecordAcheiveListener;
    OnCountAddedDelegate OnCountAddedListener;
    OnComboResetDelegate OnComboResetListener;
    OnComboFailDelegate OnComboFailListener;

    int MaxCombo() const { return _maxCombo; }
    int LimitCombo() const { return _limitCombo; }
    void SetLimitCombo(int limit) { _limitCombo = limit; }
    float LimitTime() const { return _limitTime; }
    void SetLimitTime(float limit) { _limitTime = limit; }
    bool IsLateStart() const { return _isLateStart; }
    void SetIsLateStart(bool v) { _isLateStart = v; }
    CountState CounterState() const { return _state; }
    int CurrentCombo() const { return _isLateStart ? _combo - 1 : _combo; }
    bool IsCounting() const { return _state == CountState::PLAY; }

    void Initialize();
    bool StartCount();
    void Pause() { _state = CountState::PAUSE; }
    void UnPause() { _state = CountState::PLAY; }
    void Stop() { _state = CountState::STOP; }

    void AddCount();
    void FailCombo();
    void ResetCurrentCount();
    void ResetAllCount();
    void ResetTime() { _flowTime = 0; }
    void ResetAllTime() { _flowTime = _totalFlowTime = 0; }

private:
    int _combo = 0;
    int _maxCombo = 0;
    int _limitCombo = -1;
    bool _isLateStart = true;
    float _flowTime = 0;
    float _totalFlowTime = 0;
    float _limitTime = -1;
    CountState _state = CountState::STOP;
};

}  // namespace ob

/*
 * A streak grows through AddCount and ends through FailCombo or ResetCurrentCount, and nothing is
 * counted until StartCount has set the state to PLAY. With a late start the reported combo is one
 * less than the stored one, so it is -1 before the first success.
 */
#include "solo/ComboCounter.h"

namespace ob {

ComboCounter::ComboCounter(bool isLateStart) : _isLateStart(isLateStart) {}

ComboCounter::ComboCounter(float limitTime, int limitCombo, bool isLateStart)
    : _limitCombo(limitCombo), _isLateStart(isLateStart), _limitTime(limitTime) {}

void ComboCounter::Initialize() {
    _combo = 0;
    _maxCombo = 0;
    _limitCombo = -1;
    _flowTime = _totalFlowTime = 0;
    _limitTime = -1;
    _state = CountState::STOP;
}

bool ComboCounter::StartCount() {
    if (IsCounting()) return false;
    _combo = 0;
    _maxCombo = 0;
    _flowTime = _totalFlowTime = 0;
    _state = CountState::PLAY;
    return true;
}

void ComboCounter::AddCount() {
    if (!IsCounting()) return;
    if (_limitCombo == -1) {
        ++_combo;
        OnCountAddedListener.Invoke(CurrentCombo());
    } else {
        // With a limit of 3 and a late start, n runs 0, 1, 2; the next success gives 3 and is
        // ignored.
        const int n = _combo + 1 - (_isLateStart ? 1 : 0);
        if (n < _limitCombo) {
            ++_combo;
            OnCountAddedListener.Invoke(n);
        }
    }
    if (_maxCombo < CurrentCombo()) {
        _maxCombo = CurrentCombo();
        OnNewRecordAcheiveListener.Invoke(_maxCombo);
    }
}

void ComboCounter::FailCombo() {
    // Listeners get the fail event first, then the reset event with a time of 0.
    OnComboFailListener.Invoke(CurrentCombo(), _flowTime);
    _flowTime = 0;
    ResetCurrentCount();
}

void ComboCounter::ResetCurrentCount() {
    OnComboResetListener.Invoke(CurrentCombo(), _flowTime);
    _combo = 0;
}

void ComboCounter::ResetAllCount() {
    _combo = 0;
    _maxCombo = 0;
}

}  // namespace ob

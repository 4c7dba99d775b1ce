/*
 * Steps through a copied off/on pattern as the caller's clock moves. Start sets the position and
 * validates the loop index; each Advance then catches up on every step due by `nowMs`.
 */
#include "platform/input/VibrationPattern.h"

namespace ob {

void VibrationPattern::Start(const std::vector<int>& pattern, int repeat, uint64_t nowMs) {
    _pattern = pattern;
    _repeat = repeat >= 0 && repeat < static_cast<int>(pattern.size()) ? repeat : -1;
    _step = 0;
    _stepStarts = nowMs;
    _playing = !_pattern.empty();
    // A looping pattern that never takes time would never let the clock pass it.
    if (_playing && _repeat >= 0) {
        bool anyTime = false;
        for (size_t i = static_cast<size_t>(_repeat); i < _pattern.size(); ++i) anyTime = anyTime || _pattern[i] > 0;
        if (!anyTime) _repeat = -1;
    }
}

void VibrationPattern::Advance(uint64_t nowMs, std::vector<int>& out) {
    out.clear();
    while (_playing && nowMs >= _stepStarts) {
        if (_step >= _pattern.size()) {
            if (_repeat < 0) {
                _playing = false;
                return;
            }
            _step = static_cast<size_t>(_repeat);
        }
        const int ms = _pattern[_step] > 0 ? _pattern[_step] : 0;
        if (_step % 2 == 1 && ms > 0) out.push_back(ms);
        // Added to the planned start, not to `nowMs`, so late calls cause no drift. With {100,
        // 200} looping from 0 and started at 0, Advance(350) reports 200, wraps at 300 and next
        // acts at 400.
        _stepStarts += static_cast<uint64_t>(ms);
        ++_step;
    }
}

}  // namespace ob

/*
 * Drives one tween from elapsed time to eased progress. Advance() adds the step, waits out the
 * delay, calls Begin() once and hands the active time to ApplyAt(), which picks the loop and calls
 * Apply(). Finishing, killing and losing the target all go through End(), which runs the callbacks
 * at most once.
 */
#include "platform/anim/Tween.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace ob {

Tween::Tween(GameObject* target, float duration)
    : _target(target), _hadTarget(target != nullptr), _duration(duration < 0 ? 0 : duration) {}

Tween& Tween::SetEase(Ease ease) {
    _ease = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    _delay = seconds < 0 ? 0 : seconds;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    _loops = loops == 0 ? 1 : loops;
    _loopType = type;
    return *this;
}

Tween& Tween::SetTimeLine(TimeLine line) {
    _line = line;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    _onComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
    _onUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
    _onKill = std::move(fn);
    return *this;
}

void Tween::ApplyAt(float activeTime) {
    int loop = 0;
    float local = activeTime;
    if (_duration > 0) {
        // With duration 2 and 3 loops, active time 5 is loop 2 at progress 0.5. Time 6 would be
        // loop 3, so it is held at the end of loop 2.
        loop = static_cast<int>(std::floor(activeTime / _duration));
        if (_loops > 0 && loop >= _loops) {
            loop = _loops - 1;
            local = _duration;
        } else {
            local = activeTime - static_cast<float>(loop) * _duration;
        }
    }
    float p = _duration > 0 ? local / _duration : 1;
    // Odd loops run backwards, so a yoyo of 2 loops ends at its start value.
    if (_loopType == LoopType::Yoyo && (loop % 2) == 1) p = 1 - p;
    Apply(EaseValue(_ease, p), _loopType == LoopType::Incremental ? loop : 0);
}

bool Tween::Advance(float deltaSeconds) {
    if (_killed) return false;
    if ((_hadTarget && !_target) || !Alive()) {
        End(false);
        return false;
    }
    if (_paused) return true;
    _elapsed += deltaSeconds;
    if (_elapsed < _delay) return true;
    if (!_begun) {
        _begun = true;
        Begin();
    }
    // Time beyond the delay counts: delay 1 and elapsed 1.2 start at 0.2.
    const float active = _elapsed - _delay;
    const bool finished = _loops > 0 && active >= _duration * static_cast<float>(_loops);
    ApplyAt(finished ? _duration * static_cast<float>(_loops) : active);
    if (_onUpdate) _onUpdate();
    // The update callback may have killed the tween, and End() must not run twice.
    if (finished && !_killed) End(true);
    return !_killed;
}

void Tween::Kill(bool complete) {
    if (_killed) return;
    if (complete && !((_hadTarget && !_target) || !Alive())) {
        // A tween completed during its delay still needs its start value read before the end is
        // applied.
        if (!_begun) {
            _begun = true;
            Begin();
        }
        // Infinite loops complete at the end of their current loop.
        const float active = _elapsed > _delay ? _elapsed - _delay : 0;
        float end = _duration * static_cast<float>(_loops);
        if (_loops < 0) end = _duration > 0 ? (std::floor(active / _duration) + 1) * _duration : 0;
        ApplyAt(end);
        End(true);
        return;
    }
    End(false);
}

void Tween::End(bool completed) {
    // Set before the callbacks, so a Kill() from inside one returns at once.
    _killed = true;
    // Moved out first: a callback may start new tweens or drop the last reference to this one.
    auto keepAlive = shared_from_this();
    auto onComplete = std::move(_onComplete);
    auto onKill = std::move(_onKill);
    _onUpdate = nullptr;
    if (completed && onComplete) onComplete();
    // Runs after completion as well as after a plain kill.
    if (onKill) onKill();
}

}  // namespace ob

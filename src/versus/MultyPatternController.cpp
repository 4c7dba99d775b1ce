/*
 * Replays the opponent's round from calls made by others: the gauge judges each press, and this
 * class turns the answer into bursts or lost time. Update drains touchTime into the bar while
 * isPlaying is set.
 */
#include "versus/MultyPatternController.h"

#include <algorithm>

#include "frame/TimeController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "solo/Particle.h"
#include "versus/MultyPatternGauge.h"

namespace ob {

bool MultyPatternController::IsTouchEnd() const { return _patternGauge && _patternGauge->IsTouchEnd(); }

void MultyPatternController::GetInput(int value) {
    // GetNextPattern indexes the list unchecked, so an empty or finished pattern must be turned
    // away first.
    if (!_patternGauge || _patternGauge->patternList().empty() || _patternGauge->IsTouchEnd()) return;
    // Read before the press is passed on, because the gauge then moves to the next entry.
    const int expected = _patternGauge->GetNextPattern();
    if (_patternGauge->GetInput(value)) {
        SuccessPattern(expected);
        touchTime = std::clamp(touchTime, 0.0f, _maxTime);
        PlayParticle(expected == 0);
    } else {
        // May fall below zero, as in 0.1 - 0.2 = -0.1; the bar then shows empty, and the next
        // correct press lifts the time back to 0.
        touchTime -= kWrongPressPenalty;
    }
}

void MultyPatternController::SetTime(float time) {
    touchTime = time;
    isTimeFlow = true;
}

void MultyPatternController::SetPattern(const std::vector<int>& list) {
    if (_patternGauge) _patternGauge->SetPattern(list);
}

void MultyPatternController::OnOffPattern(bool isOn) {
    if (_patternGauge) _patternGauge->gameObject()->SetActive(isOn);
}

// The gauge's own burst of a correct press (the controller plays a second one).
void MultyPatternController::SuccessPattern(int patternNum) { PlayParticle(patternNum == 0); }

void MultyPatternController::PlayParticle(bool isRed) {
    Particle* burst = Particle::Idle(_particleList, _patternParticle, _particleParent);
    if (!burst) return;
    burst->transform().localEulerAngles = {0, 90, 0};
    burst->SetStartColor(isRed ? _redColor : _blueColor);
    burst->Play();
}

void MultyPatternController::Update() {
    if (!isPlaying) return;
    if (isTimeFlow) touchTime -= TimeController::Instance()->ObjectDeltaTime();
    // The clamp also covers a received time above _maxTime, and a _maxTime of 0 gives an empty bar
    // instead of a division by zero.
    if (_timeImage) _timeImage->fillAmount = _maxTime > 0 ? std::clamp(touchTime / _maxTime, 0.0f, 1.0f) : 0;
}

}  // namespace ob

/*
 * Counts a number up from 0 to a score over a span of object time, with a coin sound when isOwn is
 * set. PlayGetPercentAnimation starts the count and Initialize ends it and hides the panel. Both
 * use _routine to stop a count still running.
 */
#include "solo/BreakScorePanel.h"

#include <cmath>
#include <string>

#include "frame/SoundController.h"
#include "frame/TimeController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace ob {

void BreakScorePanel::ShowNumber(int value) {
    if (_scoreText) _scoreText->SetText(std::to_string(value));
}

void BreakScorePanel::PlayGetPercentAnimation(int score, float animationTime) {
    ShowNumber(0);
    if (_routine != kNoRoutine) StopRoutine(_routine);
    _routine = StartRoutine(CountRoutine(score, animationTime));
}

void BreakScorePanel::Initialize() {
    if (_routine != kNoRoutine) StopRoutine(_routine);
    _routine = kNoRoutine;
    // A stopped routine does not reach its own sound cleanup, so the sound is ended here.
    if (_coinPlayer) {
        _coinPlayer->Stop();
        _coinPlayer = nullptr;
    }
    gameObject()->SetActive(false);
}

Routine BreakScorePanel::CountRoutine(int score, float animationTime) {
    _stringScore = 0;
    float elapsed = 0;
    SoundController* sound = SoundController::Instance();
    if (isOwn && sound && _coinSound) _coinPlayer = sound->PlayObjectSFXSound(_coinSound);
    while (elapsed < animationTime) {
        const float d = TimeController::Instance()->ObjectDeltaTime();
        elapsed += d;
        if (score > 0) {
            // Each step is rounded down, so the count lags: a score of 100 over 1 s at 0.016 s a
            // frame adds 1, not 1.6, and reaches about 63.
            _stringScore += static_cast<int>(std::floor(static_cast<float>(score) * d / animationTime));
            ShowNumber(_stringScore);
        }
        if (elapsed >= animationTime) break;
        co_await Wait::NextFrame();
    }
    if (isOwn && _coinPlayer) {
        _coinPlayer->Stop();
        _coinPlayer = nullptr;
    }
    if (score > 0) {
        // Makes up what the rounding lost, so the last number shown is the exact score.
        _stringScore = score;
        ShowNumber(score);
    }
    _routine = kNoRoutine;
}

}  // namespace ob

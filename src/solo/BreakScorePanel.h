// Counts the final score up from zero with a coin sound while the last planet splits (or, in the
// versus view, silently when the opponent's game ends).
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace ob {

class AudioSource;
class Text;

class BreakScorePanel : public Component {
public:
    Text* _scoreText = nullptr;
    AudioClipPtr _coinSound;
    bool isOwn = true;

    void PlayGetPercentAnimation(int score, float animationTime);
    void Initialize();
    int shownScore() const { return _stringScore; }

private:
    Routine CountRoutine(int score, float animationTime);
    void ShowNumber(int value);

    RoutineId _routine = kNoRoutine;
    AudioSource* _coinPlayer = nullptr;
    int _stringScore = 0;
};

}  // namespace ob

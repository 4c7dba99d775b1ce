// The opponent's round in the versus view: its timer bar, its pattern (MultyPatternGauge) and the
// bursts of his correct presses. PATTERNSEND starts a pattern with the time the opponent had
// left; every PATTERN press is replayed here; a wrong press takes 0.2 s off the timer. The timer
// running out does nothing of its own: the opponent's SCORE ends the round.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ob {

class GameObject;
class GameScene;
class Image;
class MultyController;
class MultyPatternGauge;
class Particle;

class MultyPatternController : public Component {
public:
    static constexpr float kWrongPressPenalty = 0.2f;

    bool isPlaying = false;
    Ref<MultyController> _multyController;
    Ref<GameScene> _gameScene;
    Ref<MultyPatternGauge> _patternGauge;
    bool isTimeFlow = false;
    float touchTime = 5;
    float _maxTime = 5;
    Ref<Image> _timeImage;
    Ref<GameObject> _patternParticle;
    Ref<GameObject> _particleParent;
    std::vector<Particle*> _particleList;
    Color _redColor = Color(0.90588236f, 0.28235295f, 0.17254902f, 1);
    Color _blueColor = Color(0.09411765f, 0.69411767f, 0.84313726f, 1);

    bool IsTouchEnd() const;

    void GetInput(int value);
    void SetTime(float time);
    void SetPattern(const std::vector<int>& list);
    void OnOffPattern(bool isOn);
    void PlayParticle(bool isRed);
    void SuccessPattern(int patternNum);

protected:
    void Update() override;
};

}  // namespace ob

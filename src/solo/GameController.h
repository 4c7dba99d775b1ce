// The timed pattern round. One time gauge drains over the whole game while the player presses
// the two pattern buttons; a wrong press costs time, a won cycle restores time, decoration buffs
// change time, score and gold. Each cycle's outcome goes to the attack-and-break cycle through
// GameShowController.PlayGameShow(isSuccess, isPerpect). Times are seconds of object time.
#pragma once

#include <memory>
#include <vector>

#include "data/ItemBuffArgs.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/render/Sprite.h"
#include "solo/ComboCounter.h"

namespace ob {

class Animator;
class ComboNumCreater;
class GameObject;
class GameShowController;
class Image;
class Particle;
class PatternGauge;
class SpeedController;
class Text;

class GameController : public Component {
public:
    static constexpr float startTime = 15;
    static constexpr float breakAddTime = 6;
    static constexpr float failPenaltyTime = 1.5f;

    float buffAddTime = 0;
    float buffPenaltyTime = 0;
    int cycleScore = 0;
    int totalScore = 0;
    bool isPatternPlay = false;
    int cycleSuccessCount = 0;
    float touchTime = 0;

    // Scene wiring.
    GameShowController* _gameShowController = nullptr;
    SpeedController* _speedController = nullptr;
    Animator* _uiAnimator = nullptr;
    Image* _timeImage = nullptr;
    Image* _timeImageRed = nullptr;
    Image* _timeGreenImage = nullptr;
    GameObject* _currentStageObject = nullptr;
    Text* _currentStageText = nullptr;
    PatternGauge* _patternGauge = nullptr;
    Animator* _warringAnimator = nullptr;
    std::vector<Image*> _buttonLightImageArray;
    std::vector<SpritePtr> _buttonLightSpriteArray;  // 0 idle, 1 red pressed, 2 blue pressed
    ComboNumCreater* _comboNumCreater = nullptr;
    std::vector<Image*> _touchImageArray;                                  // 0 red, 1 blue
    std::vector<SpritePtr> _redButtonSpriteArray, _blueButtonSpriteArray;  // 0 released, 1 pressed
    Animator* _failWarningAnimator = nullptr;
    GameObject* _patternParticle = nullptr;  // template of the burst
    GameObject* _particleParent = nullptr;
    Color _redColor = Color::FromBytes(231, 72, 44);
    Color _blueColor = Color::FromBytes(24, 177, 215);
    AudioClipPtr _successSound, _failSound;
    // A press of a versus game goes to the opponent: (correct, value). The network layer listens.
    Event<bool, int> OnPatternPressedListener;

    int PatternSuccessCount() const { return _patternSuccessCount; }

    void InitGameCtrler();
    void ResetCurrentCount();
    void OnOffPattern(bool isOn);
    Routine StageShowRoutine();
    void PlayStageRoutine();

    void PatternStart();
    void ShowTimeFillImage();
    int GetPatternCount(int cycle) const;
    std::vector<int> CreatePattern(int count);
    void ShowSuccessTimeRecovery();
    void ResetTime();
    int ClearGold() const;
    float SuccessPerTotalPatternCount() const;
    bool IsTouchEnd() const;

    void ReceivePatternButtonDown(int value);
    void ReceivePatternButtonUp(int value);
    void ChangeButtonSprite(int target, int upDown);
    void ChangeLight(int value);
    void PlayParticle(bool isRed);
    void OnTouchPauseButton(bool isMulty);

    // Read by the cycle and by tests.
    float maxTime() const { return _maxTime; }
    bool isTimeFlow() const { return _isTimeFlow; }
    bool isWaitShortTime() const { return _isWaitShortTime; }
    void SetWaitShortTime(bool v) { _isWaitShortTime = v; }
    const std::vector<int32_t>& patternCountList() const { return _patternCountList; }
    const ItemBuffArgs::BuffMap& itemBuffData() const { return _itemBuffData; }
    ComboCounter* comboCounter() { return _comboCounter.get(); }
    const std::vector<Particle*>& particles() const { return _particleList; }
    // Decoration buffs are read from the placed items at every game start; scene tools and tests
    // may set them directly after that.
    void SetItemBuffData(const ItemBuffArgs::BuffMap& buffs);

protected:
    void Start() override;
    void Update() override;

private:
    void GetInput(int value);
    void ShortWait(float dt);
    int BuffedBonus(int score) const;
    void RefreshGauge();

    ItemBuffArgs::BuffMap _itemBuffData;
    bool _isTimeFlow = false;
    float _maxTime = startTime;
    float _beforeTouchTime = 0;
    bool _isFail = false;
    bool _isSuccess = false;
    float _successValue = 0;
    float _successDt = 0;
    float _completeDt = 0.5f;
    bool _isWaitShortTime = false;
    float _shortWaitTime = 0.5f;
    float _shortWaitDt = 0.4f;  // the first wait after the scene loads lasts 0.1 s
    bool _isPatternEnd = false;
    int _patternSuccessCount = 0;
    std::vector<int32_t> _patternCountList;
    std::vector<Particle*> _particleList;
    std::unique_ptr<ComboCounter> _comboCounter;
};

}  // namespace ob

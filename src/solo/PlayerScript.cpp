/*
 * Moves the player character through the opening flight and plays its animations, effects and
 * sounds. ReadyForGame starts the flight, and Update then steps it through Wait, Up and Down to
 * None, one second each, using _dt as the clock of the current phase. TurnDownward starts the
 * background and tells the listeners at the top of the flight. PlayAction does nearly the same
 * without the flight and reports its end from a coroutine. Time comes from TimeController's object
 * delta, so these phases follow that clock.
 */
#include "solo/PlayerScript.h"

#include "frame/TimeController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace ob {

namespace {

float ObjectDelta() { return TimeController::Instance()->ObjectDeltaTime(); }

}  // namespace

// Written out member by member, so a new field that copies should share has to be added here by
// hand; otherwise the copy starts with its default. The listeners and _isFirstEnd are not in the
// list.
PlayerScript::PlayerScript(const PlayerScript& o)
    : Copyable<PlayerScript>(o),
      AnimationEventReceiver(o),
      isOwn(o.isOwn),
      playerRenderer(o.playerRenderer),
      changeCharRenderer(o.changeCharRenderer),
      _animState(o._animState),
      _parts(o._parts),
      _dt(o._dt),
      _startPosition(o._startPosition),
      _endPosition(o._endPosition) {}

void PlayerScript::Start() {
    if (!isOwn) return;
    // While the flag is unset, the skip button is turned on and the flag is set. Once it is set,
    // the player goes straight to the home pose with the button off.
    if (_isFirstEnd) {
        InitPlayerToHome();
        OnOffSkipButtonListener.Invoke(false);
    } else {
        OnOffSkipButtonListener.Invoke(true);
        _isFirstEnd = true;
    }
}

void PlayerScript::Update() {
    switch (_animState) {
        case ScrAnimState::Wait:
            _dt += ObjectDelta();
            if (_dt >= 1) {
                // The take-off point is kept because the Down phase returns to it.
                _startPosition = transform().localPosition;
                // Two thirds of the screen height at 100 pixels per unit: a height of 1920 gives
                // 19.2 units and a target of 12.8.
                _endPosition = Vec3(0, static_cast<float>(Engine::Get().app().screenHeight) / 100.0f * 0.6666667f, 0);
                Trigger("flyup");
                _animState = ScrAnimState::Up;
                _dt = 0;
            }
            break;
        case ScrAnimState::Up:
            _dt += ObjectDelta();
            // The last frame usually overshoots one second, so the end point is set outright and
            // the player stops exactly there.
            transform().localPosition = _dt < 1 ? Lerp(_startPosition, _endPosition, _dt) : _endPosition;
            if (_dt >= 1) {
                _animState = ScrAnimState::Down;
                TurnDownward();
                _dt = 0;
            }
            break;
        case ScrAnimState::Down:
            _dt += ObjectDelta();
            // The same path with the ends swapped. From 12.8 down to 1.6, a _dt of 0.25 gives a
            // height of 10.
            transform().localPosition = _dt < 1 ? Lerp(_endPosition, _startPosition, _dt) : _startPosition;
            if (_dt >= 1) {
                // State and clock are settled before the listeners run, so one that calls
                // ReadyForGame starts a new flight that is not overwritten here.
                _animState = ScrAnimState::None;
                _dt = 0;
                OnFlyInEndListener.Invoke();
            }
            break;
        case ScrAnimState::None: break;
    }
}

void PlayerScript::TurnDownward() {
    BackgroundController* bg = _parts.backgroundController;
    PlayIdleCharacterEffect();
    if (bg) bg->SetMoveSpeed();
    PlayFlyDownAnimation();
    if (bg) bg->StartBackgroundMove();
    OnFlyDownStartListener.Invoke();
    if (bg) bg->SetMoveSpeed();
}

void PlayerScript::PlayAction() {
    BackgroundController* bg = _parts.backgroundController;
    PlayIdleCharacterEffect();
    if (bg) bg->SetMoveSpeed();
    // The own player gets no fly-down animation from this method; the other player does.
    if (!isOwn) PlayFlyDownAnimation();
    if (bg) bg->StartBackgroundMove();
    OnFlyDownStartListener.Invoke();
    if (bg) bg->SetMoveSpeed();
    StartRoutine(ActionRoutine());
}

Routine PlayerScript::ActionRoutine() {
    float waited = 0;
    // Adds up object time, not frames, so the wait stretches when that clock slows and does not
    // end while it stands still.
    while (waited < 1) {
        co_await Wait::NextFrame();
        waited += ObjectDelta();
    }
    // Also stops a flight that Update may still be stepping. It comes before the event, so a state
    // set by a listener stays.
    _animState = ScrAnimState::None;
    OnActionEndListener.Invoke();
}

void PlayerScript::InitPlayerToHome() {
    transform().localPosition = Vec3(0, -0.3f, 0);
    PlayFloatingAnimation();
    PlayIdleCharacterEffect();
    _animState = ScrAnimState::None;
}

void PlayerScript::ReadyForGame() {
    // This height is both the take-off and the landing point of the flight, as Wait reads the
    // position when it ends.
    transform().localPosition = Vec3(0, 1.6f, 0);
    _animState = ScrAnimState::Wait;
    _dt = 0;
    Trigger("stayfloating");
}

void PlayerScript::SetAnimationSpeed(float speed) {
    if (_parts.characterAnimator) _parts.characterAnimator->speed = speed;
}

// 0 can mean a halted animator or none at all.
float PlayerScript::AnimationSpeed() const { return _parts.characterAnimator ? _parts.characterAnimator->speed : 0.0f; }

void PlayerScript::ChangeAnimatorController(RuntimeAnimatorControllerPtr rac) {
    if (_parts.characterAnimator) _parts.characterAnimator->SetRuntimeAnimatorController(std::move(rac));
}

void PlayerScript::PlayBody(const std::string& state) {
    if (_parts.characterAnimator) _parts.characterAnimator->Play(state, 0, 0);
}

void PlayerScript::Trigger(const std::string& name) {
    if (_parts.characterAnimator) _parts.characterAnimator->SetTrigger(name);
}

void PlayerScript::PlayFastCharacterEffect(bool isSuccess) {
    // A failed strike leaves the running effect as it is and makes no spin sound.
    if (!isSuccess) return;
    if (_parts.effectAnimator) _parts.effectAnimator->Play("Fast", 0, 0);
    PlaySpinSound();
}

void PlayerScript::PlayIdleCharacterEffect() {
    if (_parts.effectAnimator) _parts.effectAnimator->Play("Idle", 0, 0);
}

// Expects game sizes (600, 1200, 2700), not picture sizes: a picture size of 600 would give scale
// 1 where its game size of 1200 gives 2. For other values the previous scale stays.
void PlayerScript::SetAttackEffectScale(int pixelSize) {
    float scale = 0;
    switch (pixelSize) {
        case 600: scale = 1; break;
        case 1200: scale = 2; break;
        case 2700: scale = 3; break;
        default: return;
    }
    if (_parts.crashAttackEffect) _parts.crashAttackEffect->transform().localScale = Vec3(scale, scale, scale);
}

void PlayerScript::PlayAttackEffect() {
    if (_parts.crashAttackEffect) _parts.crashAttackEffect->PlayCrashEffect();
}

void PlayerScript::PlayOwnSound(const AudioClipPtr& clip) {
    // Sounds come from the own player only, so two players on screen do not both play them.
    if (!isOwn || !_parts.soundPlayer) return;
    _parts.soundPlayer->clip = clip;
    _parts.soundPlayer->Play();
}

// Lets animation clips time the two sounds by name; other names are reported as not handled.
bool PlayerScript::OnAnimationEvent(const std::string& function, const AnimationEvent&) {
    if (function == "PlaySpinSound") PlaySpinSound();
    else if (function == "PlayCrashSound") PlayCrashSound();
    else return false;
    return true;
}

}  // namespace ob

// A character on screen: the player's own in the game scene, or the opponent's in the versus
// view. It owns the body and effect animators, the strike effect, two sounds and the fly-in
// that opens a game (wait, fly up out of view, come down; three seconds of object time). The
// cycle and the versus view start every other move through the operations below. Moments that
// other controllers act on are events, connected by the scene's wiring:
//   OnFlyDownStartListener  the fly-in turns downward (the camera zooms back to the character);
//   OnFlyInEndListener      the fly-in has ended (the first round may start);
//   OnActionEndListener     the versus fly-in (PlayAction) has ended;
//   OnOffSkipButtonListener the own character's first start offers the intro skip (true) or not.
#pragma once

#include <string>

#include "platform/anim/AnimationEventReceiver.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/SpriteRenderer.h"
#include "progression/HomeCharacter.h"
#include "solo/BackgroundController.h"
#include "solo/CrashEffectScript.h"

namespace ob {

enum class ScrAnimState { None = 0, Wait = 1, Up = 2, Down = 3 };

class PlayerScript : public Copyable<PlayerScript>, public AnimationEventReceiver, public HomeCharacter {
public:
    struct Parts {
        Ref<BackgroundController> backgroundController;
        Ref<Animator> characterAnimator;
        Ref<Animator> effectAnimator;
        Ref<CrashEffectScript> crashAttackEffect;
        AudioClipPtr crashSound;
        AudioClipPtr spinSound;
        Ref<AudioSource> soundPlayer;
    };

    bool isOwn = true;
    Ref<SpriteRenderer> playerRenderer;
    Ref<SpriteRenderer> changeCharRenderer;

    Event<> OnFlyDownStartListener;
    Event<> OnFlyInEndListener;
    Event<> OnActionEndListener;
    Event<bool> OnOffSkipButtonListener;

    PlayerScript() = default;
    // Copies get their own (empty) listener lists: the wiring belongs to the original.
    PlayerScript(const PlayerScript& o);

    void SetParts(const Parts& parts) { _parts = parts; }
    const Parts& parts() const { return _parts; }
    ScrAnimState animState() const { return _animState; }

    void InitPlayerToHome();
    void ReadyForGame();
    void PlayAction();
    void SetAnimationSpeed(float speed);
    float AnimationSpeed() const;
    void ChangeAnimatorController(RuntimeAnimatorControllerPtr rac) override;
    void PlayFlyDownAnimation() { PlayBody("FlyDown"); }
    void PlayFlyAnimation() { Trigger("flydown"); }
    void PlayCharacterAttackAnimation() { Trigger("attack"); }
    void PlayStayFloatingAnimation() { Trigger("stayfloating"); }
    void PlayFloatingAnimation() override { PlayBody("ReadyFloating"); }
    void PlayCharacterTurnFrontAnimation() { Trigger("turnfront"); }
    void PlayCharacterTurnAnimation() { PlayBody("TurnFront"); }
    void ForcedPlaySuccessAnimation() { PlayBody("WaitAfterAttack"); }
    void ForcedPlayFailAnimation() { PlayBody("WaitAttackFail"); }
    void PlayFastCharacterEffect(bool isSuccess);
    void PlayIdleCharacterEffect();
    void SetAttackEffectScale(int pixelSize);
    void PlayAttackEffect();
    void PlaySpinSound() { PlayOwnSound(_parts.spinSound); }
    void PlayCrashSound() { PlayOwnSound(_parts.crashSound); }

    // Kept across scene loads: the intro skip is offered once per run.
    static bool IsFirstEnd() { return _isFirstEnd; }
    static void SetFirstEnd(bool value) { _isFirstEnd = value; }

    bool OnAnimationEvent(const std::string& function, const AnimationEvent& args) override;
    std::string TypeName() const override { return "PlayerScript"; }

protected:
    void Start() override;
    void Update() override;

private:
    void PlayBody(const std::string& state);
    void Trigger(const std::string& name);
    void PlayOwnSound(const AudioClipPtr& clip);
    void TurnDownward();
    Routine ActionRoutine();

    static inline bool _isFirstEnd = false;

    ScrAnimState _animState = ScrAnimState::None;
    Parts _parts;
    float _dt = 0;
    Vec3 _startPosition{};
    Vec3 _endPosition{};
};

}  // namespace ob

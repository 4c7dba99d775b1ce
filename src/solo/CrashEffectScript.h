// The strike effect drawn where the character hits a planet: PlayCrashEffect plays its
// "Crashed" animation from the start. The player character and the versus view call it.
#pragma once

#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"

namespace ob {

class CrashEffectScript : public Copyable<CrashEffectScript> {
public:
    void SetAnimator(Animator* animator) { _animator = animator; }
    Animator* animator() const { return _animator; }

    void PlayCrashEffect() {
        if (_animator) _animator->Play("Crashed", 0, 0);
    }

    std::string TypeName() const override { return "CrashEffectScript"; }

private:
    Ref<Animator> _animator;
};

}  // namespace ob

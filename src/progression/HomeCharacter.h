// The character standing on the home screen (the player's own, a solo game object): the
// character panels dress it in the chosen character's animations and set it floating again.
#pragma once

#include "platform/anim/Animator.h"

namespace ob {

class HomeCharacter {
public:
    virtual ~HomeCharacter() = default;
    virtual void ChangeAnimatorController(RuntimeAnimatorControllerPtr rac) = 0;
    virtual void PlayFloatingAnimation() = 0;
};

}  // namespace ob

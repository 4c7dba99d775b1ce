// The scene's two groups of animators, the game world's and the interface's, whose playback
// speed the pause and speed component sets together (0 pauses them).
#pragma once

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace ob {

class AnimatorController : public Copyable<AnimatorController> {
public:
    std::vector<Ref<Animator>> objectAnimatorList;
    std::vector<Ref<Animator>> uiAnimatorList;

    void SetObjectAnimatorSpeed(float speed);
    void SetUIAnimatorSpeed(float speed);

    std::string TypeName() const override { return "AnimatorController"; }
};

}  // namespace ob

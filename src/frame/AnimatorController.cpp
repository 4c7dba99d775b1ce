/*
 * Sets one speed on every animator in a list and skips entries whose reference gives no animator.
 */
#include "frame/AnimatorController.h"

namespace ob {

void AnimatorController::SetObjectAnimatorSpeed(float speed) {
    for (auto& a : objectAnimatorList)
        if (Animator* animator = a.get()) animator->speed = speed;
}

void AnimatorController::SetUIAnimatorSpeed(float speed) {
    for (auto& a : uiAnimatorList)
        if (Animator* animator = a.get()) animator->speed = speed;
}

}  // namespace ob

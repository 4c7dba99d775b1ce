// Carries pauses and speed changes of the object and interface time lines over to what does not
// read the time controller: the animators of the two groups, the pooled object sound effects,
// and the value animations (camera shakes) running on the camera object. One per game scene.
#pragma once

#include <string>

#include "frame/AnimatorController.h"
#include "frame/SoundController.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ob {

class SpeedController : public Copyable<SpeedController> {
public:
    Ref<GameObject> cameraObject;

    void SetAnimatorController(AnimatorController* c) { _animatorController = c; }
    void SetSoundController(SoundController* c) { _soundController = c; }
    AnimatorController* animatorController() const { return _animatorController.get(); }
    SoundController* soundController() const { return _soundController.get(); }

    void SetObjectPause(bool isPause);
    void SetUIPause(bool isPause);
    void SetObjectSpeed(float speed);
    void SetUISpeed(float speed);

    std::string TypeName() const override { return "SpeedController"; }

private:
    void SetTweenPause(bool isPause);
    void SetSoundPause(bool isPause);

    Ref<AnimatorController> _animatorController;
    Ref<SoundController> _soundController;
};

}  // namespace ob

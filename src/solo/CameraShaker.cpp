/*
 * Shaking only records the time and strength; Update then moves the rig on each frame and puts it
 * back at the end. The tween shakes run on their own, in object time.
 */
#include "solo/CameraShaker.h"

#include "frame/TimeController.h"
#include "platform/anim/Tweens.h"
#include "platform/core/Random.h"

namespace ob {

void CameraShaker::OnEnable() {
    if (camObject) _originPos = camObject->transform().localPosition;
}

// A new call replaces the time and strength of a running shake; they don't add up.
void CameraShaker::Shaking(float shakeTime, float shakeAmount) {
    _shakeTime = shakeTime;
    _shakeAmount = shakeAmount;
    _isCameraShake = true;
}

void CameraShaker::ShakeRotation(Vec3 shakeAmount, float shakeTime) {
    if (camObject) Tweens::ShakeRotation(camObject->transform(), shakeTime, shakeAmount).SetTimeLine(TimeLine::Object);
}

void CameraShaker::ShakePosition(Vec3 shakeAmount, float shakeTime) {
    if (camObject) Tweens::ShakePosition(camObject->transform(), shakeTime, shakeAmount).SetTimeLine(TimeLine::Object);
}

void CameraShaker::Update() {
    if (!_isCameraShake || !camObject) return;
    TimeController* time = TimeController::Instance();
    if (_shakeTime > 0) {
        if (!time->ObjectPause() && !time->GlobalPause())
            camObject->transform().localPosition = _originPos + Random::InsideUnitSphere() * _shakeAmount;
        _shakeTime -= time->ObjectDeltaTime();
        // The frame that uses up the time falls through, so the rig ends on its origin and not on
        // a random offset.
        if (_shakeTime > 0) return;
    }
    _shakeTime = 0;
    camObject->transform().localPosition = _originPos;
    _isCameraShake = false;
}

}  // namespace ob

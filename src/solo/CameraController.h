// The game camera's timed moves: zoom to fit a width in pixels, slide down for the strike and
// back, each a routine on this component that advances with object time (several may run at
// once; StopAllRoutines ends them), with the background picture following the camera; and the
// shakes of a strike through the CameraShaker. The game scene, the cycle and the versus view call it.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"
#include "solo/BackgroundController.h"
#include "solo/CameraShaker.h"

namespace ob {

class CameraController : public Copyable<CameraController> {
public:
    Ref<Camera> targetCamera;

    void SetBackgroundController(BackgroundController* c) { _backgroundController = c; }
    void SetCameraShaker(CameraShaker* s) { _cameraShaker = s; }
    void SetBackgroundOriginScale(Vec2 scale) { _backgroundOriginScale = scale; }
    Vec2 backgroundOriginScale() const { return _backgroundOriginScale; }
    CameraShaker* cameraShaker() const { return _cameraShaker.get(); }

    RoutineId StartCameraSizeAnimation(float width, float time, bool isBgSync);
    RoutineId StartCameraSizeReturnAnimation(float width, float time);
    RoutineId StartCameraPositionAnimation(float width, float time);
    RoutineId StartCameraPositionReturnAnimation(float time);
    void ShakeCameraForFail(float shakeTime = 1, float shakeAmount = 0.7f);
    void ShakeCameraForSuccess(Vec3 shakeAmountVector3, float shakeAmountFloat = 0.7f, float shakeTime = 1);

    std::string TypeName() const override { return "CameraController"; }

private:
    Routine SizeAnimation(float width, float time, bool isBgSync);
    Routine SizeReturnAnimation(float width, float time);
    Routine PositionAnimation(float width, float time);
    Routine PositionReturnAnimation(float time);
    SpriteRenderer* Background() const;
    // The background's size factor now (its y scale over the scale at factor 1).
    float BackgroundFactor(const SpriteRenderer* bg) const;
    void ScaleBackground(SpriteRenderer* bg, float factor) const;

    Ref<BackgroundController> _backgroundController;
    Ref<CameraShaker> _cameraShaker;
    Vec2 _backgroundOriginScale{2.2f, 1.05f};
};

}  // namespace ob

// Shakes the camera rig: a per-frame position shake around where the rig stood when this was
// enabled (held still while objects are paused), and rotation or position shakes through the
// animation layer's tweens on `camObject`, which the pause component pauses with the world.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace ob {

class CameraShaker : public Copyable<CameraShaker> {
public:
    Ref<GameObject> camObject;

    void Shaking(float shakeTime = 1, float shakeAmount = 0.7f);
    void ShakeRotation(Vec3 shakeAmount, float shakeTime = 1);
    void ShakePosition(Vec3 shakeAmount, float shakeTime = 1);

    bool isCameraShake() const { return _isCameraShake; }
    float shakeTime() const { return _shakeTime; }
    float shakeAmount() const { return _shakeAmount; }
    Vec3 originPos() const { return _originPos; }

    std::string TypeName() const override { return "CameraShaker"; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    float _shakeTime = 0;
    float _shakeAmount = 0.7f;
    Vec3 _originPos{};
    bool _isCameraShake = false;
};

}  // namespace ob

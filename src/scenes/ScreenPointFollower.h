// Keeps a world object under an interface point: every frame it places its object where the
// main camera sees the screen point of `target`'s local point `localPoint`, and scales it with
// the camera's zoom (world-space effects such as the pattern bursts then look the same size on
// screen at every zoom). `referenceSize` is the orthographic size at which the scale is 1.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace ob {

class RectTransform;

class ScreenPointFollower : public Copyable<ScreenPointFollower> {
public:
    Ref<RectTransform> target;
    Vec2 localPoint{};
    float referenceSize = 5;
    float depth = 10;  // distance in front of the camera

    void Follow();

    std::string TypeName() const override { return "ScreenPointFollower"; }

protected:
    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }
};

}  // namespace ob

// Easing curves for tweens: each maps the linear progress 0..1 to the eased progress (0 at 0, 1 at 1;
// Back and Elastic overshoot in between).
#pragma once

#include <cstdint>

namespace ob {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InBounce,
    OutBounce,
};

float EaseValue(Ease ease, float t);

}  // namespace ob

// A component whose colour can be read and set (sprite renderers, interface images and texts),
// so colour animations and tweens drive it without knowing its type.
#pragma once

#include "platform/core/Math.h"

namespace ob {

class IColorTarget {
public:
    virtual ~IColorTarget() = default;
    virtual Color GetColor() const = 0;
    virtual void SetColor(const Color& color) = 0;
};

}  // namespace ob

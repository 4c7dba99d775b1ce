// RectMask2D: clips the drawing and the touches of its object's children to its rectangle (its
// screen bounds when turned). Scroll views clip their content with it.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/EventHandlers.h"

namespace ob {

class RectMask2D : public Copyable<RectMask2D>, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vec2 screenPoint) override;
    std::string TypeName() const override { return "RectMask2D"; }
};

}  // namespace ob

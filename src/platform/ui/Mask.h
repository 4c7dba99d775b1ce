// Mask: limits the drawing of its object's children to the shape of its object's image (the
// sprite's alpha, or the whole rectangle without a sprite) and their touches to its rectangle.
// The mask's own image is drawn only with `showMaskGraphic`.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/EventHandlers.h"

namespace ob {

class Mask : public Copyable<Mask>, public ICanvasRaycastFilter {
public:
    bool showMaskGraphic = true;
    bool IsRaycastLocationValid(Vec2 screenPoint) override;
    std::string TypeName() const override { return "Mask"; }
};

}  // namespace ob

// IgnoreUiRaycastWhenInactive: a touch filter that lets its control take touches only while its
// object is active in the scene hierarchy.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/EventHandlers.h"

namespace ob {

class IgnoreUiRaycastWhenInactive : public Copyable<IgnoreUiRaycastWhenInactive>, public ICanvasRaycastFilter {
public:
    bool IsRaycastLocationValid(Vec2 screenPoint) override;
    std::string TypeName() const override { return "IgnoreUiRaycastWhenInactive"; }
};

}  // namespace ob

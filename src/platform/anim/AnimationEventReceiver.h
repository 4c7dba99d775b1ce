// What a component implements to receive the events of the clips that its object's Animator
// plays. The Animator calls every receiver on its own object, in component order, when playback
// passes an event's time; `function` is the event's operation name. AnimationEventTable is a
// ready-made receiver that maps names to functions (AnimationEventTable.h).
#pragma once

#include <string>

#include "platform/anim/AnimationClip.h"

namespace ob {

class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    // Returns true when this receiver knows the operation.
    virtual bool OnAnimationEvent(const std::string& function, const AnimationEvent& args) = 0;
};

}  // namespace ob

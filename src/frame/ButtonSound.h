// The interface click of the frame's own panels (message panels). The scene that owns the click
// sound answers the request (the game scene plays its button clip); with none, the click is silent.
#pragma once

#include "platform/core/Event.h"

namespace ob {

class ButtonSound {
public:
    static void Play() { requested.Invoke(); }
    static inline Event<> requested;
};

}  // namespace ob

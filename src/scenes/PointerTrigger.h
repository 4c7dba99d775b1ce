// Pointer-down and pointer-up events of one interface element, for wiring in the scene (the
// pattern buttons are pressed, not clicked). Each pointer is reported on its own, so two fingers
// may hold two elements at once; the release goes to the element that took the press.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/EventHandlers.h"

namespace ob {

class PointerTrigger : public Copyable<PointerTrigger>, public IPointerDownHandler, public IPointerUpHandler {
public:
    Event<> onPointerDown;
    Event<> onPointerUp;

    PointerTrigger() = default;
    // A copy starts without listeners: the wiring belongs to the original.
    PointerTrigger(const PointerTrigger& o)
        : Copyable<PointerTrigger>(o), IPointerDownHandler(o), IPointerUpHandler(o) {}

    void OnPointerDown(PointerEventData&) override { onPointerDown.Invoke(); }
    void OnPointerUp(PointerEventData&) override { onPointerUp.Invoke(); }

    std::string TypeName() const override { return "PointerTrigger"; }
};

}  // namespace ob

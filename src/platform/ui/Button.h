// Button: a Selectable whose `onClick` runs when a press that started on it is released over it
// (and no scroll view took the touch as a drag in between), while it is interactable.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace ob {

class Button : public Copyable<Button, Selectable>, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& data) override;
    // Runs the click as a tap would (when active and interactable).
    void Press();
    std::string TypeName() const override { return "Button"; }
};

}  // namespace ob

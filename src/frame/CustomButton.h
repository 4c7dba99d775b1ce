// CustomButton: a button that also tints extra graphics (icons, labels) while it is pressed.
// Before its first frame it records the colours of `underGraphics`; a press gives each of them
// the control's pressed colour, the release gives the recorded colours back; a click runs
// `onClick`. Scenes bind the handlers and list the graphics.
#pragma once

#include <vector>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace ob {

using ButtonClickedEvent = Event<>;

class CustomButton : public Copyable<CustomButton, Selectable>, public IPointerClickHandler {
public:
    std::vector<Ref<Graphic>> underGraphics;
    ButtonClickedEvent onClick;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;

    const std::vector<Color>& graphicsBaseColor() const { return _graphicsBaseColor; }
    std::string TypeName() const override { return "CustomButton"; }

protected:
    void Start() override;

private:
    std::vector<Color> _graphicsBaseColor;
};

}  // namespace ob

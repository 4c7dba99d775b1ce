/*
 * Tints the extra graphics alongside the base control: Start records their colours, a press
 * overwrites them and a release restores them by index.
 */
#include "frame/CustomButton.h"

#include "platform/ui/Graphic.h"

namespace ob {

void CustomButton::Start() {
    Selectable::Start();
    if (underGraphics.empty()) return;
    _graphicsBaseColor.clear();
    // A null graphic still takes a slot, so both lists keep matching indexes.
    for (auto& g : underGraphics) _graphicsBaseColor.push_back(g ? g->color : Color::White());
}

void CustomButton::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    // A disabled button shows its disabled look; its extra graphics do not flash pressed.
    if (!IsInteractable()) return;
    for (auto& g : underGraphics)
        if (Graphic* graphic = g.get()) graphic->color = colors.pressedColor;
}

void CustomButton::OnPointerUp(PointerEventData& data) {
    Selectable::OnPointerUp(data);
    // Restores even if the button was disabled during the press; with no colours recorded, nothing
    // is written.
    for (size_t i = 0; i < underGraphics.size() && i < _graphicsBaseColor.size(); ++i)
        if (Graphic* graphic = underGraphics[i].get()) graphic->color = _graphicsBaseColor[i];
}

void CustomButton::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace ob

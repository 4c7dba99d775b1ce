/*
 * Keeps the check graphic's alpha in step with the flag; clicks go through SetIsOn, which ignores
 * an unchanged value.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace ob {

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowCheck();
}

void Toggle::ShowCheck() {
    if (Graphic* g = graphic.get()) g->CrossFadeAlpha(_isOn ? 1.0f : 0.0f, 0, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    _isOn = value;
    ShowCheck();
}

void Toggle::SetIsOn(bool value) {
    if (_isOn == value) return;
    SetIsOnWithoutNotify(value);
    // Runs last, so a listener that reads isOn() gets the new value.
    onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

}  // namespace ob

/*
 * Tracks pointers over and pressing a control and shows the resulting state on its target graphic,
 * by tint or by sprite. Pointer events and setters change the counts or flags, then call
 * EvaluateAndTransition, which derives the state anew and applies its look. Enabling and disabling
 * reset the counts, so they hold only what happened since the control was last enabled.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace ob {

// Copies the settings only: the pointer counts and the sprite swap memory start at their defaults,
// since they describe the source object's own situation.
Selectable::Selectable(const Selectable& o)
    : Copyable<Selectable>(o),
      IPointerDownHandler(o),
      IPointerUpHandler(o),
      IPointerEnterHandler(o),
      IPointerExitHandler(o),
      transition(o.transition),
      colors(o.colors),
      spriteState(o.spriteState),
      targetGraphic(o.targetGraphic),
      _interactable(o._interactable) {}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::Start() {
    // A graphic added after the control (scene code often adds them in either order).
    if (!targetGraphic) {
        targetGraphic = GetComponent<Graphic>();
        // The evaluation in OnEnable returned early for lack of a graphic, so the look is applied
        // now, without a fade.
        EvaluateAndTransition(true);
    }
}

void Selectable::OnEnable() {
    _pressCount = _insideCount = 0;
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    _pressCount = _insideCount = 0;
    // Removes the tint at once, so the graphic is not left in a pressed or highlighted colour.
    if (Graphic* g = targetGraphic.get()) g->CrossFadeColor(Color::White(), 0, true, true);
}

void Selectable::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    // A press does not survive being made non-interactable, but _insideCount stays, so a pointer
    // still over the control highlights it when it is interactable again.
    if (!value) _pressCount = 0;
    if (isActiveAndEnabled()) EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::AllowsInteraction(gameObject()); }

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: disabled hides a press, and a press hides hovering, so a held
    // control stays pressed when the pointer slides off.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pressCount > 0) return SelectionState::Pressed;
    if (_insideCount > 0) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    const SelectionState state = currentSelectionState();
    switch (transition) {
        case Transition::None: break;
        case Transition::ColorTint: {
            Color c = colors.normalColor;
            switch (state) {
                case SelectionState::Normal: c = colors.normalColor; break;
                case SelectionState::Highlighted: c = colors.highlightedColor; break;
                case SelectionState::Pressed: c = colors.pressedColor; break;
                case SelectionState::Selected: c = colors.selectedColor; break;
                case SelectionState::Disabled: c = colors.disabledColor; break;
            }
            const float m = colors.colorMultiplier;
            // Capped per channel: with a multiplier of 1.5, 0.5 becomes 0.75 but 0.8 stops at 1.
            // Alpha is scaled too.
            c = Color{std::min(1.0f, c.r * m), std::min(1.0f, c.g * m), std::min(1.0f, c.b * m),
                      std::min(1.0f, c.a * m)};
            g->CrossFadeColor(c, instant ? 0 : colors.fadeDuration, true, true);
            break;
        }
        case Transition::SpriteSwap: {
            auto* image = dynamic_cast<Image*>(g);
            if (!image) break;
            // A sprite set by anyone else since our last swap is the new normal look.
            if (!_haveNormalSprite || image->sprite != _appliedSprite) {
                _normalSprite = image->sprite;
                _haveNormalSprite = true;
            }
            // A state without its own sprite falls back to the normal one.
            SpritePtr s = _normalSprite;
            if (state == SelectionState::Highlighted && spriteState.highlightedSprite)
                s = spriteState.highlightedSprite;
            if (state == SelectionState::Pressed && spriteState.pressedSprite) s = spriteState.pressedSprite;
            if (state == SelectionState::Disabled && spriteState.disabledSprite) s = spriteState.disabledSprite;
            image->sprite = s;
            // Remembered so the next call can tell our own swap from an outside change; otherwise
            // a highlighted sprite would be taken for the normal look.
            _appliedSprite = s;
            break;
        }
    }
}

void Selectable::OnPointerDown(PointerEventData&) {
    // A count rather than a flag, so with two fingers down, lifting one leaves the control
    // pressed.
    ++_pressCount;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    // A release may arrive after the count was reset, so it must not go below zero.
    if (_pressCount > 0) --_pressCount;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    ++_insideCount;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    if (_insideCount > 0) --_insideCount;
    EvaluateAndTransition(false);
}

}  // namespace ob

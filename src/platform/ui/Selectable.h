// Selectable: the base of the interface controls that react to touches (buttons, toggles,
// sliders, input fields, drop-downs). It tracks hover and press per control and shows the state
// on a target graphic, by cross-fading a colour tint (normal, highlighted, pressed, disabled) or
// by swapping sprites. `interactable` false (or a non-interactable CanvasGroup above) shows the
// disabled state and makes derived controls ignore touches; the graphic still blocks them.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "platform/ui/EventHandlers.h"

namespace ob {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor = Color::FromBytes(245, 245, 245);
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color selectedColor = Color::FromBytes(245, 245, 245);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    SpritePtr highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};

class Selectable : public Copyable<Selectable>,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Selectable() = default;
    Selectable(const Selectable& o);

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    // interactable, and no CanvasGroup above forbids it.
    bool IsInteractable() const;
    bool IsPressed() const { return _pressCount > 0; }
    bool IsHighlighted() const { return _insideCount > 0; }
    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

    std::string TypeName() const override { return "Selectable"; }

protected:
    void Awake() override;
    // Derived controls that override Start call this first.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // Shows the current state on the target graphic.
    void EvaluateAndTransition(bool instant);

private:
    bool _interactable = true;
    int _pressCount = 0;
    int _insideCount = 0;
    SpritePtr _normalSprite, _appliedSprite;
    bool _haveNormalSprite = false;
};

}  // namespace ob

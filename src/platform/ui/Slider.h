// Slider: a value between minValue and maxValue set by pressing or dragging along its rectangle
// (the handle's parent area). The fill rectangle stretches from the start to the value (or, when
// the fill is a Filled image, its fill amount follows) and the handle sits at the value. A
// change of value runs onValueChanged(value); setting the same value again does not.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace ob {

class RectTransform;

class Slider : public Copyable<Slider, Selectable>, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const { return _value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    // Places the fill and the handle for the current value (done on every change).
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    std::string TypeName() const override { return "Slider"; }

protected:
    void OnEnable() override;

private:
    float ClampValue(float v) const;
    bool Horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    void UpdateDrag(const PointerEventData& data);
    RectTransform* ClickRect() const;

    float _value = 0;
    Vec2 _offset{};  // where on the handle it was grabbed
};

}  // namespace ob

/*
 * Turns touches into a value and the value into anchors. A press or drag goes through UpdateDrag,
 * which measures the finger as a fraction of the ClickRect area, then through SetNormalizedValue
 * and SetValue, which clamp, store, redraw and notify in that order. OnPointerDown sets _offset
 * for the drags that follow, so those rely on the press having come first.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ob {

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

float Slider::ClampValue(float v) const {
    // The bounds are sorted because std::clamp is undefined when low exceeds high, and a slider
    // may run from 10 down to 0.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // A range of 10 down to 0 with value 2.5 gives 0.75. The clamp matters when the range was
    // changed after the value was stored.
    return Clamp01((_value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(Lerp(minValue, maxValue, Clamp01(n))); }

void Slider::SetValueWithoutNotify(float v) {
    _value = ClampValue(v);
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    const float next = ClampValue(v);
    // Compared after clamping, so dragging past an end or within one whole-number step does not
    // notify. The visuals are still placed, since the range or direction may have changed.
    if (next == _value) {
        UpdateVisuals();
        return;
    }
    _value = next;
    UpdateVisuals();
    onValueChanged.Invoke(_value);
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int axis = Horizontal() ? 0 : 1;
    auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
    if (RectTransform* fill = fillRect.get()) {
        Image* image = fill->GetComponent<Image>();
        Vec2 aMin{0, 0}, aMax{1, 1};
        if (image && image->type == Image::Type::Filled) {
            image->fillAmount = n;
        } else if (Reversed()) {
            set(aMin, 1 - n);
        } else {
            set(aMax, n);
        }
        fill->SetAnchorMin(aMin);
        fill->SetAnchorMax(aMax);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 aMin{0, 0}, aMax{1, 1};
        const float p = Reversed() ? 1 - n : n;
        set(aMin, p);
        set(aMax, p);
        handle->SetAnchorMin(aMin);
        handle->SetAnchorMax(aMax);
    }
}

RectTransform* Slider::ClickRect() const {
    // Anchors are fractions of the parent, so touches are measured in that same parent.
    if (RectTransform* h = handleRect.get())
        if (GameObject* p = h->gameObject()->parent())
            if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    if (RectTransform* f = fillRect.get())
        if (GameObject* p = f->gameObject()->parent())
            if (auto* rt = p->GetComponent<RectTransform>()) return rt;
    return GetComponent<RectTransform>();
}

void Slider::UpdateDrag(const PointerEventData& data) {
    RectTransform* area = ClickRect();
    if (!area) return;
    Vec2 local;
    if (!area->ScreenPointToLocal(data.position, local)) return;
    const Rect r = area->rect();
    const int axis = Horizontal() ? 0 : 1;
    const float size = axis == 0 ? r.width : r.height;
    if (size <= 0) return;
    // With r.x -100, width 200 and the finger at 50, an ungrabbed press gives 0.75, or 0.25 when
    // reversed.
    const float pos = (axis == 0 ? local.x - _offset.x - r.x : local.y - _offset.y - r.y) / size;
    SetNormalizedValue(Reversed() ? 1 - pos : pos);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    _offset = {};
    RectTransform* handle = handleRect.get();
    RectTransform* area = ClickRect();
    if (handle && area && handle->ContainsScreenPoint(data.position)) {
        // Grabbing the handle keeps it under the finger instead of jumping its centre there.
        Vec2 local, center;
        area->ScreenPointToLocal(data.position, local);
        area->ScreenPointToLocal(handle->WorldCenter(), center);
        // Grabbed 8 units right of its centre, the handle stays put and later drags subtract those
        // 8.
        _offset = local - center;
    } else {
        UpdateDrag(data);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    UpdateDrag(data);
}

}  // namespace ob

/*
 * Moves a content rectangle inside a view rectangle by drag, wheel, glide and spring. UpdateBounds
 * measures both rectangles in the view's local space, and CalculateOffset uses those bounds to
 * tell how far a proposed move would leave a gap at an edge, so the bounds must be fresh before it
 * is called. Dragging and scrolling set the position directly; Step, run from LateUpdate, handles
 * the motion after release, samples the drag speed and reports changes by comparing with the state
 * it last recorded.
 */
#include "platform/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace ob {
namespace {

// Critically damped spring toward `target` (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // The floor keeps a zero smoothing time from dividing by zero below.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        speed = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = ViewRect();
    RectTransform* c = content.get();
    if (!view) return;
    const Rect vr = view->rect();
    _view = Bounds{{vr.x, vr.y}, {vr.x + vr.width, vr.y + vr.height}};
    // Without content the two bounds coincide, so nothing is hidden and no offset arises.
    if (!c) {
        _content = _view;
        return;
    }
    // The content's corners in the viewport's space.
    const Affine2 toView = view->LocalToWorld().Inverse() * c->LocalToWorld();
    const Rect cr = c->rect();
    const Vec2 corners[4] = {
        {cr.x, cr.y}, {cr.x, cr.y + cr.height}, {cr.x + cr.width, cr.y + cr.height}, {cr.x + cr.width, cr.y}};
    Vec2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 mx{-mn.x, -mn.y};
    for (Vec2 p : corners) {
        const Vec2 q = toView.Apply(p);
        mn = {std::min(mn.x, q.x), std::min(mn.y, q.y)};
        mx = {std::max(mx.x, q.x), std::max(mx.y, q.y)};
    }
    // Content smaller than the view counts as view-sized around its pivot, so it rests in place.
    const Vec2 cpivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        // The missing size is shared out by the pivot: a 40 high content in a 100 high view lacks
        // 60, and with pivot y = 1 all of it goes below, so the content rests at the top.
        const float excess = At(_view.size(), a) - (At(mx, a) - At(mn, a));
        if (excess > 0) {
            const float p = At(cpivot, a);
            At(mn, a) -= excess * p;
            At(mx, a) += excess * (1 - p);
        }
    }
    _content = Bounds{mn, mx};
}

// Returns the correction that, added to a move of `delta`, closes the gap at an edge. With the
// view at 0..100 and the content at -50..150, a move of 60 in x puts the content at 10..210, so
// the offset is -10. Gaps within 0.001 are ignored as rounding, and a disabled axis gets no
// correction.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    Vec2 mn = _content.min, mx = _content.max;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        At(mn, a) += At(delta, a);
        At(mx, a) += At(delta, a);
        const float maxOffset = At(_view.max, a) - At(mx, a);
        const float minOffset = At(_view.min, a) - At(mn, a);
        if (a == 0) {
            if (minOffset < -0.001f) offset.x = minOffset;
            else if (maxOffset > 0.001f) offset.x = maxOffset;
        } else {
            if (maxOffset > 0.001f) offset.y = maxOffset;
            else if (minOffset < -0.001f) offset.y = minOffset;
        }
    }
    return offset;
}

float ScrollRect::RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result grows ever more slowly and stays below viewSize: pulling 100 past the end of a
    // 100 wide view gives (1 - 1 / 1.55) * 100, about 35.5. The sign of `over` is kept.
    return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content.get();
    if (!c) return;
    const Vec2 cur = c->anchoredPosition();
    // A disabled axis keeps its current position whatever the caller computed, so callers need not
    // filter their deltas.
    if (!horizontal) position.x = cur.x;
    if (!vertical) position.y = cur.y;
    if (position != cur) {
        c->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content) return;
    RectTransform* view = ViewRect();
    UpdateBounds();
    _pointerStartLocal = {};
    view->ScreenPointToLocal(data.position, _pointerStartLocal);
    // OnDrag works from this start rather than from the previous event, so rounding and
    // rubber-band resistance do not build up over a drag.
    _contentStartPosition = content->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!_dragging || !isActiveAndEnabled() || !content) return;
    RectTransform* view = ViewRect();
    Vec2 local;
    if (!view->ScreenPointToLocal(data.position, local)) return;
    UpdateBounds();
    // The content follows the finger in the content's parent space (the viewport's when it is the parent).
    Vec2 position = _contentStartPosition + (local - _pointerStartLocal);
    // The bounds describe the content where it is now, so the delta passed is the distance from
    // there to the wanted position.
    const Vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        // The full offset has just put the content on the edge; subtracting the damped part lets
        // it out again. Pulled 100 too far right in a 100 wide view, offset.x is -100 and the
        // content ends about 35.5 past the edge.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, _view.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, _view.size().y);
    }
    SetContentAnchoredPosition(position);
}

// The velocity is left in place for Step to turn into a glide.
void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vec2 delta = data.scrollDelta;
    delta.y *= -1;
    // With one axis enabled, a wheel movement mainly along the other is redirected to it: in a
    // vertical list a delta of (3, -1) scrolls y by 3.
    if (vertical && !horizontal && std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    if (horizontal && !vertical && std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    Vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
    // Only Clamped is corrected here; in Elastic mode the content may pass the end and Step
    // springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = {};
}

void ScrollRect::LateUpdate() { Step(Engine::Get().clock().deltaTime()); }

void ScrollRect::Step(float dt) {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    const Vec2 offset = CalculateOffset({});
    if (!_dragging && (offset != Vec2{} || _velocity != Vec2{}) && dt > 0) {
        Vec2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && At(offset, a) != 0) {
                float speed = At(_velocity, a);
                At(position, a) = SmoothDamp(At(position, a), At(position, a) + At(offset, a), speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                At(_velocity, a) = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135 a
                // speed of 1000 falls to 135 after one second, however many steps that takes.
                // Speeds under 1 are cut to zero so the glide ends.
                At(_velocity, a) *= std::pow(decelerationRate, dt);
                if (std::abs(At(_velocity, a)) < 1) At(_velocity, a) = 0;
                At(position, a) += At(_velocity, a) * dt;
            } else {
                At(_velocity, a) = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    if (_dragging && inertia && dt > 0) {
        // Must run before _prevPosition is overwritten below. The blend smooths uneven pointer
        // movement: at dt 0.02 a move of 10 is a speed of 500, of which a fifth is mixed in; from
        // dt 0.1 up the new speed replaces the old.
        const Vec2 fresh = (c->anchoredPosition() - _prevPosition) / dt;
        _velocity = Lerp(_velocity, fresh, std::min(1.0f, dt * 10));
    }
    const Vec2 pos = c->anchoredPosition();
    const bool changed = !_havePrev || pos != _prevPosition || _view.min != _prevView.min ||
                         _view.max != _prevView.max || _content.min != _prevContent.min ||
                         _content.max != _prevContent.max;
    if (changed) {
        // The first pass only records a baseline. `pos` was read before the call, so a handler
        // that moves the content causes another event on the next Step.
        if (_havePrev) onValueChanged.Invoke(normalizedPosition());
        _prevPosition = pos;
        _prevView = _view;
        _prevContent = _content;
        _havePrev = true;
    }
}

float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    const float hidden = _content.size().x - _view.size().x;
    if (hidden <= 0) return _view.min.x > _content.min.x ? 1.0f : 0.0f;
    // With 200 hidden and the content starting 50 left of the view, this is 50 / 200 = 0.25. It is
    // not clamped, so content pulled past an end reads below 0 or above 1.
    return (_view.min.x - _content.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    const float hidden = _content.size().y - _view.size().y;
    if (hidden <= 0) return _view.min.y > _content.min.y ? 1.0f : 0.0f;
    return (_view.min.y - _content.min.y) / hidden;
}

Vec2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(Vec2 v) {
    SetNormalizedPositionAxis(v.x, 0);
    SetNormalizedPositionAxis(v.y, 1);
}

void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    const float hidden = At(_content.size(), axis) - At(_view.size(), axis);
    // Inverse of the getters: value 0.25 with 200 hidden puts the content's lower edge 50 before
    // the view's.
    const float contentMin = At(_view.min, axis) - value * hidden;
    Vec2 position = c->anchoredPosition();
    const float next = At(position, axis) + contentMin - At(_content.min, axis);
    if (std::abs(At(position, axis) - next) > 0.01f) {
        At(position, axis) = next;
        // Set directly, not through SetContentAnchoredPosition, so code can position an axis that
        // users cannot scroll.
        c->SetAnchoredPosition(position);
        // Otherwise a glide in progress would carry the content away from the requested position.
        At(_velocity, axis) = 0;
        UpdateBounds();
    }
}

}  // namespace ob

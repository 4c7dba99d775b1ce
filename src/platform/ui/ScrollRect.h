// ScrollRect: drags its content inside its viewport, horizontally and/or vertically. Released,
// the content keeps its speed and slows down (`decelerationRate` of the speed left after one
// second); past an end it is pulled back smoothly (Elastic, `elasticity` seconds) or stopped at
// the end (Clamped). Positions are the content's anchored position in reference pixels;
// `normalizedPosition` is 0..1 per axis (0 = left / bottom). The viewport should carry a
// RectMask2D to clip the content. Times count in unscaled engine time.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/EventHandlers.h"

namespace ob {

class RectTransform;

class ScrollRect : public Copyable<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // its own rectangle when empty
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    Event<Vec2> onValueChanged;

    Vec2 velocity() const { return _velocity; }
    void SetVelocity(Vec2 v) { _velocity = v; }
    void StopMovement() { _velocity = {}; }
    bool isDragging() const { return _dragging; }

    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 value);
    float horizontalNormalizedPosition();
    float verticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPositionAxis(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPositionAxis(value, 1); }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

    // One step of motion (LateUpdate runs it with the frame's delta).
    void Step(float dt);

    std::string TypeName() const override { return "ScrollRect"; }

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vec2 min, max;
        Vec2 size() const { return max - min; }
        Vec2 center() const { return (min + max) * 0.5f; }
    };
    RectTransform* ViewRect() const;
    void UpdateBounds();
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    void SetNormalizedPositionAxis(float value, int axis);
    static float RubberDelta(float overStretching, float viewSize);

    Bounds _view{}, _content{};
    Vec2 _velocity{};
    bool _dragging = false;
    Vec2 _pointerStartLocal{};
    Vec2 _contentStartPosition{};
    Vec2 _prevPosition{};
    Bounds _prevView{}, _prevContent{};
    bool _havePrev = false;
};

}  // namespace ob

// CustomPushButton: a two-position sliding switch. A touch (OnTouchButton, bound in the scene to
// the touch area's click) flips the side and slides the knob to it over 0.25 s of interface time;
// arriving runs the side's events and the any-side events. A second touch during a slide flips
// the side again without restarting the progress. Derived switches (vibration) override
// Initialize, which runs before the first frame.
#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace ob {

enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3, Middle = 4 };

class CustomPushButton : public Copyable<CustomPushButton> {
public:
    Ref<RectTransform> _touchTarget;
    Ref<Button> _button;
    Vec2 _leftLocation{}, _rightLocation{};
    Ref<GameObject> _leftObject, _rightObject;

    // Bound in scene data.
    Event<> OnLeftMoveEnd, OnRightMoveEnd, OnMoveEnd;
    // Code-side listeners; those the button binds itself are owned by it, so a copy binds its own.
    Event<> LeftMoveEndEventListener, RightMoveEndEventListener, MoveEndEventListener, TouchEventListener;

    bool _move = false;
    float _dt = 0;
    Direction Dir = Direction::Left;

    virtual void Initialize();
    void InitVariable();
    void OnTouchButton();

    std::string TypeName() const override { return "CustomPushButton"; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void PlaceKnob(Vec2 position);
};

}  // namespace ob

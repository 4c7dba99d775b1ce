#include "frame/CustomPushButton.h"

#include "frame/TimeController.h"

namespace ob {

CustomPushButton::CustomPushButton(const CustomPushButton& o)
    : Copyable<CustomPushButton>(o),
      _touchTarget(o._touchTarget),
      _button(o._button),
      _leftLocation(o._leftLocation),
      _rightLocation(o._rightLocation),
      _leftObject(o._leftObject),
      _rightObject(o._rightObject),
      OnLeftMoveEnd(o.OnLeftMoveEnd),
      OnRightMoveEnd(o.OnRightMoveEnd),
      OnMoveEnd(o.OnMoveEnd),
      _move(o._move),
      _dt(o._dt),
      Dir(o.Dir) {}

void CustomPushButton::RemapReferences(const CloneMap& map) {
    map.Remap(_touchTarget);
    map.Remap(_button);
    map.Remap(_leftObject);
    map.Remap(_rightObject);
}

void CustomPushButton::Awake() {
    LeftMoveEndEventListener.Add([this] { OnLeftMoveEnd.Invoke(); });
    RightMoveEndEventListener.Add([this] { OnRightMoveEnd.Invoke(); });
    MoveEndEventListener.Add([this] { OnMoveEnd.Invoke(); });
}

void CustomPushButton::Start() { Initialize(); }

void CustomPushButton::PlaceKnob(Vec2 position) {
    if (RectTransform* knob = _touchTarget.get()) knob->SetAnchoredPosition(position);
}

void CustomPushButton::Initialize() {
    Dir = Direction::Left;
    PlaceKnob(_leftLocation);
}

void CustomPushButton::InitVariable() {
    _move = false;
    _dt = 0;
}

void CustomPushButton::OnTouchButton() {
    _move = true;
    TouchEventListener.Invoke();
    Dir = Dir == Direction::Left ? Direction::Right : Direction::Left;
}

void CustomPushButton::Update() {
    if (!_move) return;
    _dt += TimeController::Instance()->UIDeltaTime() * 4;
    const float t = Clamp01(_dt);
    if (Dir == Direction::Left) PlaceKnob(Lerp(_rightLocation, _leftLocation, t));
    else PlaceKnob(Lerp(_leftLocation, _rightLocation, t));
    if (_dt >= 1) {
        if (Dir == Direction::Left) {
            PlaceKnob(_leftLocation);
            LeftMoveEndEventListener.Invoke();
        } else {
            PlaceKnob(_rightLocation);
            RightMoveEndEventListener.Invoke();
        }
        _dt = 0;
        _move = false;
        MoveEndEventListener.Invoke();
    }
}

}  // namespace ob

/*
 * Slides a knob between two places. OnTouchButton flips Dir and raises _move; Update then advances
 * _dt until it reaches 1, snaps the knob and fires the end events. Awake links the code-side
 * listeners to the scene-bound events, so firing the former also runs the latter.
 */
#include "frame/CustomPushButton.h"

#include "frame/TimeController.h"

namespace ob {

void CustomPushButton::Awake() {
    LeftMoveEndEventListener.Add(this, [this] { OnLeftMoveEnd.Invoke(); });
    RightMoveEndEventListener.Add(this, [this] { OnRightMoveEnd.Invoke(); });
    MoveEndEventListener.Add(this, [this] { OnMoveEnd.Invoke(); });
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
    // Four units per second: a 0.125 s frame adds 0.5, so two such frames finish a slide.
    _dt += TimeController::Instance()->UIDeltaTime() * 4;
    const float t = Clamp01(_dt);
    // The touch has already flipped Dir, so it names the destination.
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
        // Runs after the state is cleared, so a listener may start the next slide here.
        MoveEndEventListener.Invoke();
    }
}

}  // namespace ob

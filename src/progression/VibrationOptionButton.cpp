/*
 * Ties the push button to the stored vibration setting. Initialize sets direction, knob and label
 * from the setting without calling OnChangeVibrationOption, so it neither writes the setting nor
 * vibrates. Only the end of a knob move does that, through the listeners added in Awake: right
 * means on, left means off.
 */
#include "progression/VibrationOptionButton.h"

#include "data/DataController.h"
#include "platform/input/Vibrator.h"

namespace ob {

void VibrationOptionButton::Awake() {
    CustomPushButton::Awake();
    RightMoveEndEventListener.Add([this] { OnChangeVibrationOption(true); });
    LeftMoveEndEventListener.Add([this] { OnChangeVibrationOption(false); });
}

void VibrationOptionButton::Initialize() {
    CustomPushButton::Initialize();
    const bool on = DataController::Instance()->Vibration();
    Dir = on ? Direction::Right : Direction::Left;
    PlaceKnob(on ? _rightLocation : _leftLocation);
    ShowSide(on);
}

// With the knob at one side, the label of the other side shows.
void VibrationOptionButton::ShowSide(bool right) {
    if (GameObject* o = _rightObject.get()) o->SetActive(!right);
    if (GameObject* o = _leftObject.get()) o->SetActive(right);
}

void VibrationOptionButton::OnChangeVibrationOption(bool isOn) {
    DataController::Instance()->SetVibration(isOn);
    ShowSide(isOn);
    if (isOn) Vibrator::Current().Vibrate(kVibrateMilliseconds);
}

}  // namespace ob

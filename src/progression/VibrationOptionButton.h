// The options panel's vibration switch: the knob at the right means vibration on. Switching it
// on vibrates the device once; the setting reaches the options file when the panel closes.
#pragma once

#include "frame/CustomPushButton.h"

namespace ob {

class VibrationOptionButton : public Copyable<VibrationOptionButton, CustomPushButton> {
public:
    static constexpr int kVibrateMilliseconds = 300;

    void Initialize() override;
    void OnChangeVibrationOption(bool isOn);

    std::string TypeName() const override { return "VibrationOptionButton"; }

protected:
    void Awake() override;

private:
    void ShowSide(bool right);
};

}  // namespace ob

// Toggle: an on/off control; a click flips `isOn`, shows or hides its check graphic and runs
// `onValueChanged(isOn)`. Toggles in one ToggleGroup-like list can be made exclusive by the
// caller through onValueChanged; there is no group object.
#pragma once

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace ob {

class Toggle : public Copyable<Toggle, Selectable>, public IPointerClickHandler {
public:
    Ref<Graphic> graphic;  // the check mark
    Event<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnPointerClick(PointerEventData& data) override;
    std::string TypeName() const override { return "Toggle"; }

protected:
    void OnEnable() override;

private:
    void ShowCheck();
    bool _isOn = true;
};

}  // namespace ob

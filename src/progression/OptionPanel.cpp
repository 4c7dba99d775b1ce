/*
 * Shows the stored options in the panel's controls and passes each change on to the option data
 * and the running game. The data keeps volumes as whole percentages while the sliders run from 0
 * to 1, so both directions convert. LoadControls fills the controls without raising their change
 * events; the OnChange handlers go the other way. The back key and the close button share one
 * closing path, which also saves.
 */
#include "progression/OptionPanel.h"

#include <cmath>

#include "data/DataController.h"
#include "data/OptionData.h"
#include "frame/BackClosableStack.h"
#include "frame/CustomTextController.h"
#include "frame/SoundController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"

namespace ob {

namespace {
// Language codes as the option data holds them; LoadControls and OnChangeLanguageDropDown must map
// them to the same drop-down entries.
constexpr int kKorean = 23;
constexpr int kEnglish = 10;
}  // namespace

void OptionPanel::OnEnable() {
    BackClosableStack::Current().PushBackCloseStack(this, false);
    LoadControls();
}

void OptionPanel::LoadControls() {
    DataController* data = DataController::Instance();
    // Setting a slider with notification would run its change handler and write the value back to
    // the data; a stored 76 simply shows as 0.76.
    if (Slider* s = _bgmSlider.get()) s->SetValueWithoutNotify(static_cast<float>(data->BGMVolume()) / 100.0f);
    if (Slider* s = _sfxSlider.get()) s->SetValueWithoutNotify(static_cast<float>(data->SFXVolume()) / 100.0f);
    // The silent setters above raise no handler, so the sound controller gets the stored volumes
    // here.
    if (SoundController* sound = SoundController::Instance()) {
        sound->SetBGMVolume(data->BGMVolume());
        sound->SetSFXVolume(data->SFXVolume());
    }
    if (Dropdown* d = _languageDropDown.get()) d->SetValueWithoutNotify(data->Language() == kKorean ? 0 : 1);
}

void OptionPanel::OnChangeBGMSlider(Slider* slider) {
    if (!slider) return;
    DataController* data = DataController::Instance();
    // Rounded, not cut off: 0.756 becomes 76, where a plain cast would give 75. The sound
    // controller is then given the value read back from the data.
    data->SetBGMVolume(static_cast<int>(std::lround(slider->value() * 100.0f)));
    if (SoundController* sound = SoundController::Instance()) sound->SetBGMVolume(data->BGMVolume());
}

void OptionPanel::OnChangeSFXSlider(Slider* slider) {
    if (!slider) return;
    DataController* data = DataController::Instance();
    data->SetSFXVolume(static_cast<int>(std::lround(slider->value() * 100.0f)));
    if (SoundController* sound = SoundController::Instance()) sound->SetSFXVolume(data->SFXVolume());
}

void OptionPanel::OnChangeLanguageDropDown(Dropdown* dropDown) {
    if (!dropDown) return;
    DataController::Instance()->SetLanguage(dropDown->value() == 0 ? kKorean : kEnglish);
    if (CustomTextController* texts = _customTextController.get()) texts->TransateAllCustomText();
}

void OptionPanel::OnTouchCloseButton() {
    PanelHost* scene = Host();
    if (scene) scene->PlayUIButtonSound();
    DataController::Instance()->SaveOptionData();
    // Switched off before the stack is traced, so IsOpened already answers false by then.
    gameObject()->SetActive(false);
    // Closed by its own button, the panel leaves the back-key stack at once.
    if (scene) scene->TraceStackForPanelClose();
}

bool OptionPanel::GetCloseInput() {
    OnTouchCloseButton();
    return true;
}

bool OptionPanel::IsOpened() { return gameObject()->activeSelf(); }

}  // namespace ob

// The options panel: music and effect volumes, the language and vibration. Every change takes
// effect at once; the options file is written only when the panel closes.
#pragma once

#include "frame/BackClosePanel.h"
#include "frame/PanelHost.h"

namespace ob {

class CustomTextController;
class Dropdown;
class Slider;

class OptionPanel : public Copyable<OptionPanel, BackClosePanel> {
public:
    Ref<Component> _gameScene;  // dynamic type PanelHost
    PanelHost* Host() const { return dynamic_cast<PanelHost*>(_gameScene.get()); }
    Ref<Slider> _bgmSlider;
    Ref<Slider> _sfxSlider;
    Ref<Dropdown> _languageDropDown;  // 0 Korean, 1 English
    Ref<CustomTextController> _customTextController;

    void OnChangeBGMSlider(Slider* slider);
    void OnChangeSFXSlider(Slider* slider);
    void OnChangeLanguageDropDown(Dropdown* dropDown);
    void OnTouchCloseButton();

    bool GetCloseInput() override;
    bool IsOpened() override;
    void ResetWhenFrontStackClosed() override { LoadControls(); }

    std::string TypeName() const override { return "OptionPanel"; }

protected:
    void OnEnable() override;

private:
    void LoadControls();
};

}  // namespace ob

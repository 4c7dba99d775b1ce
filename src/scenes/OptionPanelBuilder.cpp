// The options panel: a row each for music, effects, language and vibration, with an icon, the
// label and the control, and the close button that writes the options file.
#include "frame/CustomText.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "progression/OptionPanel.h"
#include "progression/VibrationOptionButton.h"
#include "scenes/HomePanels.h"
#include "scenes/UiKit.h"
#include "solo/GameScene.h"

namespace ob::home_panels {

namespace {

constexpr Vec2 kFrame{980, 1180};
// Centre of the control within a row 880 wide, which reaches from -440 to 440. A control 400 wide
// covers 20 to 420, clear of the label at -300 to 0 and the icon at -420 to -320; a much wider one
// would run into the label and past the row's edge.
constexpr float kControlX = 220;
constexpr Vec2 kControl{400, 110};

// The row's plate, icon and label; the control goes at kControlX.
GameObject* AddRow(GameObject* layer, const std::string& name, float y, const std::string& icon,
                   const std::string& labelCode) {
    RectTransform* r = ui::Rect(layer, name, ui::kCenter, {0, y}, {880, 180});
    ui::AddImage(r, ui::Art("UI", "ListBox"));
    GameObject* row = r->gameObject();
    ui::AddIcon(row, icon, {-370, 0}, 100);
    ui::TextStyle label;
    label.size = 40;
    label.color = ui::kInk;
    label.alignment = TextAnchor::MiddleLeft;
    label.shadow = false;
    ui::AddLocalText(row, "Label", labelCode, ui::kCenter, {-150, 0}, {300, 90}, label);
    return row;
}

Slider* AddSlider(GameObject* row, const std::string& name) {
    RectTransform* r = ui::Rect(row, name, ui::kCenter, {kControlX, 0}, {kControl.x, 90});
    // The whole row height takes the press; the track is drawn in the middle.
    ui::AddImage(r, ui::Art("UI", "WhiteSquare"), Color(1, 1, 1, 0), true);
    // The track is 360 by 40, in the middle of the 400 by 90 press area. The fill area's insets
    // below, 20 at the sides and 25 at the top and bottom, leave the same 360 by 40, so the fill
    // lies exactly over the track; change one with the other.
    ui::ImageAt(r->gameObject(), "Background", ui::Art("UI", "SliderTrack"), ui::kCenter, {0, 0},
                {kControl.x - 40, 40});
    RectTransform* area = ui::Stretch(r->gameObject(), "FillArea");
    area->Stretch(20, 25, 20, 25);
    RectTransform* fill = ui::Stretch(area->gameObject(), "Fill");
    ui::AddImage(fill, ui::Art("UI", "SliderFill"));
    RectTransform* handleArea = ui::Stretch(r->gameObject(), "HandleSlideArea");
    // The slider stretches the handle over its area's height: 84 x 84.
    RectTransform* handle = ui::Rect(handleArea->gameObject(), "Handle", {0, 0.5f}, {0, 0}, {84, 0});
    // Taking 3 off the top and bottom of 90 leaves a height of 84, equal to the knob's width. The
    // 20 at the sides makes this area as wide as the track.
    handleArea->Stretch(20, 3, 20, 3);
    Image* knob = ui::AddImage(handle, ui::Art("UI", "SliderKnob"), Color::White(), true);
    auto* slider = r->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->targetGraphic = knob;
    slider->transition = Selectable::Transition::None;
    return slider;
}

Dropdown* AddLanguageDropDown(GameObject* row) {
    RectTransform* r = ui::Rect(row, "LanguageDropdown", ui::kCenter, {kControlX, 0}, kControl);
    SpritePtr plate = ui::Art("UI", "PanelInner");
    // The closed box and the open list both draw this plate sliced, so the border is set once
    // here, and just when the picture has none.
    if (plate && plate->border.IsZero()) plate->border = SpriteBorder{48, 48, 48, 48};
    Image* back = ui::AddImage(r, plate, Color::White(), true);
    back->type = Image::Type::Sliced;
    auto* dropdown = r->gameObject()->AddComponent<Dropdown>();
    dropdown->targetGraphic = back;
    dropdown->transition = Selectable::Transition::None;
    ui::TextStyle caption;
    caption.size = 44;
    caption.color = ui::kInk;
    caption.shadow = false;
    dropdown->captionText = ui::AddText(r->gameObject(), "Label", "", ui::kCenter, {-30, 0}, {340, 90}, caption);
    // The Play icon serves as the drop-down arrow, given a quarter turn clockwise. The caption
    // above is shifted 30 to the left to make room for it.
    ui::ImageAt(r->gameObject(), "Arrow", ui::Art("Icons", "Play"), ui::kCenter, {155, 0}, {56, 56})
        ->transform()
        .localEulerAngles = Vec3(0, 0, -90);
    // The list opens under the caption: one item per language.
    RectTransform* tmpl =
        ui::Rect(r->gameObject(), "Template", {0.5f, 0}, {0.5f, 1}, {0, -6}, {kControl.x, 2 * kControl.y});
    Image* listBack = ui::AddImage(tmpl, plate, Color::White(), true);
    listBack->type = Image::Type::Sliced;
    // Hangs from the top edge of the list. The template is 2 * 110 = 220 high, room for two items
    // of this height, so its factor goes with the number of options below.
    RectTransform* item = ui::Rect(tmpl->gameObject(), "Item", {0.5f, 1}, {0.5f, 1}, {0, 0}, kControl);
    Image* itemBack = ui::AddImage(item, ui::Art("UI", "ListBox"), Color::White(), true);
    auto* toggle = item->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = itemBack;
    dropdown->itemText = ui::AddText(item->gameObject(), "ItemLabel", "", ui::kCenter, {0, 0}, {400, 90}, caption);
    dropdown->listTemplate = tmpl;
    tmpl->gameObject()->SetActive(false);
    // The order gives each language its index, so moving an entry changes what the dropdown's
    // value stands for. Each name is written in its own language and is not translated.
    dropdown->options = {{"한국어", nullptr}, {"English", nullptr}};
    return dropdown;
}

VibrationOptionButton* AddVibrationSwitch(GameObject* row) {
    RectTransform* r = ui::Rect(row, "VibrationOptionButton", ui::kCenter, {kControlX, 0}, {260, 130});
    // A dark track; the knob's side is the state and the free side names it.
    ui::AddImage(r, ui::Art("UI", "ProgressFrame"), Color::White(), true);
    auto* button = r->gameObject()->AddComponent<Button>();
    button->transition = Selectable::Transition::None;
    ui::TextStyle side;
    side.size = 34;
    GameObject* onLabel =
        ui::AddLocalText(r->gameObject(), "OnLabel", "13056", ui::kCenter, {-58, 2}, {120, 60}, side)->gameObject();
    GameObject* offLabel =
        ui::AddLocalText(r->gameObject(), "OffLabel", "13057", ui::kCenter, {58, 2}, {120, 60}, side)->gameObject();
    // Added after the labels, so it is drawn over the one on its side. Its centre sits 65 from the
    // middle, a quarter of the 260 track: on the right it leaves the on label free, on the left
    // the off label.
    RectTransform* knob = ui::Rect(r->gameObject(), "Knob", ui::kCenter, {-65, 0}, {108, 108});
    ui::AddImage(knob, ui::Art("UI", "SliderKnob"));
    auto* toggle = r->gameObject()->AddComponent<VibrationOptionButton>();
    toggle->_touchTarget = knob;
    toggle->_button = button;
    toggle->_leftLocation = {-65, 0};
    toggle->_rightLocation = {65, 0};
    toggle->_leftObject = onLabel;
    toggle->_rightObject = offLabel;
    button->onClick.Add([toggle] { toggle->OnTouchButton(); });
    return toggle;
}

}  // namespace

OptionPanel* BuildOptionPanel(GameObject* parent, GameScene* scene) {
    GameObject* layer = ui::PanelLayer(parent, "OptionPanel", kFrame);
    ui::PanelTitle(layer, "13011", kFrame.y * 0.5f - 10);
    // Off before OptionPanel is added, so the panel starts closed and the component does not wake
    // before its sliders and dropdown are set below.
    layer->SetActive(false);
    auto* panel = layer->AddComponent<OptionPanel>();
    panel->_gameScene = scene;

    // Row centres are 200 apart and rows are 180 high, which leaves 20 between them: 360, 160, -40
    // and -240.
    Slider* bgm = AddSlider(AddRow(layer, "BGMRow", 360, "Music", "13050"), "BGMSlider");
    Slider* sfx = AddSlider(AddRow(layer, "SFXRow", 160, "Sound", "13051"), "SFXSlider");
    GameObject* vibrationRow = AddRow(layer, "VibrationRow", -40, "Vibration", "13052");
    // The switch works by itself: its button calls OnTouchButton directly, so unlike the sliders
    // and the dropdown it is not handed to the panel.
    VibrationOptionButton* vibration = AddVibrationSwitch(vibrationRow);
    // The language row comes last so that its open list lies over nothing but the panel's foot.
    Dropdown* language = AddLanguageDropDown(AddRow(layer, "LanguageRow", -240, "Settings", "13053"));
    panel->_bgmSlider = bgm;
    panel->_sfxSlider = sfx;
    panel->_languageDropDown = language;
    // The values that these events pass are dropped, and the handlers get the control itself
    // instead.
    bgm->onValueChanged.Add([panel, bgm](float) { panel->OnChangeBGMSlider(bgm); });
    sfx->onValueChanged.Add([panel, sfx](float) { panel->OnChangeSFXSlider(sfx); });
    language->onValueChanged.Add([panel, language](int) { panel->OnChangeLanguageDropDown(language); });
    (void)vibration;

    // Both buttons end in OnTouchCloseButton, so the options are written whichever one closes the
    // panel.
    Button* ok = ui::AddButton(layer, "CloseOKButton", "ButtonGreen", ui::kCenter, {0, -440}, {360, 140}, "13012");
    ok->onClick.Add([panel] { panel->OnTouchCloseButton(); });
    Button* close = AddCloseButton(layer, kFrame);
    close->onClick.Add([panel] { panel->OnTouchCloseButton(); });
    return panel;
}

}  // namespace ob::home_panels

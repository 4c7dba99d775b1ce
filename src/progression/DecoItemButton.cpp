/*
 * Shows one decoration item and switches it between owned and placed when tapped. SetItemData
 * stores the item and draws it; a tap changes the shared planetDecoStateData, passes the change to
 * the deco system, saves, then redraws through SetButton. Each redraw and each tap reads the state
 * afresh from that shared data, so itemState is just a copy of the last value.
 */
#include "progression/DecoItemButton.h"

#include "data/DataController.h"
#include "frame/LocalizeController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/PlanetDecoPanel.h"
#include "progression/PlanetDecoSystem.h"

namespace ob {

namespace {

constexpr float kGrey = 100.0f / 255.0f;

}  // namespace

void DecoItemButton::Awake() {
    if (_selectButton) _selectButton->onClick.Add(this, &DecoItemButton::OnTouchSelectButton);
}

void DecoItemButton::SetItemData(const PlanetDecoItemData& data, SpritePtr sp) {
    _decoItemData = data;
    if (_itemImage) _itemImage->sprite = std::move(sp);
    if (_newImage) _newImage->SetActive(DataController::Instance()->IsNewItem(data.number));
    SetName();
    SetButton();
}

void DecoItemButton::SetName() {
    if (!_nameText) return;
    const bool owned = DataController::Instance()->planetDecoStateData.IsOwnItem(_decoItemData.number);
    _nameText->SetText(LocalizeController::Instance()->GetText(owned ? _decoItemData.localizeCode : "???"));
}

// Call it after the item's state has changed elsewhere. State 0 is not owned, 1 owned and 2
// placed; for state 2 the icon is white, the background grey and the button still pressable, so
// that a tap can take the item off.
void DecoItemButton::SetButton() {
    itemState = DataController::Instance()->planetDecoStateData.GetItemState(_decoItemData.number);
    if (_selectButton) _selectButton->SetInteractable(itemState != 0);
    SetName();
    const Color grey(kGrey, kGrey, kGrey, 1);
    if (_itemImage) _itemImage->color = itemState == 0 ? Color::Black() : Color::White();
    if (_buttonImage) _buttonImage->color = itemState == 1 ? Color::White() : grey;
}

void DecoItemButton::OnTouchSelectButton() {
    DataController* data = DataController::Instance();
    // Read before ChangeDecoItem, which both directions share: the old state decides whether the
    // item is removed or shown.
    const int state = data->planetDecoStateData.GetItemState(_decoItemData.number);
    if (state == 2) {
        data->planetDecoStateData.ChangeDecoItem(_decoItemData, *data);
        itemState = 1;
        if (_planetDecoSystem) _planetDecoSystem->RemoveItem(_decoItemData);
    } else if (state == 1) {
        data->planetDecoStateData.ChangeDecoItem(_decoItemData, *data);
        if (_planetDecoSystem) _planetDecoSystem->ChangeItem(_decoItemData);
        itemState = 2;
    }
    if (_newImage) _newImage->SetActive(false);
    data->RemoveNewList(_decoItemData.number);
    if (_planetDecoSystem) _planetDecoSystem->SaveData();
    SetButton();
    if (_planetDecoPanel) {
        _planetDecoPanel->SetEffectSetting();
        _planetDecoPanel->SetNewItemAlarm();
    }
}

}  // namespace ob

/*
 * Runs the decoration panel: a tab of item buttons per location, marks for new items, and the
 * texts of the active effects. Buttons come from a pool that OnTouchShowItemList releases and
 * refills on each tab change, so a button belongs to an item only while isUsed is true. The first
 * showing is set up by Start and later ones by OnEnable, with _isStarted telling them apart. When
 * a panel in front closes, the marks and the current tab are built again.
 */
#include "progression/PlanetDecoPanel.h"

#include "data/DataController.h"
#include "frame/BackClosableStack.h"
#include "frame/CustomScrollView.h"
#include "frame/Function.h"
#include "frame/LocalizeController.h"
#include "frame/PanelHost.h"
#include "frame/SpriteStorage.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/DecoItemButton.h"
#include "progression/DecoItemDrawPanel.h"
#include "progression/PlanetDecoSystem.h"

namespace ob {

namespace {

void PlayButtonSound() {
    if (PanelHost* host = PanelHost::Current()) host->PlayUIButtonSound();
}

}  // namespace

std::string PlanetDecoPanel::BuffText(const std::string& localizedText, float value) {
    std::string s = localizedText;
    const std::string placeholder = "|X|";
    const std::string number = Function::FloatToDigitString(value, 0);
    // The search goes on behind the inserted number, so inserted text is not searched again. With
    // 15 formatted as "15", "+|X|% gold" becomes "+15% gold", and a text without the placeholder
    // comes back unchanged.
    for (size_t at = s.find(placeholder); at != std::string::npos; at = s.find(placeholder, at + number.size()))
        s.replace(at, placeholder.size(), number);
    return s;
}

void PlanetDecoPanel::Awake() {
    if (!_planetBase) return;
    const ApplicationInfo& app = Engine::Get().app();
    const float f = FitFactor(static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight));
    Transform& base = _planetBase->transform();
    const Vec3 scale = base.localScale;
    // Size and height are scaled by the same factor, so the planet keeps its relative place: at
    // 0.8 a scale of 2 becomes 1.6 and a height of 100 becomes 80. The result builds on the
    // current values, so a second run would scale again.
    base.localScale = Vec3(scale.x * f, scale.y * f, 0);
    base.localPosition = Vec3(0, f * base.localPosition.y, 0);
}

void PlanetDecoPanel::OnEnable() {
    BackClosableStack::Current().PushBackCloseStack(this, true);
    // Skipped on the first enabling, which comes before Start; Start then does this work along
    // with the marks and effect texts.
    if (_isStarted) {
        ResetAllItemButton();
        OnTouchShowItemList(0);
        if (_setEffectPanelObject) _setEffectPanelObject->SetActive(false);
    }
}

void PlanetDecoPanel::Start() {
    _isStarted = true;
    ResetAllItemButton();
    OnTouchShowItemList(0);
    SetNewItemAlarm();
    if (_setEffectPanelObject) _setEffectPanelObject->SetActive(false);
    SetEffectSetting();
}

bool PlanetDecoPanel::GetCloseInput() {
    OnTouchCloseButton();
    return true;
}

bool PlanetDecoPanel::IsOpened() { return gameObject()->activeSelf(); }

void PlanetDecoPanel::ResetWhenFrontStackClosed() {
    SetNewItemAlarm();
    // The open tab is kept here, unlike in OnEnable, which goes back to location 0.
    OnTouchShowItemList(_currentItemType);
    if (_setEffectPanelObject) _setEffectPanelObject->SetActive(false);
    ResetAllItemButton();
}

void PlanetDecoPanel::OnTouchCloseButton() {
    PlayButtonSound();
    gameObject()->SetActive(false);
    if (_planetDecoSystem) _planetDecoSystem->gameObject()->SetActive(false);
    if (PanelHost* host = PanelHost::Current()) host->TraceStackForPanelClose();
    // Listeners are told last, when the panel and the decoration system are already hidden and the
    // stack has been traced.
    OnPanelClosedListener.Invoke();
}

void PlanetDecoPanel::OnTouchOpenGachaButton() {
    PlayButtonSound();
    if (_decoItemDrawPanel) _decoItemDrawPanel->gameObject()->SetActive(true);
}

void PlanetDecoPanel::OnOffSetEffectPanel() {
    if (_setEffectPanelObject) _setEffectPanelObject->SetActive(!_setEffectPanelObject->activeSelf());
}

// Returns a button already marked as used and switched on, so the next call cannot hand out the
// same one. The pool grows only when every button is in use; null comes back if there is no
// template or parent to copy with.
DecoItemButton* PlanetDecoPanel::GetUnusedItemButton() {
    DecoItemButton* button = nullptr;
    for (DecoItemButton* b : _decoItemPoolList)
        if (b && !b->isUsed) {
            button = b;
            break;
        }
    if (!button) {
        if (!_originItem || !_viewContent) return nullptr;
        button = Function::CreateCopiedObject<DecoItemButton>("Item", *_originItem->gameObject(), _viewContent);
        if (!button) return nullptr;
        button->transform().localScale = Vec3(1, 1, 1);
        _decoItemPoolList.push_back(button);
    }
    button->isUsed = true;
    button->gameObject()->SetActive(true);
    return button;
}

void PlanetDecoPanel::OnTouchShowItemList(int val) {
    _currentItemType = val;
    // All shown buttons are released before any is taken. Going from 12 items to 8 reuses eight
    // buttons and leaves four hidden; going from 8 to 12 creates four more if the pool holds only
    // eight.
    for (DecoItemButton* b : _decoItemPoolList)
        if (b && b->gameObject()->activeSelf()) {
            b->isUsed = false;
            b->gameObject()->SetActive(false);
        }
    DataController* data = DataController::Instance();
    for (const PlanetDecoItemData* item : data->GetPlanetDecoItemList(val)) {
        DecoItemButton* b = GetUnusedItemButton();
        if (!b) break;
        SpritePtr icon =
            _decoItemIconSpriteStorage ? _decoItemIconSpriteStorage->GetSpriteForKey(item->key + "Icon") : SpritePtr();
        b->SetItemData(*item, std::move(icon));
    }
    if (_itemScrollview) _itemScrollview->ResetScroll();
    // Tab markers are shifted by one against the item type: type -1 uses marker 0 and type 0 uses
    // marker 1. A lower type turns into a huge unsigned number and fails the range check.
    const size_t tab = static_cast<size_t>(val + 1);
    if (_buttonTouchedImageRT && tab < _buttonTouchedImageRTList.size() && _buttonTouchedImageRTList[tab])
        _buttonTouchedImageRT->SetAnchoredPosition(_buttonTouchedImageRTList[tab]->anchoredPosition());
}

void PlanetDecoPanel::ResetAllItemButton() {
    for (DecoItemButton* b : _decoItemPoolList)
        if (b && b->gameObject()->activeSelf()) b->SetButton();
}

void PlanetDecoPanel::OffItemButton(const PlanetDecoItemData& itemData) {
    // Released buttons still hold their last record, so only used ones are compared. An item
    // outside the open tab has no such button, and nothing changes.
    for (DecoItemButton* b : _decoItemPoolList)
        if (b && b->isUsed && b->DecoItemData().number == itemData.number) {
            b->itemState = 1;
            b->SetButton();
            return;
        }
}

void PlanetDecoPanel::SetNewItemAlarm() {
    DataController* data = DataController::Instance();
    // The position in the image list is the location number, so the scene must list the marks in
    // that order. One new item is enough to light a mark.
    for (size_t location = 0; location < _newLocationItemAlarmImageList.size(); ++location) {
        bool any = false;
        for (const PlanetDecoItemData* item : data->GetPlanetDecoItemList(static_cast<int>(location)))
            if (data->IsNewItem(item->number)) {
                any = true;
                break;
            }
        if (GameObject* mark = _newLocationItemAlarmImageList[location]) mark->SetActive(any);
    }
}

void PlanetDecoPanel::SetEffectSetting() {
    // Everything is reset to empty first, so an effect that is no longer active leaves no text
    // behind; without a decoration system the panel stays that way.
    for (Text* t : _setEffectTextList)
        if (t) t->SetText("");
    for (GameObject* o : _setEffectEmptyObjectList)
        if (o) o->SetActive(true);
    // Writes one effect and hides the "empty" object of the same slot. The two lists are checked
    // separately, so they may differ in length.
    auto fill = [this](size_t slot, const std::string& code, float value) {
        if (slot < _setEffectTextList.size() && _setEffectTextList[slot])
            _setEffectTextList[slot]->SetText(BuffText(LocalizeController::Instance()->GetText(code), value));
        if (slot < _setEffectEmptyObjectList.size() && _setEffectEmptyObjectList[slot])
            _setEffectEmptyObjectList[slot]->SetActive(false);
    };
    if (!_planetDecoSystem) return;
    for (const PlanetDecoItemData& item : _planetDecoSystem->planetDecoItemList)
        if (item.location >= 0) fill(static_cast<size_t>(item.location), item.buffLocalizeCode, item.buffValue);
    // The last text slot belongs to the set bonus: with six texts it is slot 5, leaving 0 to 4 for
    // single items. An item whose location is that last slot would be overwritten. A set number of
    // 0 means no bonus.
    if (const int set = _planetDecoSystem->ActivatedBuff(); set != 0 && !_setEffectTextList.empty()) {
        const DecoSetEffectData& bonus = DataController::Instance()->GetDecoSetEffect(set);
        fill(_setEffectTextList.size() - 1, bonus.buffLocalizeCode, bonus.buffValue);
    }
}

// Pool order is also the order of the shown items, because each refill takes the first free button
// from the front.
std::vector<DecoItemButton*> PlanetDecoPanel::UsedButtons() const {
    std::vector<DecoItemButton*> list;
    for (DecoItemButton* b : _decoItemPoolList)
        if (b && b->isUsed) list.push_back(b);
    return list;
}

}  // namespace ob

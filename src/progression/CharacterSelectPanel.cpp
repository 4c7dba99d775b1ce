/*
 * Keeps the character list, the large portrait and the player's saved choice in step. Awake hands
 * the characters to the list bank and listens to the scroll view; SetCenterCharacter then turns
 * the ring to the current character, and each stop of the ring leads to SetCenterCharacterData.
 * Ownership decides the tint, the name and whether the select button works. Choosing a character
 * saves its number and changes the home character's animations.
 */
#include "progression/CharacterSelectPanel.h"

#include "data/CharacterData.h"
#include "data/DataController.h"
#include "frame/AnimatorStorage.h"
#include "frame/BackClosableStack.h"
#include "frame/LocalizeController.h"
#include "frame/SpriteStorage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/CharacterContent.h"
#include "progression/CharacterDrawPanel.h"
#include "progression/CircularScrollView.h"
#include "progression/ListBank.h"

namespace ob {

void CharacterSelectPanel::Awake() {
    _allCharacterDataList = DataController::Instance()->AllCharacterDatas();
    // The bank takes base class pointers, hence the copy. Its order is that of
    // _allCharacterDataList, which lets SetCenterCharacter use an index in that list as a content
    // ID.
    std::vector<const DataForm*> list(_allCharacterDataList.begin(), _allCharacterDataList.end());
    if (_listBank) _listBank->SetListBank(list);
    if (_scrollView) {
        // The select button is off while the ring moves, since the centred character is not
        // settled; the stop event turns it on again if that character is owned.
        _scrollView->OnScrollStopEventListener.Add([this](const DataForm* data) { SetCenterCharacterData(data); });
        _scrollView->OnScrollMoveStartEventListener.Add([this] { SetSelectInteractable(false); });
        _scrollView->OnScrollMoveOnEventListener.Add([this] { SetSelectInteractable(false); });
    }
}

void CharacterSelectPanel::OnEnable() {
    BackClosableStack::Current().PushBackCloseStack(this, true);
    // On the first opening Start does the centring; this covers the later ones.
    if (_isStart) SetCenterCharacter();
}

void CharacterSelectPanel::Start() {
    _isStart = true;
    SetCenterCharacter();
}

bool CharacterSelectPanel::IsOpened() { return gameObject()->activeSelf(); }

void CharacterSelectPanel::SetSelectInteractable(bool on) {
    if (_selectButton) _selectButton->SetInteractable(on);
}

void CharacterSelectPanel::SetCenterCharacter() {
    const std::string& current = DataController::Instance()->GetCurrentCharacterNumber();
    // If the current number is not in the list, the index stays 0 and the first character is
    // centred.
    int index = 0;
    for (size_t i = 0; i < _allCharacterDataList.size(); ++i)
        if (_allCharacterDataList[i]->number == current) index = static_cast<int>(i);
    if (_allCharacterDataList.empty()) return;
    if (_scrollView) {
        // Has to be set before Init, which deals out the contents around this ID.
        _scrollView->centeredContentID = index;
        _scrollView->Init();
    }
    // Init already reports the centred character to the stop listener; this direct call also
    // serves a panel without a scroll view.
    SetCenterCharacterData(_allCharacterDataList[static_cast<size_t>(index)]);
}

void CharacterSelectPanel::SetCenterCharacterData(const DataForm* form) {
    const auto* data = dynamic_cast<const CharacterData*>(form);
    // Null or data of another kind leaves portrait, name and button as they were.
    if (!data) return;
    DataController* dc = DataController::Instance();
    if (_characterImage && _charIconStorage) _characterImage->sprite = _charIconStorage->GetSpriteForKey(data->key);
    const bool owned = dc->IsOpenedCharacter(data->number);
    SetSelectInteractable(owned);
    if (_characterImage) _characterImage->color = owned ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1);
    if (_characterNameText)
        _characterNameText->SetText(owned ? LocalizeController::Instance()->GetText(data->localizeCode, dc->Language())
                                          : "???");
    // A character won and now looked at is no longer new.
    if (owned && dc->IsNewItem(data->number)) {
        // The entry is removed before the boxes are refreshed, because the refresh reads the new
        // list again to decide on the mark.
        dc->RemoveNewList(data->number);
        if (_scrollView)
            for (ListBox* box : _scrollView->boxList)
                if (box->Data() == form) box->Resetting();
    }
}

void CharacterSelectPanel::OnTouchSelectButton() {
    if (!_scrollView) return;
    ListBox* box = _scrollView->GetCenteredBox();
    const auto* data = box ? dynamic_cast<const CharacterData*>(box->Data()) : nullptr;
    DataController* dc = DataController::Instance();
    // Ownership is checked here too, whatever the button's state, before anything is saved.
    if (!data || !dc->IsOpenedCharacter(data->number)) return;
    dc->playerData.currentCharacterNumber = data->number;
    dc->SavePlayerData();
    // Controllers are found by the character's key, not its number. If there is none, the choice
    // is still saved and the home character keeps its animations.
    if (_playerCharacter && _animatorStorage)
        if (auto rac = _animatorStorage->GetAnimatorControllerForName(data->key)) {
            _playerCharacter->ChangeAnimatorController(rac);
            _playerCharacter->PlayFloatingAnimation();
        }
}

void CharacterSelectPanel::OnTouchCharRaffleButton() {
    if (_characterDrawPanel) _characterDrawPanel->gameObject()->SetActive(true);
    if (_gameScene) _gameScene->PlayUIButtonSound();
}

// Used after a draw: the boxes read ownership again, then the ring returns to the player's current
// character, even if another was centred before. The button is set last, from the box that ended
// up in the middle.
void CharacterSelectPanel::CheckOwnCharacter() {
    if (_scrollView)
        for (ListBox* box : _scrollView->boxList) box->Resetting();
    SetCenterCharacter();
    if (_scrollView) {
        ListBox* box = _scrollView->GetCenteredBox();
        const auto* data = box ? dynamic_cast<const CharacterData*>(box->Data()) : nullptr;
        SetSelectInteractable(data && DataController::Instance()->IsOpenedCharacter(data->number));
    }
}

void CharacterSelectPanel::OnTouchCloseButton() {
    if (_playerCharacter) _playerCharacter->PlayFloatingAnimation();
    if (_gameScene) _gameScene->OnOffSkipButton(false);
    // Hidden before the host is called, so IsOpened already gives false when the panel stack is
    // traced.
    gameObject()->SetActive(false);
    if (_gameScene) {
        _gameScene->PlayUIButtonSound();
        _gameScene->TraceStackForPanelClose();
    }
}

}  // namespace ob

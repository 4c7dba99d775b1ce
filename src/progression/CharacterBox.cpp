/*
 * Takes one draw box through its closed, waiting and open looks, switching its sprite, prize
 * icons, touch area and animation together. CloseBox is the reset and has to come before ReadyBox,
 * which ignores a box that is not Idle, while OpenBox works from whatever state it finds. The
 * pictures come from the draw panel, so a box without one still changes state and animation but
 * keeps its old sprites.
 */
#include "progression/CharacterBox.h"

#include "data/CharacterData.h"
#include "data/DataController.h"
#include "frame/SpriteStorage.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/CharacterDrawPanel.h"

namespace ob {

void CharacterBox::Awake() { rectTransform = GetComponent<RectTransform>(); }

void CharacterBox::Play(const char* name) {
    if (_boxAnimator && _boxAnimator->HasState(name)) _boxAnimator->Play(name);
}

void CharacterBox::CloseBox() {
    if (_boxImage && _characterDrawPanel) _boxImage->sprite = _characterDrawPanel->boxOpClImages[0];
    if (_charIconImage) _charIconImage->gameObject()->SetActive(false);
    if (_tokenIconObject) _tokenIconObject->SetActive(false);
    if (touchArea) touchArea->SetActive(false);
    state = BoxState::Idle;
    Play("Idle");
}

void CharacterBox::ReadyBox() {
    // Wait is reached from Idle alone: an opened box keeps its prize on show until CloseBox has
    // run.
    if (state != BoxState::Idle) return;
    state = BoxState::Wait;
    if (touchArea) touchArea->SetActive(true);
    if (_charIconImage) _charIconImage->gameObject()->SetActive(false);
    if (_tokenIconObject) _tokenIconObject->SetActive(false);
    Play("Wait");
}

void CharacterBox::OpenBoxAnimation() { Play("Open"); }

void CharacterBox::OpenBox(const ItemArgs& itemArgs) {
    state = BoxState::Open;
    Play("Open");
    if (_boxImage && _characterDrawPanel) _boxImage->sprite = _characterDrawPanel->boxOpClImages[1];
    if (itemArgs.type == ItemType::Token) {
        if (_tokenIconObject) _tokenIconObject->SetActive(true);
        if (_tokenIconImage && _characterDrawPanel) _tokenIconImage->sprite = _characterDrawPanel->tokenIconSprite;
    } else if (itemArgs.type == ItemType::Character) {
        if (_charIconImage) {
            _charIconImage->gameObject()->SetActive(true);
            // The prize carries the character's number, but icons are stored under the character's
            // key, hence the lookup. An unknown number leaves the icon with its previous sprite.
            const CharacterData* c = DataController::Instance()->GetCharacterDataForKey(itemArgs.number);
            if (c && _characterDrawPanel && _characterDrawPanel->charIconStorage)
                _charIconImage->sprite = _characterDrawPanel->charIconStorage->GetSpriteForKey(c->key);
        }
    }
    if (_tokenCountText) _tokenCountText->SetText(std::to_string(itemArgs.count));
}

}  // namespace ob

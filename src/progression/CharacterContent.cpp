/*
 * Fills one ring box from a data row: the icon is set when the content changes, while lock, tint
 * and new mark are worked out again from the player's data at each CheckOwnedCharacter.
 */
#include "progression/CharacterContent.h"

#include "data/CharacterData.h"
#include "data/DataController.h"
#include "frame/SpriteStorage.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"

namespace ob {

const CharacterData* CharacterContent::character() const { return dynamic_cast<const CharacterData*>(contentData); }

void CharacterContent::SetContent(const DataForm* data) {
    contentData = data;
    const CharacterData* c = character();
    // For null or data of another kind character() gives null: the pointer is still stored, but
    // the box goes on showing its previous picture.
    if (_contentImage && _characterIconStorage && c)
        _contentImage->sprite = _characterIconStorage->GetSpriteForKey(c->key);
    CheckOwnedCharacter();
}

void CharacterContent::CheckOwnedCharacter() {
    const CharacterData* c = character();
    if (!c) return;
    DataController* data = DataController::Instance();
    const bool owned = data->IsOpenedCharacter(c->number);
    Log::Info(c->number + " owned : " + (owned ? "true" : "false"));
    if (_contentLockImageObject) _contentLockImageObject->SetActive(!owned);
    if (_contentImage) _contentImage->color = owned ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1);
    if (_newMarkObject) _newMarkObject->SetActive(owned && data->IsNewItem(c->number));
}

}  // namespace ob

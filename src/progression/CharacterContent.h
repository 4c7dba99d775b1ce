// What one box of the character select ring shows: the character's icon in colour when owned, a
// black silhouette with a lock when not, and a "new" mark on a character won and not yet looked at.
#pragma once

#include <string>

#include "progression/ListBank.h"

namespace ob {

class CharacterData;
class GameObject;
class Image;
class SpriteStorage;

class CharacterContent : public Copyable<CharacterContent, ListContent> {
public:
    Ref<Image> _contentImage;
    Ref<GameObject> _contentLockImageObject;
    Ref<GameObject> _newMarkObject;
    Ref<SpriteStorage> _characterIconStorage;

    void SetContent(const DataForm* data) override;
    void CheckOwnedCharacter();
    void Refresh() override { CheckOwnedCharacter(); }
    const CharacterData* character() const;

    std::string TypeName() const override { return "CharacterContent"; }
};

}  // namespace ob

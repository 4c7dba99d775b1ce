// One box of the character draw's row: closed and idle, closed and waiting for a pick, or open
// showing its prize. Its touch area calls the draw panel with the box's index.
#pragma once

#include <string>

#include "data/ItemArgs.h"
#include "platform/core/Component.h"

namespace ob {

class Animator;
class CharacterDrawPanel;
class GameObject;
class Image;
class RectTransform;
class Text;

enum class BoxState { Idle = 0, Wait = 1, Open = 2 };

class CharacterBox : public Copyable<CharacterBox> {
public:
    CharacterDrawPanel* _characterDrawPanel = nullptr;
    Image* _boxImage = nullptr;
    Image* _charIconImage = nullptr;
    GameObject* _tokenIconObject = nullptr;
    Image* _tokenIconImage = nullptr;
    Text* _tokenCountText = nullptr;
    Animator* _boxAnimator = nullptr;
    GameObject* touchArea = nullptr;
    BoxState state = BoxState::Idle;
    RectTransform* rectTransform = nullptr;

    void CloseBox();
    void ReadyBox();
    void OpenBoxAnimation();
    void OpenBox(const ItemArgs& itemArgs);

    void RemapReferences(const CloneMap& map) override;
    std::string TypeName() const override { return "CharacterBox"; }

protected:
    void Awake() override;

private:
    void Play(const char* state);
};

}  // namespace ob

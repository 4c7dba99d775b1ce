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
    Ref<CharacterDrawPanel> _characterDrawPanel;
    Ref<Image> _boxImage;
    Ref<Image> _charIconImage;
    Ref<GameObject> _tokenIconObject;
    Ref<Image> _tokenIconImage;
    Ref<Text> _tokenCountText;
    Ref<Animator> _boxAnimator;
    Ref<GameObject> touchArea;
    BoxState state = BoxState::Idle;
    Ref<RectTransform> rectTransform;

    void CloseBox();
    void ReadyBox();
    void OpenBoxAnimation();
    void OpenBox(const ItemArgs& itemArgs);

    std::string TypeName() const override { return "CharacterBox"; }

protected:
    void Awake() override;

private:
    void Play(const char* state);
};

}  // namespace ob

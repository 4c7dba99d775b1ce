// Draws the combo number from digit pictures, centred on its container, half a digit apart.
// Digit images are pooled under this object; a copy of the template is made only when none is free.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"

namespace ob {

class GameObject;
class Image;

class ComboNumCreater : public Component {
public:
    std::vector<SpritePtr> _spriteNumList;  // index = digit
    Image* _baseImage = nullptr;
    GameObject* _comboTextObject = nullptr;

    void SetOff(bool isOff);
    void ChangeNumber(int value);

    const std::vector<Image*>& shownDigits() const { return _numImageList; }
    size_t PoolSize() const { return _numImagePool.size(); }

private:
    Image* GetUnusedNumberImage();

    std::vector<Image*> _numImagePool;
    std::vector<Image*> _numImageList;
};

}  // namespace ob

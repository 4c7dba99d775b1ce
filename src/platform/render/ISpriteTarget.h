// A component that shows one sprite (sprite renderers, interface images), so sprite animations
// swap the picture without knowing its type. A null sprite shows nothing (renderer) or a plain
// rectangle (interface image).
#pragma once

#include "platform/render/Sprite.h"

namespace ob {

class ISpriteTarget {
public:
    virtual ~ISpriteTarget() = default;
    virtual SpritePtr GetSprite() const = 0;
    virtual void SetSprite(SpritePtr sprite) = 0;
};

}  // namespace ob

// The five pictures of one way a planet breaks: the crack before the split, the glowing broken
// face of each half, and the masks that cut the planet into its two halves. Scene-configured.
#pragma once

#include "platform/render/Sprite.h"

namespace ob {

struct CrackEffectSet {
    SpritePtr mainCrackSprite;
    SpritePtr leftCrackSprite;
    SpritePtr rightCrackSprite;
    SpritePtr leftCrackedMaskSprite;
    SpritePtr rightCrackedMaskSprite;
};

}  // namespace ob

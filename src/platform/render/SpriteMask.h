// SpriteMask: the alpha of its sprite (above `alphaCutoff`) limits where sprite renderers with a
// mask interaction draw: "inside" ones only where a mask covers, "outside" ones only where none
// does. Without a custom range a mask acts on every sprite of its camera; with one, only on
// sprites sorted after (backSortingLayer, backSortingOrder) and up to (frontSortingLayer,
// frontSortingOrder), so two halves of a planet can each have their own mask.
#pragma once

#include "platform/core/Component.h"
#include "platform/render/ISpriteTarget.h"
#include "platform/render/Sprite.h"

namespace ob {

class SpriteMask : public Copyable<SpriteMask>, public ISpriteTarget {
public:
    SpriteMask() = default;
    explicit SpriteMask(SpritePtr s) : sprite(std::move(s)) {}

    SpritePtr sprite;
    float alphaCutoff = 0.2f;
    bool isCustomRangeActive = false;
    int frontSortingLayer = 0, frontSortingOrder = 0;
    int backSortingLayer = 0, backSortingOrder = 0;

    SpritePtr GetSprite() const override { return sprite; }
    void SetSprite(SpritePtr s) override { sprite = std::move(s); }

    // Whether a sprite at this sorting position is affected.
    bool AffectsSortingPosition(int sortingLayer, int sortingOrder) const;
    Affine2 SpriteToWorld() const;
    std::string TypeName() const override { return "SpriteMask"; }
};

}  // namespace ob

/*
 * Decides which sorting positions a mask reaches and maps the unit square onto its sprite's
 * rectangle in the world.
 */
#include "platform/render/SpriteMask.h"

#include "platform/core/GameObject.h"

namespace ob {

bool SpriteMask::AffectsSortingPosition(int sortingLayer, int sortingOrder) const {
    if (!isCustomRangeActive) return true;
    // Layers compare first and orders break ties: with back (0, 5) and front (1, 2), positions (0,
    // 6) and (1, 2) are affected, (0, 5) and (1, 3) are not.
    auto before = [](int la, int oa, int lb, int ob_) { return la < lb || (la == lb && oa < ob_); };
    // After the back position and up to the front one.
    const bool afterBack = before(backSortingLayer, backSortingOrder, sortingLayer, sortingOrder);
    const bool notPastFront = !before(frontSortingLayer, frontSortingOrder, sortingLayer, sortingOrder);
    return afterBack && notPastFront;
}

Affine2 SpriteMask::SpriteToWorld() const {
    if (!sprite) return transform().localToWorldMatrix();
    const Rect b = sprite->localBounds();
    return transform().localToWorldMatrix() * Affine2{b.width, 0, 0, b.height, b.x, b.y};
}

}  // namespace ob

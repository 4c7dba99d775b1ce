#include "platform/render/SpriteRenderer.h"

#include "platform/core/GameObject.h"

namespace ob {

Affine2 SpriteRenderer::SpriteToWorld() const {
    if (!sprite) return transform().localToWorldMatrix();
    const Rect b = sprite->localBounds();
    // Flips mirror about the pivot, which sits at the object's origin.
    const float sx = flipX ? -1.0f : 1.0f, sy = flipY ? -1.0f : 1.0f;
    const Affine2 local{b.width * sx, 0, 0, b.height * sy, b.x * sx, b.y * sy};
    return transform().localToWorldMatrix() * local;
}

}  // namespace ob

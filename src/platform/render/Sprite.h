// Sprite: a rectangle of a texture with a pivot, drawn at 100 pixels per world unit unless it
// says otherwise. `rect` is in texture pixels from the texture's top-left corner; `pivot` is
// normalized inside the rectangle from its bottom-left (0.5, 0.5 is the centre); `border` is the
// nine-slice border in pixels (left, bottom, right, top) for interface images.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ob {

struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool operator==(const SpriteBorder&) const = default;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite {
public:
    std::string name;
    TexturePtr texture;
    Rect rect;
    Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    SpriteBorder border;

    static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f, std::string name = {});
    // The whole texture, pivot at the centre.
    static std::shared_ptr<Sprite> FromTexture(TexturePtr texture, std::string name = {});

    // Size in world units.
    Vec2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    // Local bounds in world units around the pivot (lower-left corner and size).
    Rect localBounds() const {
        const Vec2 s = worldSize();
        return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
    }
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace ob

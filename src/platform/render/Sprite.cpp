/*
 * Builds shared sprites; the texture shortcut works out a rectangle and a name, then hands over to
 * the general factory.
 */
#include "platform/render/Sprite.h"

namespace ob {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, Rect rect, Vec2 pivot, float pixelsPerUnit,
                                       std::string name) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // Zero, negative and NaN values all fail this comparison and become 100.
    s->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->name = std::move(name);
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(TexturePtr texture, std::string name) {
    Rect r{0, 0, 0, 0};
    if (texture) r = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // Read before the next line moves `texture` away.
    if (name.empty() && texture) name = texture->name;
    return Create(std::move(texture), r, {0.5f, 0.5f}, 100.0f, std::move(name));
}

}  // namespace ob

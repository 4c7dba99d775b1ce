// RawImage: an interface graphic that shows a whole texture (or the `uvRect` part of it, in
// normalized units from the bottom-left) stretched over its rectangle, tinted by its colour.
// Render textures that cameras draw into are shown this way (the versus view); they are drawn
// before the screen, so the image shows the current frame.
#pragma once

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace ob {

class RawImage : public Copyable<RawImage, Graphic> {
public:
    RawImage() = default;
    explicit RawImage(TexturePtr t) : texture(std::move(t)) {}

    TexturePtr texture;
    Rect uvRect{0, 0, 1, 1};

    std::string TypeName() const override { return "RawImage"; }

protected:
    void OnPopulate(UIDrawContext& ctx, const Affine2& toScreen, const Rect& rect, Color finalColor) override;
};

}  // namespace ob

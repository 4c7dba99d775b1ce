#include "platform/ui/RawImage.h"

namespace ob {

void RawImage::OnPopulate(UIDrawContext& ctx, const Affine2& M, const Rect& r, Color c) {
    Rect uv{};
    if (texture) {
        const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
        // Texture pixels from the top-left: the top of the normalized rectangle is its lowest row index.
        uv = {uvRect.x * w, (1 - uvRect.y - uvRect.height) * h, uvRect.width * w, uvRect.height * h};
    }
    ctx.Quad(texture, uv, M * Affine2{r.width, 0, 0, r.height, r.x, r.y}, c);
}

}  // namespace ob

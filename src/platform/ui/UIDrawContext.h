// What an interface graphic needs to draw itself: the frame's draw list, the key of its canvas,
// the clip rectangle and masks of the RectMask2D/Mask components above it, the alpha of the
// canvas groups above it, and the canvas scale (screen pixels per reference pixel). Built by the
// UISystem's draw pass while it walks a canvas; graphics add items through Submit helpers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/DrawList.h"

namespace ob {

struct UIDrawContext {
    DrawList* list = nullptr;
    DrawKey key;
    bool hasClip = false;
    Rect clip;  // screen pixels
    std::vector<uint32_t> masks;
    float alpha = 1;
    float canvasScale = 1;

    // Whether the local rectangle `r`, placed by `toScreen`, lies wholly outside the screen or the
    // clip in force (it would draw no pixel). Items into render textures are never left out.
    bool Unseen(const Affine2& toScreen, const Rect& r) const {
        if (key.target != 0) return false;
        const Vec2 c[4] = {toScreen.Apply({r.x, r.y}), toScreen.Apply({r.x + r.width, r.y}),
                           toScreen.Apply({r.x, r.y + r.height}), toScreen.Apply({r.x + r.width, r.y + r.height})};
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const Vec2& p : c) {
            x0 = p.x < x0 ? p.x : x0;
            x1 = p.x > x1 ? p.x : x1;
            y0 = p.y < y0 ? p.y : y0;
            y1 = p.y > y1 ? p.y : y1;
        }
        float left = 0, bottom = 0, right = static_cast<float>(list->width()), top = static_cast<float>(list->height());
        if (hasClip) {
            left = clip.x > left ? clip.x : left;
            bottom = clip.y > bottom ? clip.y : bottom;
            right = clip.x + clip.width < right ? clip.x + clip.width : right;
            top = clip.y + clip.height < top ? clip.y + clip.height : top;
        }
        // A pixel apart, so edge smoothing never reaches in.
        return x1 < left - 1 || x0 > right + 1 || y1 < bottom - 1 || y0 > top + 1;
    }
    // Gives a new item the clip and masks in force.
    void Apply(DrawItem& item) const {
        if (hasClip) {
            item.hasClip = true;
            item.clipRect = clip;
        }
        if (!masks.empty())
            list->SetMasks(item, MaskInteraction::VisibleInsideMask, masks.data(), static_cast<uint32_t>(masks.size()));
    }
    DrawItem& Quad(const TexturePtr& texture, Rect uv, const Affine2& transform, Color color) {
        DrawItem& item = list->AddQuad(texture, uv, transform, color, key);
        Apply(item);
        return item;
    }
    DrawItem& Mesh(const TexturePtr& texture, const std::vector<DrawVertex>& vertices) {
        DrawItem& item = list->AddMesh(texture, vertices.data(), static_cast<uint32_t>(vertices.size()), key);
        Apply(item);
        return item;
    }
};

}  // namespace ob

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

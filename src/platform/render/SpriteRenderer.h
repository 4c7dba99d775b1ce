// SpriteRenderer: draws its sprite at its object's world transform (100 pixels per unit unless
// the sprite says otherwise), tinted by `color`, sorted by sorting layer, then order, then
// distance from the camera. The render system collects every one that is active and enabled.
#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/render/DrawList.h"
#include "platform/render/IColorTarget.h"
#include "platform/render/ISpriteTarget.h"
#include "platform/render/Sprite.h"

namespace ob {

class SpriteRenderer : public Copyable<SpriteRenderer>, public IColorTarget, public ISpriteTarget {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(SpritePtr s) : sprite(std::move(s)) {}

    SpritePtr sprite;
    Color color = Color::White();
    bool flipX = false, flipY = false;
    int sortingLayer = 0;  // value of the sorting layer: lower layers draw first
    int sortingOrder = 0;
    MaskInteraction maskInteraction = MaskInteraction::None;

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
    SpritePtr GetSprite() const override { return sprite; }
    void SetSprite(SpritePtr s) override { sprite = std::move(s); }

    // Unit square -> world: the sprite's rectangle around its pivot at the object's transform.
    Affine2 SpriteToWorld() const;
    std::string TypeName() const override { return "SpriteRenderer"; }
};

}  // namespace ob

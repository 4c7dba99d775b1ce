// Image: an interface graphic that shows a sprite (or a plain rectangle of its colour without
// one), stretched over its rectangle, nine-sliced when the sprite has borders and the type is
// Sliced, or partly filled: horizontally, vertically or radially around a corner, an edge or the
// centre, by `fillAmount` 0..1. Radial angles are measured in the rectangle's normalized space,
// so an eighth of a full circle from the top always ends at the top-right corner.
#pragma once

#include "platform/render/ISpriteTarget.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace ob {

class Image : public Copyable<Image, Graphic>, public ISpriteTarget {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values per method, as integers in `fillOrigin`.
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    Image() = default;
    explicit Image(SpritePtr s) : sprite(std::move(s)) {}

    SpritePtr sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;

    SpritePtr GetSprite() const override { return sprite; }
    void SetSprite(SpritePtr s) override { sprite = std::move(s); }

    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    // The filled part as a triangle list in the unit square (x right, y up), for drawing and tests.
    static void RadialFillPolygon(FillMethod method, int origin, float amount, bool clockwise,
                                  std::vector<Vec2>& triangles);

    std::string TypeName() const override { return "Image"; }

protected:
    void OnPopulate(UIDrawContext& ctx, const Affine2& toScreen, const Rect& rect, Color finalColor) override;

private:
    Rect DrawingRect(const Rect& rect) const;
};

}  // namespace ob

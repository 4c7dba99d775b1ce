/*
 * Draws a sprite, or a plain rectangle, along one of four paths: nine quads for a sliced sprite
 * with borders, one whole quad, one cropped quad for a straight fill, or a triangle mesh for a
 * radial fill. Fills are worked out in the unit square with y up. The same normalized range gives
 * both the place in the rectangle and the texture pixels, so a partial fill cuts the picture
 * instead of squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace ob {
namespace {

// Texture pixels (from the top-left) of a normalized point of the sprite's rectangle.
Vec2 SpriteUV(const Sprite* s, Vec2 n) {
    if (!s) return {};
    // Texture y runs down while n.y runs up, hence 1 - n.y: with rect.y 10 and height 20, n.y 1
    // gives row 10 and n.y 0 gives row 30.
    return {s->rect.x + n.x * s->rect.width, s->rect.y + (1 - n.y) * s->rect.height};
}

// Where a ray from `p` (inside or on the unit square) along `angle` leaves the square.
Vec2 SquareExit(Vec2 p, float angle) {
    const float dx = std::cos(angle), dy = std::sin(angle);
    constexpr float kEps = 1e-6f;
    float t = 1e9f;
    // The nearest side ahead gives the exit; a side almost parallel to the ray is skipped, which
    // avoids dividing by nearly zero. From (0.5, 0.5) at angle 0, t is 0.5 and the exit is (1,
    // 0.5).
    if (dx > kEps) t = std::min(t, (1 - p.x) / dx);
    if (dx < -kEps) t = std::min(t, -p.x / dx);
    if (dy > kEps) t = std::min(t, (1 - p.y) / dy);
    if (dy < -kEps) t = std::min(t, -p.y / dy);
    if (t > 1e8f) t = 0;
    return {std::clamp(p.x + dx * t, 0.0f, 1.0f), std::clamp(p.y + dy * t, 0.0f, 1.0f)};
}

}  // namespace

// Builds a fan around the centre from the points where the first and last rays leave the square
// and the corners passed between them, in order of angle. Radial360 from the top, clockwise,
// amount 0.25, gives (0.5, 1), (1, 1) and (1, 0.5), so two triangles. Old contents of tris are
// dropped; a zero amount or a method that is not radial leaves it empty.
void Image::RadialFillPolygon(FillMethod method, int origin, float amount, bool clockwise, std::vector<Vec2>& tris) {
    tris.clear();
    amount = Clamp01(amount);
    if (amount <= 0) return;
    constexpr float kHalfPi = kPi * 0.5f;
    Vec2 center{0.5f, 0.5f};
    float sweep = 2 * kPi;
    float startCw = 0;  // where a clockwise fill starts
    switch (method) {
        case FillMethod::Radial360: {
            static constexpr float kStart[4] = {-kHalfPi, 0, kHalfPi, kPi};  // bottom, right, top, left
            startCw = kStart[std::clamp(origin, 0, 3)];
            break;
        }
        case FillMethod::Radial180: {
            sweep = kPi;
            // The centre is the middle of the origin edge, and the clockwise start runs along that
            // edge: from the bottom it points left and sweeps over the top to the right.
            static constexpr Vec2 kCenter[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
            static constexpr float kStart[4] = {kPi, kHalfPi, 0, -kHalfPi};
            const int o = std::clamp(origin, 0, 3);
            center = kCenter[o];
            startCw = kStart[o];
            break;
        }
        case FillMethod::Radial90: {
            sweep = kHalfPi;
            static constexpr Vec2 kCenter[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            static constexpr float kStart[4] = {kHalfPi, 0, -kHalfPi, kPi};
            const int o = std::clamp(origin, 0, 3);
            center = kCenter[o];
            startCw = kStart[o];
            break;
        }
        default: return;
    }
    // Counter-clockwise fills start where the clockwise sweep would end and turn the other way.
    const float dir = clockwise ? -1.0f : 1.0f;
    // For Radial90 at the bottom-left, a clockwise fill starts pointing up and a counter-clockwise
    // one pointing right; both sweep the same quarter.
    const float start = clockwise ? startCw : startCw - sweep;
    const float covered = sweep * amount;

    static std::vector<std::pair<float, Vec2>> boundary;
    boundary.clear();
    boundary.emplace_back(0.0f, SquareExit(center, start));
    static constexpr Vec2 kCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vec2 c : kCorners) {
        const Vec2 d = c - center;
        // In Radial90 the centre is itself a corner, and that corner has no direction to measure.
        if (std::abs(d.x) < 1e-6f && std::abs(d.y) < 1e-6f) continue;
        float delta = (std::atan2(d.y, d.x) - start) * dir;
        while (delta < 0) delta += 2 * kPi;
        while (delta >= 2 * kPi) delta -= 2 * kPi;
        if (delta > 1e-5f && delta < covered - 1e-5f) boundary.emplace_back(delta, c);
    }
    std::sort(boundary.begin(), boundary.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    boundary.emplace_back(covered, SquareExit(center, start + dir * covered));
    for (size_t i = 0; i + 1 < boundary.size(); ++i) {
        tris.push_back(center);
        tris.push_back(boundary[i].second);
        tris.push_back(boundary[i + 1].second);
    }
}

Rect Image::DrawingRect(const Rect& r) const {
    if (!preserveAspect || !sprite || type == Type::Sliced || sprite->rect.width <= 0 || sprite->rect.height <= 0)
        return r;
    const float spriteAspect = sprite->rect.width / sprite->rect.height;
    if (r.height <= 0) return r;
    const float rectAspect = r.width / r.height;
    Rect out = r;
    // Shrink along one axis, keeping the pivot where it was.
    const float pivotX = r.width != 0 ? -r.x / r.width : 0.5f, pivotY = r.height != 0 ? -r.y / r.height : 0.5f;
    if (spriteAspect > rectAspect) {
        // A 200x100 sprite in a 100x100 rectangle at (-50, -50) gets height 50 and, with pivotY
        // 0.5, y -25.
        out.height = r.width / spriteAspect;
        out.y = r.y + (r.height - out.height) * pivotY;
    } else {
        out.width = r.height * spriteAspect;
        out.x = r.x + (r.width - out.width) * pivotX;
    }
    return out;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!sprite || !rt) return;
    // A sprite with 100 pixels per unit is sized one to one; at 200 it gets half its pixel size.
    const float k = 100.0f / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f);
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({sprite->rect.width * k, sprite->rect.height * k});
}

void Image::OnPopulate(UIDrawContext& ctx, const Affine2& M, const Rect& rect, Color c) {
    const Sprite* s = sprite.get();
    const TexturePtr tex = s ? s->texture : nullptr;
    const Rect r = DrawingRect(rect);
    if (r.width == 0 || r.height == 0) return;
    // An image draws inside its rectangle: one off the screen adds nothing to the frame.
    if (ctx.Unseen(M, r)) return;
    auto quad = [&](Rect local, Rect uv) {
        ctx.Quad(tex, uv, M * Affine2{local.width, 0, 0, local.height, local.x, local.y}, c);
    };
    const Rect fullUV = s ? s->rect : Rect{};

    if (type == Type::Sliced && s && !s->border.IsZero()) {
        const float k = 100.0f / (s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100.0f);
        float l = s->border.left * k, rr = s->border.right * k, b = s->border.bottom * k, t = s->border.top * k;
        // Borders wider than the rectangle shrink together and keep their ratio: 30 and 10 in a
        // width of 20 become 15 and 5, leaving no middle.
        if (l + rr > std::abs(r.width) && l + rr > 0) {
            const float f = std::abs(r.width) / (l + rr);
            l *= f;
            rr *= f;
        }
        if (b + t > std::abs(r.height) && b + t > 0) {
            const float f = std::abs(r.height) / (b + t);
            b *= f;
            t *= f;
        }
        const float xs[4] = {r.x, r.x + l, r.x + r.width - rr, r.x + r.width};
        const float ys[4] = {r.y, r.y + b, r.y + r.height - t, r.y + r.height};
        const Rect& sr = s->rect;
        const float ux[4] = {sr.x, sr.x + s->border.left, sr.x + sr.width - s->border.right, sr.x + sr.width};
        // Listed from the bottom up to match ys, so the values fall. The texture cuts use the
        // unscaled borders, since k and the shrinking change only the drawn size.
        const float uy[4] = {sr.y + sr.height, sr.y + sr.height - s->border.bottom, sr.y + s->border.top, sr.y};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !fillCenter) continue;
                const Rect local{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                if (local.width <= 0 || local.height <= 0) continue;
                quad(local, Rect{ux[i], uy[j + 1], ux[i + 1] - ux[i], uy[j] - uy[j + 1]});
            }
        }
        return;
    }

    if (type != Type::Filled || fillAmount >= 1) {
        quad(r, fullUV);
        return;
    }
    const float amount = Clamp01(fillAmount);
    if (amount <= 0) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        const bool horizontal = fillMethod == FillMethod::Horizontal;
        const bool fromEnd = fillOrigin == 1;  // right or top
        // With amount 0.3 the filled span is 0 to 0.3, or 0.7 to 1 from the far end.
        float n0 = fromEnd ? 1 - amount : 0, n1 = fromEnd ? 1 : amount;
        Rect local = r;
        Vec2 uvA{0, 0}, uvB{1, 1};
        if (horizontal) {
            local.x = r.x + r.width * n0;
            local.width = r.width * (n1 - n0);
            uvA.x = n0;
            uvB.x = n1;
        } else {
            local.y = r.y + r.height * n0;
            local.height = r.height * (n1 - n0);
            uvA.y = n0;
            uvB.y = n1;
        }
        // The texture rectangle starts at its top-left pixel, which is the point with the largest
        // normalized y.
        const Vec2 tl = SpriteUV(s, {uvA.x, uvB.y}), br = SpriteUV(s, {uvB.x, uvA.y});
        quad(local, Rect{tl.x, tl.y, br.x - tl.x, br.y - tl.y});
        return;
    }
    // Scratch kept across frames (drawing runs on the main thread only).
    static std::vector<Vec2> tris;
    static std::vector<DrawVertex> verts;
    RadialFillPolygon(fillMethod, fillOrigin, amount, fillClockwise, tris);
    if (tris.empty()) return;
    verts.clear();
    for (Vec2 n : tris) {
        const Vec2 local{r.x + n.x * r.width, r.y + n.y * r.height};
        verts.push_back(DrawVertex{M.Apply(local), SpriteUV(s, n), c});
    }
    ctx.Mesh(tex, verts);
}

}  // namespace ob

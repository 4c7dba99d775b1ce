/*
 * Collects a frame's quads, meshes, glyphs and masks, and works out their drawing order and the
 * pixels they can touch. Begin must come first in each frame, since it empties the vectors that
 * the Add methods append to. Every item goes through AddQuad, which numbers it and marks the order
 * as stale; Sorted rebuilds the order on demand. Meshes and masks live in shared vectors, and
 * items refer to them by first index and count.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Font.h"
#include "platform/render/Utf8.h"

namespace ob {

void DrawList::Begin(int screenWidth, int screenHeight, Color clearColor) {
    _width = screenWidth;
    _height = screenHeight;
    _clearColor = clearColor;
    // Slot 0 always stands for the screen. Cutting the list to it lets go of the last frame's
    // target textures.
    _targets.resize(1);
    _targets[0] = DrawTarget{};
    _items.clear();
    _masks.clear();
    _maskRefs.clear();
    _vertices.clear();
    _sorted.clear();
    _dirty = true;
}

uint16_t DrawList::AddTarget(const TexturePtr& texture, Color clearColor, bool clear) {
    // Starts at 1 to pass over the screen. A texture that is already listed keeps the clear
    // settings of its first call, and the new ones are ignored.
    for (size_t i = 1; i < _targets.size(); ++i)
        if (_targets[i].texture == texture) return static_cast<uint16_t>(i);
    _targets.push_back(DrawTarget{texture, clearColor, clear});
    return static_cast<uint16_t>(_targets.size() - 1);
}

DrawItem& DrawList::AddQuad(const TexturePtr& texture, Rect uv, const Affine2& transform, Color color,
                            const DrawKey& key) {
    DrawItem& item = _items.emplace_back();
    item.texture = texture;
    item.uv = uv;
    item.transform = transform;
    item.color = color;
    item.key = key;
    // Equals the item's index, so it is unique within the frame and can settle ties in Sorted.
    item.sequence = static_cast<uint32_t>(_items.size() - 1);
    _dirty = true;
    return item;
}

DrawItem& DrawList::AddRect(Rect r, Color color, const DrawKey& key) {
    // Scales the unit square to the rectangle: for x 10, y 20, width 30 and height 40, the corner
    // (1, 1) lands on (40, 60).
    return AddQuad(nullptr, {}, Affine2{r.width, 0, 0, r.height, r.x, r.y}, color, key);
}

DrawItem& DrawList::AddMesh(const TexturePtr& texture, const DrawVertex* vertices, uint32_t count, const DrawKey& key) {
    DrawItem& item = AddQuad(texture, {}, Affine2{}, Color::White(), key);
    item.vertexFirst = static_cast<uint32_t>(_vertices.size());
    // Drops vertices that do not complete a triangle, so 8 become 6.
    item.vertexCount = count - count % 3;
    // The source must not lie inside _vertices itself, because the insert may move that storage.
    _vertices.insert(_vertices.end(), vertices, vertices + item.vertexCount);
    return item;
}

uint32_t DrawList::AddMask(const DrawMask& mask) {
    _masks.push_back(mask);
    return static_cast<uint32_t>(_masks.size() - 1);
}

void DrawList::SetMasks(DrawItem& item, MaskInteraction interaction, const uint32_t* masks, uint32_t count) {
    item.maskInteraction = interaction;
    // The item's references form one unbroken run at the end of the shared list. The count is
    // taken from the growth in size, because dropped indices add nothing: with two masks in the
    // list, the indices {0, 5} store one reference. Masks must therefore be added before the items
    // that name them.
    item.maskFirst = static_cast<uint32_t>(_maskRefs.size());
    // Indices that name no mask are dropped.
    for (uint32_t k = 0; k < count; ++k)
        if (masks[k] < _masks.size()) _maskRefs.push_back(masks[k]);
    item.maskCount = static_cast<uint32_t>(_maskRefs.size()) - item.maskFirst;
}

float DrawList::AddText(Font& font, std::string_view utf8, const Affine2& toTarget, Color color, const DrawKey& key,
                        const Rect* clip) {
    float pen = 0;
    char32_t prev = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = Utf8::Next(utf8, pos);
        pen += font.Kerning(prev, cp);
        const Glyph& g = font.GetGlyph(cp);
        if (g.width > 0 && g.height > 0) {
            // Maps the unit square to the glyph's box relative to the baseline. A glyph with maxY
            // 9 and height 12 has its bottom edge at -3, below the line. toTarget is applied after
            // this, so rotation and scale act on the whole line.
            const Affine2 local{g.width, 0, 0, g.height, pen + g.minX, g.maxY - g.height};
            DrawItem& item = AddQuad(font.atlas(), g.uv, toTarget * local, color, key);
            if (clip) {
                item.hasClip = true;
                item.clipRect = *clip;
            }
        }
        // Outside the size check, so a blank glyph such as a space still moves the pen.
        pen += g.advance;
        prev = cp;
    }
    return pen;
}

Rect DrawList::Bounds(const DrawItem& item) const {
    // Starts inside out, so the first point replaces all four limits.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    auto grow = [&](Vec2 p) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    };
    if (item.vertexCount == 0) {
        for (Vec2 u : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) grow(item.transform.Apply(u));
    } else {
        // Held to the vertices present, so a range that runs past the end is not read.
        const size_t end = std::min<size_t>(static_cast<size_t>(item.vertexFirst) + item.vertexCount, _vertices.size());
        for (size_t k = item.vertexFirst; k < end; ++k) grow(_vertices[k].position);
    }
    if (item.hasClip) {
        x0 = std::max(x0, item.clipRect.x);
        y0 = std::max(y0, item.clipRect.y);
        x1 = std::min(x1, item.clipRect.x + item.clipRect.width);
        y1 = std::min(y1, item.clipRect.y + item.clipRect.height);
    }
    // Written as a negation so that a NaN limit also counts as empty. Limits still at their start
    // value are returned as 0.
    if (!(x1 > x0 && y1 > y0)) return {x0 < 1e30f ? x0 : 0, y0 < 1e30f ? y0 : 0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Finds the box of inked texels in the source rectangle, widens it by what filtering can reach,
// turns it back into a part of the unit square and transforms that part to target pixels. Whenever
// the ink cannot be told, it falls back to the full bounds, which may be too large but never too
// small.
Rect DrawList::DrawnBounds(const DrawItem& item) const {
    const Rect full = Bounds(item);
    const Texture* tex = item.texture.get();
    if (item.vertexCount != 0 || !tex || tex->isRenderTarget || !(full.width > 0 && full.height > 0)) return full;
    const Rect& uv = item.uv;
    // A zero width or height would divide by zero below, and values that are not finite cannot be
    // converted to int.
    if (!(std::abs(uv.width) > 0 && std::abs(uv.height) > 0 && std::isfinite(uv.x + uv.width + uv.y + uv.height)))
        return full;
    const float ux0 = std::min(uv.x, uv.x + uv.width), ux1 = std::max(uv.x, uv.x + uv.width);
    const float uy0 = std::min(uv.y, uv.y + uv.height), uy1 = std::max(uv.y, uv.y + uv.height);
    // Keeps the float to int conversions below well inside the range of int.
    if (ux0 < -1e6f || uy0 < -1e6f || ux1 > 1e6f || uy1 > 1e6f) return full;
    // Every texel a fetch may read: the source rectangle's and one more on each side (a GPU's
    // bilinear filter reaches one texel past the rectangle at its edges).
    const int rx0 = static_cast<int>(std::floor(ux0)) - 1, rx1 = static_cast<int>(std::ceil(ux1)) + 1;
    const int ry0 = static_cast<int>(std::floor(uy0)) - 1, ry1 = static_cast<int>(std::ceil(uy1)) + 1;
    Texture::Box ink;
    if (!tex->InkedBox(rx0, ry0, rx1, ry1, ink)) return full;
    if (ink.x0 >= ink.x1 || ink.y0 >= ink.y1) return {full.x, full.y, 0, 0};
    // A bilinear fetch at u reads texel columns floor(u - 0.5) and the next, a nearest one
    // floor(u): either meets columns [x0, x1) only for u in [x0 - 0.5, x1 + 0.5). A fetch held to
    // the source rectangle reads its edge texels (and the next) from anywhere beyond the edge, so
    // ink within two texels of an edge is reached from all of that side. One texel more for the
    // rounding of sample positions (fixed-point stepping, a GPU's sub-texel precision).
    constexpr float kReach = 1.5f;
    // For a source of columns 0 to 16 with ink in [6, 10), the reach is 4.5 to 11.5, which is s
    // from about 0.28 to 0.72. Ink starting at column 2 counts as near the edge, so the reach
    // starts at -1.5 and is later clamped to s = 0.
    const float lu0 = ink.x0 <= std::floor(ux0) + 2 ? ux0 - kReach : ink.x0 - kReach;
    const float lu1 = ink.x1 >= std::ceil(ux1) - 2 ? ux1 + kReach : ink.x1 + kReach;
    const float lv0 = ink.y0 <= std::floor(uy0) + 2 ? uy0 - kReach : ink.y0 - kReach;
    const float lv1 = ink.y1 >= std::ceil(uy1) - 2 ? uy1 + kReach : ink.y1 + kReach;
    // Texel (u, v) = (uv.x + s * uv.width, uv.y + (1 - t) * uv.height) for unit square (s, t).
    float s0 = (lu0 - uv.x) / uv.width, s1 = (lu1 - uv.x) / uv.width;
    // v runs down while t runs up, so the limits come out reversed for a positive height. A
    // negative width or height flips them too, hence the swaps.
    float t0 = 1 - (lv0 - uv.y) / uv.height, t1 = 1 - (lv1 - uv.y) / uv.height;
    if (s0 > s1) std::swap(s0, s1);
    if (t0 > t1) std::swap(t0, t1);
    s0 = std::max(s0, 0.0f);
    t0 = std::max(t0, 0.0f);
    s1 = std::min(s1, 1.0f);
    t1 = std::min(t1, 1.0f);
    if (!(s1 > s0 && t1 > t0)) return {full.x, full.y, 0, 0};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    // All four corners are needed because the transform may rotate the part.
    for (Vec2 u : {Vec2{s0, t0}, Vec2{s1, t0}, Vec2{s1, t1}, Vec2{s0, t1}}) {
        const Vec2 p = item.transform.Apply(u);
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // Within the quad's own bounds (and its clip).
    x0 = std::max(x0, full.x);
    y0 = std::max(y0, full.y);
    x1 = std::min(x1, full.x + full.width);
    y1 = std::min(y1, full.y + full.height);
    if (!(x1 > x0 && y1 > y0)) return {full.x, full.y, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

const std::vector<uint32_t>& DrawList::Sorted() const {
    // Only Begin and AddQuad set _dirty, so keys should be final before the order is first asked
    // for.
    if (!_dirty && _sorted.size() == _items.size()) return _sorted;
    _sorted.resize(_items.size());
    for (uint32_t i = 0; i < _sorted.size(); ++i) _sorted[i] = i;
    // Render targets (1..n) before the screen (0); then the key; submission breaks ties.
    auto targetRank = [](uint16_t t) { return t == 0 ? 0x10000u : static_cast<unsigned>(t); };
    std::sort(_sorted.begin(), _sorted.end(), [&](uint32_t ia, uint32_t ib) {
        const DrawItem& a = _items[ia];
        const DrawItem& b = _items[ib];
        if (a.key.target != b.key.target) return targetRank(a.key.target) < targetRank(b.key.target);
        if (a.key.layer != b.key.layer) return a.key.layer < b.key.layer;
        if (a.key.sortingLayer != b.key.sortingLayer) return a.key.sortingLayer < b.key.sortingLayer;
        if (a.key.order != b.key.order) return a.key.order < b.key.order;
        if (a.key.depth != b.key.depth) return a.key.depth > b.key.depth;
        // Sequence numbers differ between items, so the order is total and std::sort need not be
        // stable.
        return a.sequence < b.sequence;
    });
    _dirty = false;
    return _sorted;
}

}  // namespace ob

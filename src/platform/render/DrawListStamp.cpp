/*
 * Remembers a drawn list and tells how far a later one would draw the same. Capture copies the
 * list and records a state for each texture, because pixels can change while the pointer stays the
 * same. SameFrame compares the frame-wide parts, and the three queries start from it before they
 * compare items: Matches gives yes or no, UnchangedPrefix a count in drawing order, and
 * ChangedAreas a set of rectangles.
 */
#include "platform/render/DrawListStamp.h"

#include <algorithm>

namespace ob {

namespace {

// Compares floats exactly, so the smallest move counts as a change. A NaN never equals itself, so
// an item holding one is treated as changed each time.
bool SameAffine(const Affine2& a, const Affine2& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool SameKey(const DrawKey& a, const DrawKey& b) {
    return a.layer == b.layer && a.sortingLayer == b.sortingLayer && a.order == b.order && a.depth == b.depth &&
           a.target == b.target;
}

}  // namespace

DrawListStamp::TextureState DrawListStamp::StateOf(const TexturePtr& texture) {
    if (!texture) return {};
    return {texture, texture->revision(), texture->filterMode, texture->isRenderTarget};
}

// Sets the values recorded at capture against the texture's present ones, which is how a change of
// pixels or filter behind an unchanged pointer is noticed.
bool DrawListStamp::Same(const TextureState& state, const TexturePtr& texture) {
    if (state.texture != texture) return false;
    if (!texture) return true;
    return state.revision == texture->revision() && state.filter == texture->filterMode &&
           state.isRenderTarget == texture->isRenderTarget;
}

// Leaves the texture out, so callers pair it with Same. Mask and vertex ranges are compared only
// as numbers, which is enough because SameFrame has already compared the data they point into. A
// clip rectangle matters only when the clip is on.
bool DrawListStamp::SameItem(const DrawItem& a, const DrawItem& b) {
    // Sequence numbers are left out: the order they give is the order of the vector, compared as is.
    return a.uv == b.uv && SameAffine(a.transform, b.transform) && a.color == b.color && SameKey(a.key, b.key) &&
           a.hasClip == b.hasClip && (!a.hasClip || a.clipRect == b.clipRect) &&
           a.maskInteraction == b.maskInteraction && a.maskFirst == b.maskFirst && a.maskCount == b.maskCount &&
           a.vertexFirst == b.vertexFirst && a.vertexCount == b.vertexCount &&
           a.forcePointSampling == b.forcePointSampling;
}

bool DrawListStamp::SameMask(const DrawMask& a, const DrawMask& b) {
    return a.uv == b.uv && SameAffine(a.transform, b.transform) && a.alphaCutoff == b.alphaCutoff;
}

// States are pushed in list order, so index i of each texture vector belongs to index i of the
// copied list. The queries depend on this pairing.
void DrawListStamp::Capture(const DrawList& list) {
    _captured = true;
    _width = list.width();
    _height = list.height();
    _clearColor = list.clearColor();
    _items = list.items();
    _itemTextures.clear();
    for (const DrawItem& item : list.items()) _itemTextures.push_back(StateOf(item.texture));
    _masks = list.masks();
    _maskTextures.clear();
    for (const DrawMask& mask : list.masks()) _maskTextures.push_back(StateOf(mask.texture));
    _maskRefs = list.maskRefs();
    _vertices = list.vertices();
    _targets = list.targets();
    _targetTextures.clear();
    for (const DrawTarget& target : list.targets()) _targetTextures.push_back(StateOf(target.texture));
}

// Drops the copies that hold textures. The mask references and vertices may stay, since SameFrame
// fails until the next Capture overwrites them.
void DrawListStamp::Clear() {
    _captured = false;
    _items.clear();
    _itemTextures.clear();
    _masks.clear();
    _maskTextures.clear();
    _targets.clear();
    _targetTextures.clear();
}

bool DrawListStamp::SameFrame(const DrawList& list) const {
    if (!_captured || list.width() != _width || list.height() != _height || !(list.clearColor() == _clearColor))
        return false;
    const auto& items = list.items();
    const auto& masks = list.masks();
    const auto& targets = list.targets();
    // Sizes must agree before the loops below, which use one index for both sides. One added or
    // removed item is thus enough to make the whole frame differ.
    if (items.size() != _items.size() || masks.size() != _masks.size() || targets.size() != _targets.size() ||
        list.maskRefs() != _maskRefs || list.vertices().size() != _vertices.size())
        return false;
    for (size_t i = 0; i < masks.size(); ++i)
        if (!SameMask(masks[i], _masks[i]) || !Same(_maskTextures[i], masks[i].texture)) return false;
    for (size_t i = 0; i < targets.size(); ++i)
        if (!(targets[i].clearColor == _targets[i].clearColor) || targets[i].clear != _targets[i].clear ||
            !Same(_targetTextures[i], targets[i].texture))
            return false;
    const auto& vertices = list.vertices();
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!(vertices[i].position == _vertices[i].position) || !(vertices[i].uv == _vertices[i].uv) ||
            !(vertices[i].color == _vertices[i].color))
            return false;
    return true;
}

bool DrawListStamp::Matches(const DrawList& list) const {
    if (!SameFrame(list)) return false;
    const auto& items = list.items();
    for (size_t i = 0; i < items.size(); ++i)
        if (!SameItem(items[i], _items[i]) || !Same(_itemTextures[i], items[i].texture)) return false;
    return true;
}

size_t DrawListStamp::UnchangedPrefix(const DrawList& list) const {
    if (!SameFrame(list)) return 0;
    const auto& items = list.items();
    // With every key as before, the drawing order is the captured one.
    for (size_t i = 0; i < items.size(); ++i)
        if (!SameKey(items[i].key, _items[i].key)) return 0;
    size_t n = 0;
    // Counts along the drawing order, not the submission order. If items draw as 2, 0, 1 and only
    // item 0 changed, the result is 1. Later items are not counted even when they are unchanged.
    for (uint32_t i : list.Sorted()) {
        if (!SameItem(items[i], _items[i]) || !Same(_itemTextures[i], items[i].texture)) break;
        ++n;
    }
    return n;
}

// True with no areas means that no visible change was found. False means the change cannot be
// narrowed to rectangles, and areas is then left empty. The rectangles may overlap, as they are
// not merged.
bool DrawListStamp::ChangedAreas(const DrawList& list, std::vector<Rect>& areas) const {
    areas.clear();
    if (!SameFrame(list)) return false;
    const auto& items = list.items();
    // Where the item can change a pixel: the part of its quad that its picture's ink reaches,
    // told by the picture's pixels as they are now (DrawnBounds), so only for a picture whose
    // pixels are as they were drawn then.
    auto add = [&](const DrawItem& item, bool pixelsAsDrawn) {
        if (item.color.a <= 0) return;  // not drawn
        const Rect b = pixelsAsDrawn ? list.DrawnBounds(item) : list.Bounds(item);
        if (b.width > 0 && b.height > 0) areas.push_back(b);
    };
    for (size_t i = 0; i < items.size(); ++i) {
        // A new key may move the item anywhere in the drawing order.
        if (!SameKey(items[i].key, _items[i].key)) {
            // Discards the areas gathered so far, so a caller never gets a partial list along with
            // false.
            areas.clear();
            return false;
        }
        if (SameItem(items[i], _items[i]) && Same(_itemTextures[i], items[i].texture)) continue;
        const TextureState& before = _itemTextures[i];
        // Adds the place the item covers now, and then the place it covered before, so that what
        // lay behind it is included. A sprite that moves from x 10 to x 50 gives two rectangles.
        add(items[i], true);
        // The vertices it refers to are the same as before (SameFrame).
        add(_items[i], before.texture && !before.isRenderTarget && before.revision == before.texture->revision());
    }
    return true;
}

}  // namespace ob

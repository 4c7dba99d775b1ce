// DrawListStamp: what a draw list showed, kept to tell whether the next frame's list would draw
// the same picture. It holds every field that reaches the pixels (items, masks, mesh vertices,
// targets, size, clear colour) and each texture's revision and filter at the time, so a texture
// whose pixels change since (a font atlas gaining glyphs, a generated picture) counts as a change.
// It holds the textures too, so a freed texture's address cannot come back as a "same" texture.
// A window uses it to skip drawing and presenting frames that would look the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/DrawList.h"

namespace ob {

class DrawListStamp {
public:
    // Records `list` as the picture now shown.
    void Capture(const DrawList& list);
    // True when `list` would draw exactly what was captured last (false before any capture).
    bool Matches(const DrawList& list) const;
    // How many items at the start of `list`'s drawing order are drawn exactly as in the captured
    // list (0 when anything shared by all items differs: size, clear colour, masks, vertices,
    // targets, or any item's sort key). A renderer may keep the picture of those items.
    size_t UnchangedPrefix(const DrawList& list) const;
    // Where `list` would draw differently from the captured list, in list pixels (bottom-left
    // origin): the bounds, before and after, of every item that changed (`areas`, replaced), cut
    // to where its picture's ink can reach (DrawList::DrawnBounds).
    // False when that cannot be told by item (nothing captured, or anything shared by all items
    // differs, as for UnchangedPrefix): the whole picture is then to be drawn. True with no
    // areas when nothing changed.
    bool ChangedAreas(const DrawList& list, std::vector<Rect>& areas) const;
    // Forgets the capture: the next Matches is false (the window lost its picture).
    void Clear();
    bool empty() const { return !_captured; }

private:
    struct TextureState {
        TexturePtr texture;
        uint64_t revision = 0;
        FilterMode filter = FilterMode::Bilinear;
        bool isRenderTarget = false;
    };
    static TextureState StateOf(const TexturePtr& texture);
    static bool Same(const TextureState& state, const TexturePtr& texture);
    static bool SameItem(const DrawItem& a, const DrawItem& b);
    static bool SameMask(const DrawMask& a, const DrawMask& b);
    // Everything but the items' own looks (and their textures) is as captured.
    bool SameFrame(const DrawList& list) const;

    bool _captured = false;
    int _width = 0, _height = 0;
    Color _clearColor;
    std::vector<DrawItem> _items;
    std::vector<TextureState> _itemTextures;
    std::vector<DrawMask> _masks;
    std::vector<TextureState> _maskTextures;
    std::vector<uint32_t> _maskRefs;
    std::vector<DrawVertex> _vertices;
    std::vector<DrawTarget> _targets;
    std::vector<TextureState> _targetTextures;
};

}  // namespace ob

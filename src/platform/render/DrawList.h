// DrawList: everything one frame draws, as textured quads and triangle meshes in target pixels
// (origin bottom-left, y up). The render system fills it at the engine's Render hook (world
// sprites through each camera, then the interface passes); a renderer (software or SDL) then
// draws it in sorted order. Items hold shared textures, so a list stays drawable after the
// objects that made it are gone. Capacity is kept across frames (Begin does not free).
//
// Order: items of render-texture targets first (in target order), then the screen; inside a
// target by (layer, sortingLayer, order, depth descending, submission). `layer` separates
// cameras (their depth) and canvases (kOverlayLayer and up).
//
// Masks: a masked item shows only where at least one of its masks covers the pixel with alpha
// above the mask's cutoff (VisibleInsideMask), or only where none does (VisibleOutsideMask).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace ob {

class Font;

enum class MaskInteraction : uint8_t { None, VisibleInsideMask, VisibleOutsideMask };

// One vertex of a mesh item: position in target pixels, uv in texture pixels from the top-left.
struct DrawVertex {
    Vec2 position;
    Vec2 uv;
    Color color = Color::White();
};

// Where an item goes and where it sorts.
struct DrawKey {
    int layer = 0;         // camera depth for world items; canvases from DrawLayer::kOverlay
    int sortingLayer = 0;  // sorting layer value (lower draws first)
    int order = 0;         // order inside the sorting layer
    float depth = 0;       // farther first: larger depth draws earlier (world: distance to camera)
    uint16_t target = 0;   // 0: the screen; else DrawList::AddTarget's index
};

struct DrawLayer {
    static constexpr int kOverlay = 1 << 20;  // interface canvases draw above every camera
};

struct DrawMask {
    TexturePtr texture;  // null: the whole quad covers
    Rect uv;             // in texture pixels from the top-left
    Affine2 transform;   // unit square -> target pixels, as for quads
    float alphaCutoff = 0.2f;
};

struct DrawItem {
    TexturePtr texture;  // null: a plain quad in `color`
    // Source rectangle in texture pixels from the texture's top-left corner.
    Rect uv;
    // Maps the unit square to target pixels: (0,0) is the source rectangle's bottom-left corner,
    // (1,1) its top-right. A negative scale flips.
    Affine2 transform;
    Color color = Color::White();
    DrawKey key;
    uint32_t sequence = 0;  // submission order, set by the list
    bool hasClip = false;
    Rect clipRect;  // target pixels; only inside it is drawn
    MaskInteraction maskInteraction = MaskInteraction::None;
    uint32_t maskFirst = 0, maskCount = 0;      // range of DrawList::maskRefs()
    uint32_t vertexFirst = 0, vertexCount = 0;  // a mesh of triangles when vertexCount > 0
    // Filtering for this item (texts and pixel art may want Point); default follows the texture.
    bool forcePointSampling = false;
};

// A render texture that cameras draw into this frame.
struct DrawTarget {
    TexturePtr texture;  // null for the screen
    Color clearColor = Color::Clear();
    bool clear = true;
};

class DrawList {
public:
    // Starts a frame for a screen of this size (drawable pixels).
    void Begin(int screenWidth, int screenHeight, Color clearColor = Color::Black());

    int width() const { return _width; }
    int height() const { return _height; }
    Color clearColor() const { return _clearColor; }
    void SetClearColor(Color c) { _clearColor = c; }

    // A render-texture target; returns the index for DrawKey::target. Same texture, same index.
    uint16_t AddTarget(const TexturePtr& texture, Color clearColor, bool clear = true);
    const std::vector<DrawTarget>& targets() const { return _targets; }  // [0] is the screen

    // The returned reference is valid until the next Add.
    DrawItem& AddQuad(const TexturePtr& texture, Rect uv, const Affine2& transform, Color color, const DrawKey& key);
    DrawItem& AddRect(Rect screenRect, Color color, const DrawKey& key);
    DrawItem& AddMesh(const TexturePtr& texture, const DrawVertex* vertices, uint32_t count, const DrawKey& key);

    uint32_t AddMask(const DrawMask& mask);
    // Masks the item with the given masks (indices from AddMask).
    void SetMasks(DrawItem& item, MaskInteraction interaction, const uint32_t* masks, uint32_t count);

    // One line of text from its baseline origin: `toTarget` maps text pixels (x right along the
    // line, y up from the baseline) to target pixels. Returns the pen advance in text pixels.
    // Each glyph is one quad of the font's atlas; blank glyphs add nothing.
    float AddText(Font& font, std::string_view utf8, const Affine2& toTarget, Color color, const DrawKey& key,
                  const Rect* clip = nullptr);

    const std::vector<DrawItem>& items() const { return _items; }
    std::vector<DrawItem>& items() { return _items; }
    const std::vector<DrawMask>& masks() const { return _masks; }
    const std::vector<uint32_t>& maskRefs() const { return _maskRefs; }
    const std::vector<DrawVertex>& vertices() const { return _vertices; }

    // The part of the target an item can touch, in target pixels: its quad's or mesh's bounding
    // box, cut to its clip rectangle (masks only remove from it). Width or height 0 when none.
    Rect Bounds(const DrawItem& item) const;
    // Where an item can change a pixel: Bounds, cut for a textured quad to the part whose samples
    // can meet a texel that is not fully transparent, where its texture has found its clear
    // blocks (Texture::InkedBox) and is not a render target; else Bounds. Width or height 0 when
    // it draws nothing.
    Rect DrawnBounds(const DrawItem& item) const;

    // Item indices in drawing order (sorts when items changed since the last call).
    const std::vector<uint32_t>& Sorted() const;
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }

private:
    int _width = 0, _height = 0;
    Color _clearColor = Color::Black();
    std::vector<DrawTarget> _targets{DrawTarget{}};
    std::vector<DrawItem> _items;
    std::vector<DrawMask> _masks;
    std::vector<uint32_t> _maskRefs;
    std::vector<DrawVertex> _vertices;
    mutable std::vector<uint32_t> _sorted;
    mutable bool _dirty = true;
};

}  // namespace ob

// SoftwareRenderer: draws a DrawList into an RGBA8 texture on the CPU, the same way on every
// machine: render-texture targets first, then the screen; nearest or bilinear sampling, straight
// alpha "over" blending, tint, clip rectangles and sprite masks. Used by the headless backend for
// screenshots, by tests, and by the SDL backend for masked items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Texture.h"

namespace ob {

class SoftwareRenderer {
public:
    enum class Sampling { Nearest, Bilinear };
    Sampling sampling = Sampling::Bilinear;
    // Threads that share a picture by bands of rows (1: the calling thread alone). Builds
    // without threads ignore it.
    int threads = 1;

    SoftwareRenderer();
    ~SoftwareRenderer();
    SoftwareRenderer(SoftwareRenderer&&) noexcept;
    SoftwareRenderer& operator=(SoftwareRenderer&&) noexcept;

    // Draws the whole list: its render targets into their textures, and the screen into
    // `screen` (resized to the list's size and cleared to its clear colour).
    void Render(const DrawList& list, Texture& screen);

    // Draws only the given items into `out`, whose pixel (0,0) is target pixel (offsetX,
    // offsetY) of the bottom-left origin system; no clear. For partial renders.
    void RenderItems(const DrawList& list, const std::vector<uint32_t>& items, Texture& out, int offsetX = 0,
                     int offsetY = 0);

    // Pixels [x0, x1) x [y0, y1).
    struct PixelArea {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // Draws the screen of `list` again inside `area` (rows counted from the top, as a texture's)
    // of `screen`, which is list-sized: the area is cleared and every screen item reaching it
    // drawn there. What a pixel comes out as never depends on the area, so the area then holds
    // exactly what Render would draw there. Render targets are not drawn (their textures are
    // read as they are). With `under`, a picture RenderScreenPrefix made of the first
    // `underCount` screen items (in drawing order) that are drawn the same still, the area
    // starts as that picture and only the later items are drawn.
    void RenderArea(const DrawList& list, Texture& screen, const PixelArea& area, const Texture* under = nullptr,
                    size_t underCount = 0);
    // Ends a frame of RenderArea calls. Within them, an unmasked textured quad drawn the same way
    // (place, size, picture, clip) as in the frame before keeps its samples, so that a pulsing
    // tint over a still sprite costs only the tint and the blend; samples unused for a while
    // are forgotten.
    void EndAreaFrame();
    // Samples kept so (pixels).
    size_t keptSamples() const { return _recordPixels; }
    // The screen as Render draws it after its first `count` items (in drawing order), into
    // `out` (made list-sized); render targets are not drawn.
    void RenderScreenPrefix(const DrawList& list, Texture& out, size_t count);

private:
    class Pool;
    struct Scratch;
    // The screen's items in drawing order, into _batch.
    void ScreenItems(const DrawList& list);  // per band: a row of mask coverage, the texel columns of an unturned item
    // `area`: output pixels, rows counted from the bottom.
    void DrawItems(const DrawList& list, const std::vector<uint32_t>& items, Texture& out, int offsetX, int offsetY,
                   const PixelArea& area);
    void DrawItemInto(const DrawList& list, const DrawItem& item, Texture& out, int offsetX, int offsetY,
                      const PixelArea& area, Scratch& scratch);
    struct SampleKey;
    struct SampleRecord;
    static constexpr size_t kMaxRecordPixels = size_t{1} << 20;
    static constexpr int kRecordIdleFrames = 30;
    std::vector<std::unique_ptr<SampleRecord>> _records;
    std::vector<SampleKey> _seenNow, _seenBefore;  // quads drawn in this and the last frame of areas
    size_t _recordPixels = 0;
    size_t _recordHint = 0;        // where the next look-up of a record starts
    bool _keepSamples = false;     // inside RenderArea on one thread
    std::vector<uint32_t> _batch;  // items of one target
    std::vector<std::unique_ptr<Scratch>> _scratch;
    std::unique_ptr<Pool> _pool;
};

}  // namespace ob

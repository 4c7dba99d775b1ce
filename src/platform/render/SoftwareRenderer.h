// SoftwareRenderer: draws a DrawList into an RGBA8 texture on the CPU, the same way on every
// machine: render-texture targets first, then the screen; nearest or bilinear sampling, straight
// alpha "over" blending, tint, clip rectangles and sprite masks. Used by the headless backend for
// screenshots, by tests, and by the SDL backend for masked items.
#pragma once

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

private:
    class Pool;
    struct Scratch;  // per band: a row of mask coverage, the texel columns of an unturned item
    // Rows [bandY0, bandY1) of `out`, counted from the bottom.
    void DrawItemInto(const DrawList& list, const DrawItem& item, Texture& out, int offsetX, int offsetY, int bandY0,
                      int bandY1, Scratch& scratch);
    std::vector<uint32_t> _batch;  // items of one target
    std::vector<std::unique_ptr<Scratch>> _scratch;
    std::unique_ptr<Pool> _pool;
};

}  // namespace ob

// SdlDrawListRenderer: draws a DrawList with an SDL_Renderer through SDL_RenderGeometry. Each
// Texture is uploaded once into an SDL texture kept as the texture's backend handle and
// re-uploaded only when its revision changes; render-texture targets become SDL target
// textures. Sprite masks (SDL has no stencil) go through two scratch render targets and custom
// blend modes where the renderer supports them (mask alpha is then used as coverage, without
// the cutoff), else the software renderer composes each masked item into a streaming texture.
// Without a GPU the whole frame can be composed on the CPU (composeOnCpu).
// Owned by SdlBackend; the SDL_Renderer must outlive it. Handles left on textures after it is
// gone release nothing (the renderer freed them).
#pragma once

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/SoftwareRenderer.h"

namespace ob {

class SdlTextureHandle;

class SdlDrawListRenderer {
public:
    explicit SdlDrawListRenderer(SDL_Renderer* renderer);
    ~SdlDrawListRenderer();
    SdlDrawListRenderer(const SdlDrawListRenderer&) = delete;
    SdlDrawListRenderer& operator=(const SdlDrawListRenderer&) = delete;

    // Draws the list into the viewport (drawable pixels, top-left origin) of the current output.
    void Draw(const DrawList& list, const SDL_Rect& viewport);

    // Draws the whole frame with the software renderer and shows it as one picture: faster than
    // SDL's own software renderer for large textured triangles. Set by the backend without GPU.
    bool composeOnCpu = false;

    // Tells the next Draw where its list differs from the list drawn before, in list pixels
    // (DrawListStamp::ChangedAreas), and how many items at the start of its drawing order are
    // drawn exactly as before (DrawListStamp::UnchangedPrefix); without them the next Draw draws
    // everything. The renderer keeps the picture of the unchanged leading items (the still
    // background) and draws only what lies above it. When the areas are small (a pulsing button
    // on a still screen) it also keeps the picture of the last frame, redraws only inside them,
    // and shows that picture with one copy.
    void SetChangedAreas(const std::vector<Rect>& areas, size_t unchangedPrefix) {
        _changes = areas;
        _changeKnown = true;
        _unchangedPrefix = unchangedPrefix;
    }
    // Output pixels the last Draw drew anew (the whole viewport when it drew everything).
    size_t redrawnPixels() const { return _redrawnPixels; }

    // Whether masks are drawn with render targets and blend modes (else composed on the CPU).
    bool gpuMasks() const { return _gpuMasks; }
    void SetGpuMasks(bool on) { _gpuMasks = on && _gpuMasksSupported; }

    // Bytes of SDL textures of pictures from files kept beyond those drawn in the last few
    // seconds; past it the longest unused are freed (and uploaded again when next drawn).
    size_t uploadBudgetBytes = size_t{48} << 20;
    static constexpr uint64_t kIdleFrames = 150;

    // Textures uploaded so far, and SDL copies freed as idle (for tests and stats).
    size_t uploads() const { return _uploads; }
    size_t evictions() const { return _evictions; }
    size_t drawCalls() const { return _drawCalls; }

private:
    void DecodeAhead(const DrawList& list);
    void UploadAhead();
    void EvictIdle();
    SDL_Texture* TextureFor(const Texture& texture);
    SDL_Texture* TargetFor(const Texture& texture);
    // Where items go: scale from list pixels, height for the y flip, size in pixels, and the
    // target and viewport to come back to after drawing into scratch targets.
    struct Out {
        float sx = 1, sy = 1, height = 0;
        int pixelWidth = 0, pixelHeight = 0;
        const SDL_Rect* viewport = nullptr;
        SDL_Texture* target = nullptr;
    };
    void DrawItems(const DrawList& list, const std::vector<uint32_t>& items, int targetWidth, int targetHeight,
                   const SDL_Rect* viewport, SDL_Texture* target);
    void AppendItem(const DrawList& list, const DrawItem& item, const Out& out);
    void ApplyClip(bool on, const Rect& clip, const Out& out);
    static bool SameMasking(const DrawList& list, const DrawItem& a, const DrawItem& b);
    bool DrawMaskedOnGpu(const DrawList& list, const std::vector<uint32_t>& items, size_t first, size_t end,
                         const Out& out);
    SDL_Texture* Scratch(SDL_Texture*& t, int& w, int& h, int needW, int needH);
    void Flush();
    void DrawMasked(const DrawList& list, uint32_t index, float sx, float sy, float outH, int limitW, int limitH);

    SDL_Renderer* _renderer;
    std::shared_ptr<bool> _alive;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    SDL_Texture* _batchTexture = nullptr;
    bool _batchOpen = false;
    std::vector<uint32_t> _targetItems;
    SoftwareRenderer _software;
    void DrawComposed(const DrawList& list, const SDL_Rect& viewport);
    Texture _frame;
    SDL_Texture* _frameTexture = nullptr;
    int _frameTexW = 0, _frameTexH = 0;
    Texture _maskScratch;
    std::vector<uint32_t> _maskItem;
    SDL_Texture* _maskTexture = nullptr;
    int _maskTexW = 0, _maskTexH = 0;
    size_t _uploads = 0, _drawCalls = 0, _evictions = 0;
    uint64_t _drawFrame = 0;
    std::vector<SdlTextureHandle*> _handles;
    bool _gpuMasks = false, _gpuMasksSupported = false;
    SDL_BlendMode _addBlend{}, _keepInside{}, _keepOutside{}, _premultipliedBlend{};
    SDL_Texture* _layerTex = nullptr;
    SDL_Texture* _coverageTex = nullptr;
    int _layerW = 0, _layerH = 0, _coverageW = 0, _coverageH = 0;
    // The kept picture of the last screen frame, at the viewport's size.
    bool DrawWithKeptPicture(const DrawList& list, const SDL_Rect& viewport);
    // The changed areas in output pixels, merged until none overlaps another.
    void DirtyRects(const SDL_Rect& viewport, float sx, float sy);
    // The kept picture of the first _prefixCount items of the drawing order (0: none).
    bool UpdatePrefixPicture(const DrawList& list, const SDL_Rect& viewport);
    // A render target of the viewport's size; false when it is new (or could not be made).
    bool EnsureTarget(SDL_Texture*& t, int& w, int& h, const SDL_Rect& viewport);
    SDL_Texture* _kept = nullptr;
    int _keptW = 0, _keptH = 0;
    bool _keptValid = false;
    bool _lastSmall = true;  // the last frame changed little (at first: as if)
    SDL_Texture* _prefix = nullptr;
    int _prefixW = 0, _prefixH = 0;
    size_t _prefixCount = 0, _unchangedPrefix = 0;
    std::vector<Rect> _changes;
    std::vector<SDL_Rect> _dirty;
    bool _changeKnown = false;
    size_t _redrawnPixels = 0;
    // While redrawing part of the kept picture: nothing is drawn outside this output rectangle.
    SDL_Rect _limit{};
    bool _limitOn = false;
};

}  // namespace ob

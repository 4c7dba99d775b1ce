#include "platform/backend/sdl/SdlDrawListRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/backend/sdl/SurfacePresenter.h"
#include "platform/core/Log.h"
#include "platform/render/TextureDecoder.h"

namespace ob {

// The SDL copy of a Texture. Frees it only while the renderer that made it lives. A copy of a
// picture from a file may be evicted (its SDL texture freed) when it has not been drawn for a
// while and the uploads pass their budget; the next draw decodes and uploads it again.
class SdlTextureHandle final : public ITextureHandle {
public:
    SdlTextureHandle(SDL_Texture* t, std::weak_ptr<bool> alive, const void* owner, int w, int h, bool target,
                     std::vector<SdlTextureHandle*>* registry)
        : texture(t),
          renderer(std::move(alive)),
          owner(owner),
          width(w),
          height(h),
          isTarget(target),
          _registry(registry) {
        if (_registry) _registry->push_back(this);
    }
    ~SdlTextureHandle() override {
        auto alive = renderer.lock();
        if (texture && alive && *alive) SDL_DestroyTexture(texture);
        if (_registry && alive && *alive) {
            auto it = std::find(_registry->begin(), _registry->end(), this);
            if (it != _registry->end()) {
                *it = _registry->back();
                _registry->pop_back();
            }
        }
    }
    size_t bytes() const { return texture ? static_cast<size_t>(width) * height * 4 : 0; }
    SDL_Texture* texture;
    std::weak_ptr<bool> renderer;
    const void* owner;  // the SdlDrawListRenderer that made it
    int width, height;
    bool isTarget;
    uint64_t revision = 0;
    uint64_t lastUsed = 0;            // the renderer's frame of the last draw or upload
    const Texture* source = nullptr;  // set for copies of pictures from files: these may be evicted

private:
    std::vector<SdlTextureHandle*>* _registry;
};

namespace {

SDL_Color ToSdl(Color c) {
    auto b = [](float v) { return static_cast<Uint8>(Clamp01(v) * 255.0f + 0.5f); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

}  // namespace

SdlDrawListRenderer::SdlDrawListRenderer(SDL_Renderer* renderer)
    : _renderer(renderer), _alive(std::make_shared<bool>(true)) {
    _vertices.reserve(4096);
    _indices.reserve(6144);
    // Every frame is drawn: pictures the game announces are decoded before their first frame.
    TextureDecoder::SetPrefetchEnabled(true);
    // CPU-composed frames share the picture among a few cores.
    _software.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    _addBlend = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD,
                                           SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
    _keepInside = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                             SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    _keepOutside =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    _premultipliedBlend =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    // Masks on the GPU need render targets and these blend modes; else the CPU composes them.
    SDL_RendererInfo info;
    const bool targets = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    if (targets) {
        SDL_Texture* probe = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, 4, 4);
        _gpuMasks = probe && SDL_SetTextureBlendMode(probe, _keepInside) == 0 &&
                    SDL_SetTextureBlendMode(probe, _addBlend) == 0 &&
                    SDL_SetTextureBlendMode(probe, _premultipliedBlend) == 0 &&
                    SDL_SetRenderDrawBlendMode(_renderer, _addBlend) == 0;
        if (probe) SDL_DestroyTexture(probe);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    }
    _gpuMasksSupported = _gpuMasks;
}

SdlDrawListRenderer::~SdlDrawListRenderer() {
    if (_maskTexture) SDL_DestroyTexture(_maskTexture);
    if (_frameTexture) SDL_DestroyTexture(_frameTexture);
    if (_layerTex) SDL_DestroyTexture(_layerTex);
    if (_coverageTex) SDL_DestroyTexture(_coverageTex);
    if (_kept) SDL_DestroyTexture(_kept);
    if (_prefix) SDL_DestroyTexture(_prefix);
    *_alive = false;
}

SDL_Texture* SdlDrawListRenderer::TextureFor(const Texture& tex) {
    if (tex.isRenderTarget) return TargetFor(tex);
    auto* h = dynamic_cast<SdlTextureHandle*>(tex.backendHandle());
    const bool evicted = h && h->owner == this && !h->texture && h->source;
    if (!h || h->owner != this || h->width != tex.width() || h->height != tex.height() || h->isTarget ||
        !h->renderer.lock() || evicted) {
        SDL_Texture* t =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, tex.width(), tex.height());
        if (!t) {
            // Remembered as failed (an empty handle), so the error is logged once, not every frame.
            Log::Error("sdl: cannot create texture " + tex.name + ": " + SDL_GetError());
            tex.SetBackendHandle(
                std::make_unique<SdlTextureHandle>(nullptr, _alive, this, tex.width(), tex.height(), false, nullptr));
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        auto handle = std::make_unique<SdlTextureHandle>(t, _alive, this, tex.width(), tex.height(), false, &_handles);
        h = handle.get();
        tex.SetBackendHandle(std::move(handle));
    }
    if (!h->texture) return nullptr;
    h->lastUsed = _drawFrame;
    if (h->revision != tex.revision()) {
        Flush();
        SDL_UpdateTexture(h->texture, nullptr, tex.pixels(), static_cast<int>(tex.stride()));
        SDL_SetTextureScaleMode(h->texture,
                                tex.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        h->revision = tex.revision();
        ++_uploads;
        // The SDL texture holds the picture now; one from a file is decoded again if ever asked for.
        h->source = tex.ReleasePixels() ? &tex : nullptr;
    }
    return h->texture;
}

void SdlDrawListRenderer::EvictIdle() {
    // Pictures from files not drawn for a while give their SDL copies back once the uploads pass
    // the budget, the longest unused first: memory stays flat however many pictures a long run
    // shows (GL memory is process memory on a software GL).
    size_t total = 0;
    for (const SdlTextureHandle* h : _handles) total += h->bytes();
    if (total <= uploadBudgetBytes) return;
    std::vector<SdlTextureHandle*> idle;
    for (SdlTextureHandle* h : _handles)
        if (h->texture && h->source && _drawFrame - h->lastUsed > kIdleFrames) idle.push_back(h);
    std::sort(idle.begin(), idle.end(),
              [](const SdlTextureHandle* a, const SdlTextureHandle* b) { return a->lastUsed < b->lastUsed; });
    for (SdlTextureHandle* h : idle) {
        if (total <= uploadBudgetBytes) break;
        total -= h->bytes();
        SDL_DestroyTexture(h->texture);
        h->texture = nullptr;
        h->revision = 0;
        ++_evictions;
    }
}

SDL_Texture* SdlDrawListRenderer::TargetFor(const Texture& tex) {
    auto* h = dynamic_cast<SdlTextureHandle*>(tex.backendHandle());
    if (!h || h->owner != this || h->width != tex.width() || h->height != tex.height() || !h->isTarget) {
        SDL_Texture* t =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, tex.width(), tex.height());
        if (!t) {
            Log::Error("sdl: cannot create render texture " + tex.name + ": " + SDL_GetError());
            tex.SetBackendHandle(
                std::make_unique<SdlTextureHandle>(nullptr, _alive, this, tex.width(), tex.height(), true, nullptr));
            return nullptr;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        auto handle = std::make_unique<SdlTextureHandle>(t, _alive, this, tex.width(), tex.height(), true, nullptr);
        h = handle.get();
        tex.SetBackendHandle(std::move(handle));
    }
    return h->texture;
}

void SdlDrawListRenderer::Flush() {
    if (!_batchOpen) return;
    if (!_indices.empty()) {
        SDL_RenderGeometry(_renderer, _batchTexture, _vertices.data(), static_cast<int>(_vertices.size()),
                           _indices.data(), static_cast<int>(_indices.size()));
        ++_drawCalls;
    }
    _vertices.clear();
    _indices.clear();
    _batchOpen = false;
}

void SdlDrawListRenderer::DrawComposed(const DrawList& list, const SDL_Rect& viewport) {
    if (list.width() <= 0 || list.height() <= 0) return;
    _software.Render(list, _frame);
    if (!_frameTexture || _frameTexW != _frame.width() || _frameTexH != _frame.height()) {
        if (_frameTexture) SDL_DestroyTexture(_frameTexture);
        _frameTexW = _frame.width();
        _frameTexH = _frame.height();
        _frameTexture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, _frameTexW, _frameTexH);
        if (!_frameTexture) return;
        SDL_SetTextureBlendMode(_frameTexture, SDL_BLENDMODE_NONE);
    }
    SDL_UpdateTexture(_frameTexture, nullptr, _frame.pixels(), static_cast<int>(_frame.stride()));
    SDL_RenderSetViewport(_renderer, &viewport);
    SDL_RenderCopy(_renderer, _frameTexture, nullptr, nullptr);
    _drawCalls = 1;
}

void SdlDrawListRenderer::DecodeAhead(const DrawList& list) {
    // Pictures this frame needs that are neither uploaded nor decoded go to the decoder's
    // workers together, so a frame that meets several new pictures decodes them side by side
    // while the first ones upload.
    auto ahead = [this](const TexturePtr& tex) {
        if (!tex || !tex->NeedsDecode() || tex->isRenderTarget) return;
        auto* h = dynamic_cast<SdlTextureHandle*>(tex->backendHandle());
        if (h && h->owner == this && h->texture && h->revision == tex->revision()) return;
        TextureDecoder::Prefetch(tex);
    };
    for (const DrawItem& item : list.items()) ahead(item.texture);
    for (const DrawMask& mask : list.masks()) ahead(mask.texture);
}

void SdlDrawListRenderer::UploadAhead() {
    if (composeOnCpu) return;
    // Pictures decoded ahead are uploaded (and their decoded copy freed) a few a frame, before
    // the frame that first shows them, within about a fifth of a 30 fps frame.
    const Uint64 start = SDL_GetPerformanceCounter();
    const Uint64 budget = SDL_GetPerformanceFrequency() / 150;
    while (SDL_GetPerformanceCounter() - start < budget) {
        const std::vector<TexturePtr> ready = TextureDecoder::TakeDecoded(1);
        if (ready.empty()) break;
        TextureFor(*ready.front());
    }
}

void SdlDrawListRenderer::Draw(const DrawList& list, const SDL_Rect& viewport) {
    ++_drawFrame;
    DecodeAhead(list);
    UploadAhead();
    if (_drawFrame % 30 == 0) EvictIdle();
    _redrawnPixels = static_cast<size_t>(std::max(0, viewport.w)) * static_cast<size_t>(std::max(0, viewport.h));
    if (composeOnCpu) {
        _changeKnown = false;
        DrawComposed(list, viewport);
        return;
    }
    _drawCalls = 0;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    if (DrawWithKeptPicture(list, viewport)) return;
    const auto& sorted = list.Sorted();
    size_t i = 0;
    // Render-texture targets come first in the sorted list.
    while (i < sorted.size() && list.items()[sorted[i]].key.target != 0) {
        const uint16_t t = list.items()[sorted[i]].key.target;
        _targetItems.clear();
        while (i < sorted.size() && list.items()[sorted[i]].key.target == t) _targetItems.push_back(sorted[i++]);
        const DrawTarget& dt = list.targets()[t];
        if (!dt.texture) continue;
        SDL_Texture* target = TargetFor(*dt.texture);
        if (!target) continue;
        SDL_SetRenderTarget(_renderer, target);
        if (dt.clear) {
            const SDL_Color c = ToSdl(dt.clearColor);
            SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
            SDL_RenderClear(_renderer);
        }
        DrawItems(list, _targetItems, dt.texture->width(), dt.texture->height(), nullptr, target);
    }
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetViewport(_renderer, &viewport);
    const SDL_Color c = ToSdl(list.clearColor());
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
    const SDL_Rect whole{0, 0, viewport.w, viewport.h};
    SDL_RenderFillRect(_renderer, &whole);
    _targetItems.assign(sorted.begin() + static_cast<std::ptrdiff_t>(i), sorted.end());
    DrawItems(list, _targetItems, list.width(), list.height(), &viewport, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
}

void SdlDrawListRenderer::DirtyRects(const SDL_Rect& viewport, float sx, float sy) {
    SurfacePresenter::DirtyRects(_changes, viewport.w, viewport.h, sx, sy, _dirty);
}

bool SdlDrawListRenderer::EnsureTarget(SDL_Texture*& t, int& w, int& h, const SDL_Rect& viewport) {
    if (t && w == viewport.w && h == viewport.h) return true;
    if (t) SDL_DestroyTexture(t);
    t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, viewport.w, viewport.h);
    w = viewport.w;
    h = viewport.h;
    if (!t) return false;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
    return false;  // new: holds nothing yet
}

bool SdlDrawListRenderer::UpdatePrefixPicture(const DrawList& list, const SDL_Rect& viewport) {
    // Worth keeping only when enough is still; rebuilt when fewer items than it holds are still.
    constexpr size_t kMinKept = 4;
    const size_t unchanged = std::min(_unchangedPrefix, list.Sorted().size());
    if (!EnsureTarget(_prefix, _prefixW, _prefixH, viewport)) _prefixCount = 0;
    if (!_prefix || unchanged < kMinKept) {
        _prefixCount = 0;
        return false;
    }
    if (_prefixCount > 0 && _prefixCount <= unchanged) return true;
    // Drawn exactly as the screen would be: the clear, then the items, at the viewport's scale.
    const SDL_Rect whole{0, 0, viewport.w, viewport.h};
    SDL_SetRenderTarget(_renderer, _prefix);
    SDL_RenderSetViewport(_renderer, &whole);
    const SDL_Color c = ToSdl(list.clearColor());
    SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
    SDL_RenderClear(_renderer);
    _targetItems.assign(list.Sorted().begin(), list.Sorted().begin() + static_cast<std::ptrdiff_t>(unchanged));
    DrawItems(list, _targetItems, list.width(), list.height(), &whole, _prefix);
    _prefixCount = unchanged;
    return true;
}

bool SdlDrawListRenderer::DrawWithKeptPicture(const DrawList& list, const SDL_Rect& viewport) {
    const bool known = _changeKnown;
    _changeKnown = false;
    const bool afterSmall = _lastSmall;
    _lastSmall = false;
    // Screens with render-texture targets redraw those pictures every frame: drawn directly.
    if (list.targets().size() > 1 || viewport.w <= 0 || viewport.h <= 0 || list.width() <= 0 || list.height() <= 0) {
        _keptValid = false;
        _prefixCount = 0;
        return false;
    }
    const float sx = static_cast<float>(viewport.w) / list.width(), sy = static_cast<float>(viewport.h) / list.height();
    const SDL_Rect whole{0, 0, viewport.w, viewport.h};
    long area = static_cast<long>(viewport.w) * viewport.h;
    if (known) {
        DirtyRects(viewport, sx, sy);
        area = 0;
        for (const SDL_Rect& r : _dirty) area += static_cast<long>(r.w) * r.h;
    } else {
        _prefixCount = 0;  // nothing is known to be as it was
    }
    // Small changes are drawn into the kept picture of the last frame, which is then shown with
    // one copy. Larger ones would cost more that way than drawing the frame anew over the
    // picture of its still leading items: the copy of the kept picture is itself a fill of the
    // whole screen (with software GL, measured: a change over 40 % of the screen cost 88 % of a
    // core that way against 50 % drawn anew). The first large frame after small ones still goes
    // into the kept picture, so that the small changes after a single large one (a panel
    // opening) can be drawn over it.
    const bool smallChange = known && area * 8 <= static_cast<long>(viewport.w) * viewport.h;
    _lastSmall = smallChange;
    const bool fromPrefix = known && UpdatePrefixPicture(list, viewport);
    const auto& sorted = list.Sorted();
    if (!smallChange && !afterSmall) {
        _keptValid = false;
        if (!fromPrefix) return false;
        SDL_SetRenderTarget(_renderer, nullptr);
        SDL_RenderSetViewport(_renderer, &viewport);
        SDL_RenderCopy(_renderer, _prefix, nullptr, &whole);
        ++_drawCalls;
        _targetItems.assign(sorted.begin() + static_cast<std::ptrdiff_t>(_prefixCount), sorted.end());
        DrawItems(list, _targetItems, list.width(), list.height(), &viewport, nullptr);
        return true;
    }
    if (!EnsureTarget(_kept, _keptW, _keptH, viewport)) _keptValid = false;
    if (!_kept) return false;
    if (!_keptValid || !smallChange) _dirty.assign(1, whole);
    _redrawnPixels = 0;
    SDL_SetRenderTarget(_renderer, _kept);
    SDL_RenderSetViewport(_renderer, &whole);
    for (const SDL_Rect& r : _dirty) {
        // Inside the rectangle the picture is drawn exactly as the screen would be (the still
        // items' picture or the clear, then every item above that reaches it); outside it stays.
        if (fromPrefix) {
            SDL_RenderCopy(_renderer, _prefix, &r, &r);
        } else {
            const SDL_Color c = ToSdl(list.clearColor());
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
            SDL_RenderFillRect(_renderer, &r);
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        }
        // The same rectangle in list pixels, to leave out items that cannot reach it.
        const float lx0 = r.x / sx, lx1 = (r.x + r.w) / sx;
        const float ly0 = (viewport.h - r.y - r.h) / sy, ly1 = (viewport.h - r.y) / sy;
        _targetItems.clear();
        for (size_t n = fromPrefix ? _prefixCount : 0; n < sorted.size(); ++n) {
            const Rect b = list.Bounds(list.items()[sorted[n]]);
            if (b.x < lx1 && b.x + b.width > lx0 && b.y < ly1 && b.y + b.height > ly0)
                _targetItems.push_back(sorted[n]);
        }
        _limit = r;
        _limitOn = true;
        DrawItems(list, _targetItems, list.width(), list.height(), &whole, _kept);
        _limitOn = false;
        _redrawnPixels += static_cast<size_t>(r.w) * static_cast<size_t>(r.h);
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    _keptValid = true;
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetViewport(_renderer, &viewport);
    SDL_RenderCopy(_renderer, _kept, nullptr, &whole);
    ++_drawCalls;
    return true;
}

void SdlDrawListRenderer::AppendItem(const DrawList& list, const DrawItem& item, const Out& out) {
    SDL_Texture* tex = item.texture ? TextureFor(*item.texture) : nullptr;
    if (item.texture && !tex) return;
    if (_batchOpen && tex != _batchTexture) Flush();
    if (!_batchOpen) {
        _batchTexture = tex;
        _batchOpen = true;
    }
    auto toOut = [&](Vec2 p) { return SDL_FPoint{p.x * out.sx, out.height - p.y * out.sy}; };
    const float tw = item.texture ? static_cast<float>(item.texture->width()) : 1.0f;
    const float th = item.texture ? static_cast<float>(item.texture->height()) : 1.0f;
    const int base = static_cast<int>(_vertices.size());
    if (item.vertexCount == 0) {
        const SDL_Color col = ToSdl(item.color);
        const Rect& uv = item.uv;
        const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (const Vec2& u : corners) {
            SDL_Vertex v;
            v.position = toOut(item.transform.Apply(u));
            v.color = col;
            v.tex_coord = {(uv.x + u.x * uv.width) / tw, (uv.y + (1 - u.y) * uv.height) / th};
            _vertices.push_back(v);
        }
        for (int k : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + k);
    } else {
        const auto& verts = list.vertices();
        const size_t end = std::min<size_t>(static_cast<size_t>(item.vertexFirst) + item.vertexCount, verts.size());
        for (size_t k = item.vertexFirst; k < end; ++k) {
            SDL_Vertex v;
            v.position = toOut(verts[k].position);
            v.color = ToSdl(verts[k].color * item.color);
            v.tex_coord = {verts[k].uv.x / tw, verts[k].uv.y / th};
            _vertices.push_back(v);
            _indices.push_back(base + static_cast<int>(k - item.vertexFirst));
        }
    }
}

void SdlDrawListRenderer::ApplyClip(bool on, const Rect& clip, const Out& out) {
    if (!on) {
        SDL_RenderSetClipRect(_renderer, _limitOn ? &_limit : nullptr);
        return;
    }
    int x0 = static_cast<int>(std::lround(clip.x * out.sx));
    int x1 = static_cast<int>(std::lround((clip.x + clip.width) * out.sx));
    int y0 = static_cast<int>(std::lround(out.height - (clip.y + clip.height) * out.sy));
    int y1 = static_cast<int>(std::lround(out.height - clip.y * out.sy));
    if (_limitOn) {
        x0 = std::max(x0, _limit.x);
        y0 = std::max(y0, _limit.y);
        x1 = std::min(x1, _limit.x + _limit.w);
        y1 = std::min(y1, _limit.y + _limit.h);
    }
    const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(_renderer, &r);
}

void SdlDrawListRenderer::DrawItems(const DrawList& list, const std::vector<uint32_t>& items, int targetWidth,
                                    int targetHeight, const SDL_Rect* viewport, SDL_Texture* target) {
    // List pixels (bottom-left origin) to output pixels (top-left); the viewport maps 1:1 when it
    // has the list's size, else scales.
    Out out;
    out.sx = viewport && list.width() > 0 ? static_cast<float>(viewport->w) / list.width() : 1.0f;
    out.sy = viewport && list.height() > 0 ? static_cast<float>(viewport->h) / list.height() : 1.0f;
    out.height = static_cast<float>(targetHeight) * out.sy;
    out.pixelWidth = viewport ? viewport->w : targetWidth;
    out.pixelHeight = viewport ? viewport->h : targetHeight;
    out.viewport = viewport;
    out.target = target;
    bool clipOn = false;
    Rect clip{};
    ApplyClip(false, clip, out);
    for (size_t n = 0; n < items.size(); ++n) {
        const DrawItem& item = list.items()[items[n]];
        if (item.color.a <= 0) continue;
        if (item.hasClip != clipOn || (item.hasClip && !(item.clipRect == clip))) {
            Flush();
            clipOn = item.hasClip;
            clip = item.clipRect;
            ApplyClip(clipOn, clip, out);
        }
        if (item.maskInteraction != MaskInteraction::None) {
            if (item.maskInteraction == MaskInteraction::VisibleInsideMask && item.maskCount == 0) continue;
            if (item.maskCount > 0) {
                Flush();
                if (_gpuMasks) {
                    // Consecutive items under the same masks and clip share one layer.
                    size_t last = n;
                    while (last + 1 < items.size() && SameMasking(list, item, list.items()[items[last + 1]])) ++last;
                    if (DrawMaskedOnGpu(list, items, n, last + 1, out)) {
                        ApplyClip(clipOn, clip, out);
                        n = last;
                        continue;
                    }
                }
                DrawMasked(list, items[n], out.sx, out.sy, out.height, targetWidth, targetHeight);
                continue;
            }
        }
        AppendItem(list, item, out);
    }
    Flush();
    SDL_RenderSetClipRect(_renderer, nullptr);
}

bool SdlDrawListRenderer::SameMasking(const DrawList& list, const DrawItem& a, const DrawItem& b) {
    if (a.maskInteraction != b.maskInteraction || a.maskCount != b.maskCount || a.hasClip != b.hasClip) return false;
    if (a.hasClip && !(a.clipRect == b.clipRect)) return false;
    const size_t refs = list.maskRefs().size();
    if (static_cast<size_t>(a.maskFirst) + a.maskCount > refs || static_cast<size_t>(b.maskFirst) + b.maskCount > refs)
        return false;
    for (uint32_t k = 0; k < a.maskCount; ++k)
        if (list.maskRefs()[a.maskFirst + k] != list.maskRefs()[b.maskFirst + k]) return false;
    return true;
}

SDL_Texture* SdlDrawListRenderer::Scratch(SDL_Texture*& t, int& w, int& h, int needW, int needH) {
    if (t && w == needW && h == needH) return t;
    if (t) SDL_DestroyTexture(t);
    t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, needW, needH);
    w = needW;
    h = needH;
    return t;
}

bool SdlDrawListRenderer::DrawMaskedOnGpu(const DrawList& list, const std::vector<uint32_t>& items, size_t first,
                                          size_t end, const Out& out) {
    const DrawItem& lead = list.items()[items[first]];
    // Only the group's bounds are cleared, masked and composed (fill rate on software GL).
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    auto grow = [&](Vec2 p) {
        const float x = p.x * out.sx, y = out.height - p.y * out.sy;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    for (size_t n = first; n < end; ++n) {
        const DrawItem& item = list.items()[items[n]];
        if (item.vertexCount == 0) {
            for (Vec2 u : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) grow(item.transform.Apply(u));
        } else {
            for (uint32_t k = 0; k < item.vertexCount && item.vertexFirst + k < list.vertices().size(); ++k)
                grow(list.vertices()[item.vertexFirst + k].position);
        }
    }
    if (lead.hasClip) {
        minX = std::max(minX, lead.clipRect.x * out.sx);
        maxX = std::min(maxX, (lead.clipRect.x + lead.clipRect.width) * out.sx);
        minY = std::max(minY, out.height - (lead.clipRect.y + lead.clipRect.height) * out.sy);
        maxY = std::min(maxY, out.height - lead.clipRect.y * out.sy);
    }
    int bx0 = std::max(0, static_cast<int>(std::floor(minX)));
    int by0 = std::max(0, static_cast<int>(std::floor(minY)));
    int bx1 = std::min(out.pixelWidth, static_cast<int>(std::ceil(maxX)));
    int by1 = std::min(out.pixelHeight, static_cast<int>(std::ceil(maxY)));
    if (_limitOn) {  // the layer is composed over the output: only inside the area being redrawn
        bx0 = std::max(bx0, _limit.x);
        by0 = std::max(by0, _limit.y);
        bx1 = std::min(bx1, _limit.x + _limit.w);
        by1 = std::min(by1, _limit.y + _limit.h);
    }
    if (bx1 <= bx0 || by1 <= by0) return true;  // nothing of it on the output
    const SDL_Rect box{bx0, by0, bx1 - bx0, by1 - by0};

    SDL_Texture* coverage = Scratch(_coverageTex, _coverageW, _coverageH, out.pixelWidth, out.pixelHeight);
    SDL_Texture* layer = Scratch(_layerTex, _layerW, _layerH, out.pixelWidth, out.pixelHeight);
    if (!coverage || !layer) return false;
    auto clearBox = [&] {
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
        SDL_RenderFillRect(_renderer, &box);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    };

    // 1. Where the masks cover: their alpha added up (saturating) in the coverage texture.
    SDL_SetRenderTarget(_renderer, coverage);
    clearBox();
    SDL_RenderSetClipRect(_renderer, &box);
    for (uint32_t k = 0; k < lead.maskCount; ++k) {
        const size_t ref = static_cast<size_t>(lead.maskFirst) + k;
        if (ref >= list.maskRefs().size() || list.maskRefs()[ref] >= list.masks().size()) continue;
        const DrawMask& m = list.masks()[list.maskRefs()[ref]];
        DrawItem quad;
        quad.texture = m.texture;
        quad.uv = m.uv;
        quad.transform = m.transform;
        quad.color = Color::White();
        if (m.texture) {
            SDL_Texture* t = TextureFor(*m.texture);
            if (!t) continue;
            SDL_SetTextureBlendMode(t, _addBlend);
            AppendItem(list, quad, out);
            Flush();
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        } else {
            SDL_SetRenderDrawBlendMode(_renderer, _addBlend);
            AppendItem(list, quad, out);
            Flush();
            SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        }
    }

    // 2. The items into a clear layer (premultiplied by the blend onto transparent black).
    SDL_SetRenderTarget(_renderer, layer);
    clearBox();
    SDL_RenderSetClipRect(_renderer, &box);
    for (size_t n = first; n < end; ++n) {
        const DrawItem& item = list.items()[items[n]];
        if (item.color.a > 0) AppendItem(list, item, out);
    }
    Flush();

    // 3. The layer times the coverage (or its complement), then over the output.
    const bool inside = lead.maskInteraction == MaskInteraction::VisibleInsideMask;
    SDL_SetTextureBlendMode(coverage, inside ? _keepInside : _keepOutside);
    SDL_RenderCopy(_renderer, coverage, &box, &box);
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderTarget(_renderer, out.target);
    if (out.viewport) SDL_RenderSetViewport(_renderer, out.viewport);
    SDL_SetTextureBlendMode(layer, _premultipliedBlend);
    SDL_RenderCopy(_renderer, layer, &box, &box);
    _drawCalls += 5 + lead.maskCount;
    return true;
}

void SdlDrawListRenderer::DrawMasked(const DrawList& list, uint32_t index, float sx, float sy, float outH, int limitW,
                                     int limitH) {
    const DrawItem& item = list.items()[index];
    // Bounds of the item in list pixels.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    auto grow = [&](Vec2 p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    };
    if (item.vertexCount == 0) {
        for (Vec2 u : {Vec2{0, 0}, Vec2{1, 0}, Vec2{1, 1}, Vec2{0, 1}}) grow(item.transform.Apply(u));
    } else {
        for (uint32_t k = 0; k < item.vertexCount && item.vertexFirst + k < list.vertices().size(); ++k)
            grow(list.vertices()[item.vertexFirst + k].position);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(minX)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int x1 = std::min(limitW, static_cast<int>(std::ceil(maxX)));
    const int y1 = std::min(limitH, static_cast<int>(std::ceil(maxY)));
    if (x1 <= x0 || y1 <= y0) return;
    const int w = x1 - x0, h = y1 - y0;
    // The scratch only grows; the item is drawn into its bottom-left w x h corner.
    if (_maskScratch.width() < w || _maskScratch.height() < h)
        _maskScratch.Resize(std::max(w, _maskScratch.width()), std::max(h, _maskScratch.height()));
    const int scratchH = _maskScratch.height();
    uint8_t* firstRow = _maskScratch.PixelAt(0, scratchH - h);
    for (int row = 0; row < h; ++row)
        std::memset(firstRow + row * _maskScratch.stride(), 0, static_cast<size_t>(w) * 4);
    _maskItem.assign(1, index);
    _software.RenderItems(list, _maskItem, _maskScratch, x0, y0);
    if (!_maskTexture || _maskTexW < w || _maskTexH < h) {
        if (_maskTexture) SDL_DestroyTexture(_maskTexture);
        _maskTexW = std::max(w, _maskTexW);
        _maskTexH = std::max(h, _maskTexH);
        _maskTexture =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, _maskTexW, _maskTexH);
        if (!_maskTexture) return;
        SDL_SetTextureBlendMode(_maskTexture, SDL_BLENDMODE_BLEND);
    }
    const SDL_Rect region{0, 0, w, h};
    SDL_UpdateTexture(_maskTexture, &region, firstRow, static_cast<int>(_maskScratch.stride()));
    const SDL_FRect dst{x0 * sx, outH - y1 * sy, w * sx, h * sy};
    SDL_RenderCopyF(_renderer, _maskTexture, &region, &dst);
    ++_drawCalls;
}

}  // namespace ob

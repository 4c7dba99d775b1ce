#include "platform/backend/sdl/SurfacePresenter.h"

#ifndef __EMSCRIPTEN__
#include <SDL_opengl.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/CpuFeatures.h"
#if OB_HAVE_AVX2_PATHS
#include <immintrin.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/render/TextureDecoder.h"

namespace ob {

namespace {

bool ContainsNoCase(const std::string& text, const char* word) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

#if OB_HAVE_AVX2_PATHS
// Red and blue of w pixels swapped, eight a step by a byte shuffle, then four; returns the
// pixels done (the last w % 4 are left to the caller).
OB_TARGET_AVX2 int SwapRedBlueWide(const uint8_t* from, uint8_t* to, int w) {
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15,  //
                                           2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x * 4));
        const __m256i q = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x * 4 + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x * 4), _mm256_shuffle_epi8(p, order));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x * 4 + 32), _mm256_shuffle_epi8(q, order));
    }
    if (x + 8 <= w) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x * 4));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x * 4), _mm256_shuffle_epi8(p, order));
        x += 8;
    }
    if (x + 4 <= w) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 4), _mm_shuffle_epi8(p, _mm256_castsi256_si128(order)));
        x += 4;
    }
    return x;
}
#endif

}  // namespace

bool SurfacePresenter::UseSurface(Choice choice, uint32_t rendererFlags, const std::string& rendererName,
                                  const std::string& glRenderer) {
    if (choice != Choice::Auto) return choice == Choice::Software;
    if (rendererName.empty()) return true;  // no renderer at all
    if ((rendererFlags & SDL_RENDERER_SOFTWARE) != 0 || (rendererFlags & SDL_RENDERER_ACCELERATED) == 0) return true;
    // Mesa's software rasterizers call themselves accelerated GL.
    for (const char* name : {"llvmpipe", "softpipe", "swr"})
        if (ContainsNoCase(glRenderer, name)) return true;
    return false;
}

std::string SurfacePresenter::GlRendererOf(SDL_Renderer* renderer) {
#ifdef __EMSCRIPTEN__
    (void)renderer;
    return {};
#else
    SDL_RendererInfo info;
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0 || !SDL_GL_GetCurrentContext())
        return {};
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
#endif
}

void SurfacePresenter::DirtyRects(const std::vector<Rect>& changes, int w, int h, float sx, float sy,
                                  std::vector<SDL_Rect>& out) {
    out.clear();
    // One pixel wider all round, so that rounding never leaves a changed pixel outside.
    for (const Rect& c : changes) {
        const int x0 = std::max(0, static_cast<int>(std::floor(c.x * sx)) - 1);
        const int x1 = std::min(w, static_cast<int>(std::ceil((c.x + c.width) * sx)) + 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(h - (c.y + c.height) * sy)) - 1);
        const int y1 = std::min(h, static_cast<int>(std::ceil(h - c.y * sy)) + 1);
        if (x1 > x0 && y1 > y0) out.push_back({x0, y0, x1 - x0, y1 - y0});
    }
    // Overlapping rectangles whose bounding box adds little become that box; the others are cut
    // so that no pixel is drawn twice (a box around two large crossing ones would draw their
    // empty corners). Too many rectangles (each costs a pass over the items): as few boxes as
    // overlapping ones make, or one.
    constexpr size_t kMaxRects = 16;
    auto area = [](const SDL_Rect& r) { return static_cast<long>(r.w) * r.h; };
    auto overlap = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    auto mergeWhile = [&](auto&& worth) {
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < out.size() && !merged; ++i)
                for (size_t j = i + 1; j < out.size(); ++j) {
                    SDL_Rect& a = out[i];
                    const SDL_Rect& b = out[j];
                    if (!worth(a, b)) continue;
                    SDL_Rect u;
                    SDL_UnionRect(&a, &b, &u);
                    a = u;
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
        }
    };
    constexpr long kSlack = 4096;  // pixels a box may add to what its two rectangles cover
    mergeWhile([&](const SDL_Rect& a, const SDL_Rect& b) {
        if (!overlap(a, b)) return false;
        SDL_Rect u, i;
        SDL_UnionRect(&a, &b, &u);
        SDL_IntersectRect(&a, &b, &i);
        return area(u) - (area(a) + area(b) - area(i)) <= kSlack;
    });
    // What is left overlapping: each rectangle loses what earlier ones cover (up to four pieces).
    std::vector<SDL_Rect> pieces, next;
    std::vector<SDL_Rect> cut;
    for (const SDL_Rect& r : out) {
        pieces.assign(1, r);
        for (const SDL_Rect& o : cut) {
            next.clear();
            for (const SDL_Rect& p : pieces) {
                if (!overlap(p, o)) {
                    next.push_back(p);
                    continue;
                }
                const int top = std::max(p.y, o.y), bottom = std::min(p.y + p.h, o.y + o.h);
                if (p.y < o.y) next.push_back({p.x, p.y, p.w, o.y - p.y});
                if (p.y + p.h > o.y + o.h) next.push_back({p.x, o.y + o.h, p.w, p.y + p.h - o.y - o.h});
                if (p.x < o.x) next.push_back({p.x, top, o.x - p.x, bottom - top});
                if (p.x + p.w > o.x + o.w) next.push_back({o.x + o.w, top, p.x + p.w - o.x - o.w, bottom - top});
            }
            pieces.swap(next);
        }
        cut.insert(cut.end(), pieces.begin(), pieces.end());
    }
    if (cut.size() <= kMaxRects) {
        out.swap(cut);
        return;
    }
    mergeWhile([&](const SDL_Rect& a, const SDL_Rect& b) { return overlap(a, b) || out.size() > kMaxRects; });
}

void SurfacePresenter::CopyToSurface(SDL_Surface* surface, const SDL_Rect& r, const Letterbox& box) {
    const int dx = box.x() + r.x, dy = box.y() + r.y;
    if (dx < 0 || dy < 0 || dx + r.w > surface->w || dy + r.h > surface->h) return;
    uint8_t* dst = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(dy) * surface->pitch +
                   static_cast<size_t>(dx) * surface->format->BytesPerPixel;
    const uint8_t* src = _frame.pixels() + static_cast<size_t>(r.y) * _frame.stride() + static_cast<size_t>(r.x) * 4;
    const uint32_t format = surface->format->format;
    // The usual window formats by hand (SDL's general converter costs several times more).
    constexpr bool little = SDL_BYTEORDER == SDL_LIL_ENDIAN;
    if (format == SDL_PIXELFORMAT_RGBA32 || (little && format == SDL_PIXELFORMAT_BGR888)) {
        for (int y = 0; y < r.h; ++y)
            std::memcpy(dst + static_cast<size_t>(y) * surface->pitch, src + y * _frame.stride(),
                        static_cast<size_t>(r.w) * 4);
        return;
    }
    if (format == SDL_PIXELFORMAT_BGRA32 || (little && format == SDL_PIXELFORMAT_RGB888)) {
        // Sizes held apart: the stores could alias the rectangle and the surface, so the
        // compiler would read them again after each.
        const int w = r.w, h = r.h;
        const size_t srcStride = _frame.stride(), dstPitch = static_cast<size_t>(surface->pitch);
#if OB_HAVE_AVX2_PATHS
        const bool wide = cpu::HasAvx2();
#endif
        for (int y = 0; y < h; ++y) {
            const uint8_t* from = src + static_cast<size_t>(y) * srcStride;
            uint8_t* to = dst + static_cast<size_t>(y) * dstPitch;
            int x = 0;
#if OB_HAVE_AVX2_PATHS
            if (wide) x = SwapRedBlueWide(from, to, w);
#endif
#if defined(__SSE2__)
            const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
            auto swap = [&](__m128i p) {
                return _mm_or_si128(_mm_and_si128(p, keep), _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                                                                         _mm_slli_epi32(_mm_and_si128(p, low), 16)));
            };
            for (; x + 8 <= w; x += 8) {
                const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * 4));
                const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * 4 + 16));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 4), swap(p));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 4 + 16), swap(q));
            }
            for (; x + 4 <= w; x += 4)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x * 4),
                                 swap(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * 4))));
#endif
            for (; x < w; ++x) {
                uint32_t p;
                std::memcpy(&p, from + x * 4, 4);
                p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
                std::memcpy(to + x * 4, &p, 4);
            }
        }
        return;
    }
    SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGBA32, src, static_cast<int>(_frame.stride()), format, dst,
                      surface->pitch);
}

SurfacePresenter::SurfacePresenter() {
    // Every frame is drawn: pictures the game announces are decoded before their first frame.
    TextureDecoder::SetPrefetchEnabled(true);
}

void SurfacePresenter::PrepareAhead() {
    // Within about a sixth of a 30 fps frame; a picture left over is made ready when first drawn.
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(5);
    while (Clock::now() < until) {
        const std::vector<TexturePtr> ready = TextureDecoder::TakeDecoded(1);
        if (ready.empty()) break;
        (void)ready.front()->PremultipliedPixels();
        (void)ready.front()->ClearBlocks();
    }
}

bool SurfacePresenter::Present(SDL_Window* window, const DrawList& list, const Letterbox& box,
                               const std::vector<Rect>* changed, size_t unchangedPrefix) {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface || !Draw(surface, list, box, changed, unchangedPrefix)) return false;
    if (_wholeShown) return SDL_UpdateWindowSurface(window) == 0;
    if (_shown.empty()) return true;
    return SDL_UpdateWindowSurfaceRects(window, _shown.data(), static_cast<int>(_shown.size())) == 0;
}

bool SurfacePresenter::Draw(SDL_Surface* surface, const DrawList& list, const Letterbox& box,
                            const std::vector<Rect>* changed, size_t unchangedPrefix) {
    PrepareAhead();
    const int w = list.width(), h = list.height();
    const bool newSurface = surface != _surface || surface->w != _surfaceW || surface->h != _surfaceH ||
                            box.x() != _boxX || box.y() != _boxY || box.width() != _boxW || box.height() != _boxH;
    _surface = surface;
    _surfaceW = surface->w;
    _surfaceH = surface->h;
    _boxX = box.x();
    _boxY = box.y();
    _boxW = box.width();
    _boxH = box.height();
    const bool sameSize = w == box.width() && h == box.height();
    // Render-texture targets are drawn anew each frame; the partial path leaves them out.
    const bool partial = changed && _valid && !newSurface && sameSize && list.targets().size() <= 1 &&
                         _frame.width() == w && _frame.height() == h;
    _shown.clear();
    _wholeShown = false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    if (!partial) {
        _valid = false;
        _underValid = false;
        _samePrefixFrames = 0;
        _software.EndAreaFrame();  // kept samples age (and their textures go) in whole frames too
        if (w > 0 && h > 0) _software.Render(list, _frame);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        if (w > 0 && h > 0 && sameSize) {
            CopyToSurface(surface, {0, 0, w, h}, box);
        } else if (w > 0 && h > 0) {
            // A frame of another size than the window's area (the frame just before a resize
            // reaches the game): scaled into it.
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
            SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(
                _frame.pixels(), w, h, 32, static_cast<int>(_frame.stride()), SDL_PIXELFORMAT_RGBA32);
            SDL_Rect dst{box.x(), box.y(), box.width(), box.height()};
            if (src) {
                SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
                SDL_BlitScaled(src, nullptr, surface, &dst);
                SDL_FreeSurface(src);
            }
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        }
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        _redrawnPixels = static_cast<size_t>(std::max(0, w)) * static_cast<size_t>(std::max(0, h));
        _valid = w > 0 && h > 0 && sameSize;
        _shown.push_back({0, 0, surface->w, surface->h});
        _wholeShown = true;
        return true;
    }
    DirtyRects(*changed, w, h, 1.0f, 1.0f, _dirty);
    // The leading items that stay the same (a backdrop under moving ones) are kept as a picture
    // of their own, made once they have stayed so for a few frames: a changed rectangle then
    // starts from it and only the items above are drawn.
    if (_underValid && unchangedPrefix < _underCount) _underValid = false;
    _samePrefixFrames = unchangedPrefix == _lastPrefix ? _samePrefixFrames + 1 : 0;
    _lastPrefix = unchangedPrefix;
    if (!_underValid && unchangedPrefix > 0 && _samePrefixFrames >= kStillFrames) {
        _software.RenderScreenPrefix(list, _under, unchangedPrefix);
        _underCount = unchangedPrefix;
        _underValid = true;
    }
    // Each changed rectangle is drawn anew on its own: the software renderer's pixels do not
    // depend on the area drawn, so the kept picture stays what a whole frame would be.
    _redrawnPixels = 0;
    for (const SDL_Rect& r : _dirty) {
        _software.RenderArea(list, _frame, {r.x, r.y, r.x + r.w, r.y + r.h}, _underValid ? &_under : nullptr,
                             _underCount);
        _redrawnPixels += static_cast<size_t>(r.w) * static_cast<size_t>(r.h);
    }
    _software.EndAreaFrame();
    for (const SDL_Rect& r : _dirty) {
        CopyToSurface(surface, r, box);
        _shown.push_back({box.x() + r.x, box.y() + r.y, r.w, r.h});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

}  // namespace ob

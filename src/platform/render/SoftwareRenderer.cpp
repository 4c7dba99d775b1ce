#include "platform/render/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/core/CpuFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if OB_HAVE_AVX2_PATHS
#include <immintrin.h>
#endif

#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
#define OB_RENDER_THREADS 1
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace ob {

namespace {

inline int ToByte(float v) { return static_cast<int>(Clamp01(v) * 255.0f + 0.5f); }

// Pixel span [x0, x1) of a row where lo <= a*cx + b < hi for pixel centres cx = x + 0.5.
inline void Constrain(float a, float b, float lo, float hi, int& x0, int& x1) {
    if (a == 0) {
        if (b < lo || b >= hi) x1 = x0;
        return;
    }
    float from = (lo - b) / a, to = (hi - b) / a;
    if (a < 0) std::swap(from, to);
    // Open-ended constraints give huge bounds; keep them in int range.
    from = std::clamp(from, -1e7f, 1e7f);
    to = std::clamp(to, -1e7f, 1e7f);
    // cx in [from, to) (a > 0) or (from, to] (a < 0); both within rounding of half a pixel.
    const int s = static_cast<int>(std::ceil(from - 0.5f));
    const int e = static_cast<int>(std::ceil(to - 0.5f));
    x0 = std::max(x0, s);
    x1 = std::min(x1, e);
}

// x / 255 for 0 <= x <= 65535 * 255, exact after rounding.
inline int Div255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// One texture sampled in its pixel space (top-left origin), limited to a source rectangle so that
// neighbouring sprites of a sheet never bleed in. Returns premultiplied RGBA 0..255.
struct Sampler {
    const Texture* tex = nullptr;
    const uint8_t* pixels = nullptr;
    int stride = 0;
    bool bilinear = true;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;  // inclusive texel limits
    int iMaxX = 0, iMaxY = 0;

    // `bytes`: RGBA texels of `t` as the caller reads them (straight for Sample; Alpha reads
    // either copy, their alpha bytes are the same; null where only the limits are used).
    void Init(const Texture* t, const Rect& r, bool linear, const uint8_t* bytes) {
        tex = t;
        pixels = bytes;
        stride = t->width() * 4;
        bilinear = linear;
        minX = std::max(0.0f, std::floor(r.x));
        minY = std::max(0.0f, std::floor(r.y));
        maxX = std::min(static_cast<float>(t->width() - 1), std::ceil(r.x + r.width) - 1);
        maxY = std::min(static_cast<float>(t->height() - 1), std::ceil(r.y + r.height) - 1);
        if (maxX < minX) maxX = minX;
        if (maxY < minY) maxY = minY;
        iMaxX = static_cast<int>(maxX);
        iMaxY = static_cast<int>(maxY);
    }

    // Bilinear alpha only, 0..255 (masks).
    inline float Alpha(float x, float y) const {
        const float fx = std::min(std::max(x - 0.5f, minX), maxX), fy = std::min(std::max(y - 0.5f, minY), maxY);
        const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        const int dx = x0 < iMaxX ? 4 : 0, dy = y0 < iMaxY ? stride : 0;
        const float wx = fx - x0, wy = fy - y0;
        const uint8_t* p = pixels + y0 * stride + x0 * 4 + 3;
        const float top = p[0] + (p[dx] - p[0]) * wx;
        const float bottom = p[dy] + (p[dy + dx] - p[dy]) * wx;
        return top + (bottom - top) * wy;
    }

    inline void Sample(float x, float y, int out[4]) const {
        if (!bilinear) {
            const int ix = static_cast<int>(std::min(std::max(x, minX), maxX));
            const int iy = static_cast<int>(std::min(std::max(y, minY), maxY));
            const uint8_t* p = pixels + iy * stride + ix * 4;
            const int a = p[3];
            out[0] = Div255(p[0] * a);
            out[1] = Div255(p[1] * a);
            out[2] = Div255(p[2] * a);
            out[3] = a;
            return;
        }
        const float fx = std::min(std::max(x - 0.5f, minX), maxX), fy = std::min(std::max(y - 0.5f, minY), maxY);
        const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        const int dx = x0 < iMaxX ? 4 : 0, dy = y0 < iMaxY ? stride : 0;
        // 7-bit weights: products stay inside 32 bits.
        const uint32_t wx = static_cast<uint32_t>((fx - x0) * 128.0f), wy = static_cast<uint32_t>((fy - y0) * 128.0f);
        const uint8_t* p00 = pixels + y0 * stride + x0 * 4;
        const uint8_t* p10 = p00 + dx;
        const uint8_t* p01 = p00 + dy;
        const uint8_t* p11 = p01 + dx;
        const uint32_t w00 = (128 - wx) * (128 - wy), w10 = wx * (128 - wy), w01 = (128 - wx) * wy, w11 = wx * wy;
        const uint32_t a00 = p00[3] * w00, a10 = p10[3] * w10, a01 = p01[3] * w01, a11 = p11[3] * w11;
        const uint32_t asum = a00 + a10 + a01 + a11;  // alpha * 16384
        if (asum == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        out[3] = static_cast<int>((asum + 8192) >> 14);
        // Colour weighted by alpha (premultiplied), so clear texels add no colour.
        for (int c = 0; c < 3; ++c) {
            const uint32_t v = p00[c] * a00 + p10[c] * a10 + p01[c] * a01 + p11[c] * a11;  // <= 255 * 255 * 16384
            out[c] = Div255(static_cast<int>((v + 8192) >> 14));
        }
    }
};

// Premultiplied source over straight-alpha destination.
inline void Blend(uint8_t* d, const int s[4]) {
    const int sa = s[3];
    if (sa <= 0) return;
    if (sa >= 255) {
        d[0] = static_cast<uint8_t>(std::min(255, s[0]));
        d[1] = static_cast<uint8_t>(std::min(255, s[1]));
        d[2] = static_cast<uint8_t>(std::min(255, s[2]));
        d[3] = 255;
        return;
    }
    const int inv = 255 - sa;
    if (d[3] == 255) {
        d[0] = static_cast<uint8_t>(std::min(255, s[0] + Div255(d[0] * inv)));
        d[1] = static_cast<uint8_t>(std::min(255, s[1] + Div255(d[1] * inv)));
        d[2] = static_cast<uint8_t>(std::min(255, s[2] + Div255(d[2] * inv)));
        return;
    }
    const int dw = Div255(d[3] * inv);  // destination's remaining weight
    const int oa = sa + dw;
    if (oa <= 0) return;
    for (int c = 0; c < 3; ++c) {
        const int premul = s[c] * 255 + d[c] * dw;  // in 255ths
        d[c] = static_cast<uint8_t>(std::min(255, (premul + oa / 2) / oa));
    }
    d[3] = static_cast<uint8_t>(std::min(255, oa));
}

constexpr uint32_t kLanes = 0x00FF00FFu;

// Per lane of two 16-bit lanes: v / 255, rounded (each lane at most 255 * 255).
inline uint32_t LanesDiv255(uint32_t v) {
    v += 0x00800080u;
    return ((v + ((v >> 8) & kLanes)) >> 8) & kLanes;
}

// Premultiplied source (packed R, G, B, A in memory order) over a destination pixel.
inline void BlendPacked(uint8_t* d, uint32_t src) {
    const uint32_t sa = src >> 24;
    if (sa == 0) return;
    if (sa == 255) {
        std::memcpy(d, &src, 4);
        return;
    }
    uint32_t dst;
    std::memcpy(&dst, d, 4);
    if ((dst >> 24) == 255) {
        const uint32_t inv = 255 - sa;
        const uint32_t rb = LanesDiv255((dst & kLanes) * inv);
        const uint32_t g = LanesDiv255(((dst >> 8) & 0xFFu) * inv);
        const uint32_t out = (src & 0x00FFFFFFu) + (rb | (g << 8));
        const uint32_t opaque = out | 0xFF000000u;
        std::memcpy(d, &opaque, 4);
        return;
    }
    const int s4[4] = {static_cast<int>(src & 0xFF), static_cast<int>((src >> 8) & 0xFF),
                       static_cast<int>((src >> 16) & 0xFF), static_cast<int>(sa)};
    Blend(d, s4);
}

// The texel columns of an unturned item's rows: the same for every row, so found once per item
// (per band) and then only read.
struct AxisColumn {
    int32_t i0, i1;   // left and right texel of the pair (the same at the last texel)
    uint32_t ax, wx;  // the weights, 0..256
};
struct AxisSegment {
    int32_t block;   // clear-block column of the columns' left texels
    int32_t c0, c1;  // columns [c0, c1) from the row's first pixel
};
template <typename T>
inline void AtLeast(std::vector<T>& v, size_t n) {
    if (v.size() < n) v.resize(n);
}

struct AxisRun {
    int32_t c0, c1;
};
// Found for the whole row [x0, x1) (so the flags below are the row's, wherever it is drawn);
// the segments cover only the pixels drawn, [from, to).
struct AxisColumns {
    bool valid = false;
    int x0 = 0, x1 = 0, from = 0, to = 0;
    int32_t U = 0, dU = 0;
    // Every column halfway between two texels, one pair after the other (a picture at exactly
    // half its size): rows halfway too read the texture's half-size copy, from `halfFirst`.
    bool half = false;
    int halfPhase = 0, halfFirst = 0;
    const uint32_t* halfPixels[2] = {nullptr, nullptr};  // by row phase
    // Every column on a texel: rows on one too are that texel alone.
    bool sharp = false;
    // Columns from pairEnd on (to the row's end: the columns step right) take one texel twice.
    int pairEnd = 0;
    std::vector<AxisColumn> columns;
    std::vector<AxisSegment> segments;
    // The runs of segments whose blocks are not clear in the row of blocks at runsRow.
    const uint8_t* runsRow = nullptr;
    std::vector<AxisRun> runs;
    std::vector<uint32_t> samples;  // one row's samples before they are blended
    // Bilinear columns: per column, the left and the right texel's weight times 128 (0..32768)
    // in four lanes each, so that consecutive columns' weights are one load.
    std::vector<uint16_t> left, right;
    // The AVX2 form's picks (made where it runs, for columns at most 6 texels apart): 8 per
    // column, for a group of four columns starting there (see BilinearRunAvx2). Groups
    // [c, c + 4) run with c + 4 <= wideEnd.
    bool wide = false;
    int wideEnd = 0;
    std::vector<uint8_t> widePick;
};

#if OB_HAVE_AVX2_PATHS
// The bilinear sums of the group of four columns [i, i + 4), 16 bits a channel: the same sums as
// the two-pixel form (each channel in a 16-bit lane, every product and sum below 65536), the
// 128-bit halves holding columns i, i + 1 and i + 2, i + 3. Each half's texels come from an
// 8-texel window of the row that starts at its first column's left texel: `widePick` places,
// from it, both columns' left texels and then both right texels (the windows lie inside the row:
// see BuildWideColumns).
OB_TARGET_AVX2 inline __m256i BilinearGroupAvx2(const AxisColumns& ac, int i, const uint32_t* r0, const uint32_t* r1,
                                                __m256i rowTop, __m256i rowBottom) {
    const __m256i all = _mm256_set1_epi16(256), zero = _mm256_setzero_si256();
    const __m256i l = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ac.left.data() + 4 * i));
    const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ac.right.data() + 4 * i));
    const __m256i w00 = _mm256_mulhi_epu16(l, rowTop), w10 = _mm256_mulhi_epu16(r, rowTop);
    const __m256i w01 = _mm256_mulhi_epu16(l, rowBottom);
    const __m256i w11 = _mm256_sub_epi16(_mm256_sub_epi16(_mm256_sub_epi16(all, w00), w10), w01);
    const __m256i p =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(ac.widePick.data() + 8 * i)));
    const int32_t a = ac.columns[static_cast<size_t>(i)].i0, c = ac.columns[static_cast<size_t>(i) + 2].i0;
    // t00 t00' t10 t10' of columns i, i + 1 | the same of i + 2, i + 3
    const __m256i top = _mm256_blend_epi32(
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + a)), p),
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r0 + c)), p), 0xF0);
    const __m256i bottom = _mm256_blend_epi32(
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + a)), p),
        _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r1 + c)), p), 0xF0);
    __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(top, zero), w00),
                                   _mm256_mullo_epi16(_mm256_unpackhi_epi8(top, zero), w10));
    sum = _mm256_add_epi16(sum, _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(bottom, zero), w01),
                                                 _mm256_mullo_epi16(_mm256_unpackhi_epi8(bottom, zero), w11)));
    return _mm256_srli_epi16(sum, 8);
}

// Bilinear samples of columns [c0, c1), eight and then four at a time, while the groups end
// before ac.wideEnd; returns the first column not done. The last group may run on past c1:
// those samples are the columns' own (0 in a clear block; see DrawAxis).
OB_TARGET_AVX2 int BilinearRunAvx2(uint32_t* samples, const AxisColumns& ac, int c0, int c1, const uint32_t* r0,
                                   const uint32_t* r1, uint32_t ay, uint32_t wy) {
    const __m256i rowTop = _mm256_set1_epi16(static_cast<int16_t>(ay * 2));
    const __m256i rowBottom = _mm256_set1_epi16(static_cast<int16_t>(wy * 2));
    const int end = ac.wideEnd;
    int i = c0;
    for (; i + 4 < c1 && i + 8 <= end; i += 8) {
        const __m256i a = BilinearGroupAvx2(ac, i, r0, r1, rowTop, rowBottom);
        const __m256i b = BilinearGroupAvx2(ac, i + 4, r0, r1, rowTop, rowBottom);
        // Packed by halves: columns i, i + 1 | i + 4, i + 5 | i + 2, i + 3 | i + 6, i + 7.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples + i), packed);
    }
    for (; i < c1 && i + 4 <= end; i += 4) {
        const __m256i a = BilinearGroupAvx2(ac, i, r0, r1, rowTop, rowBottom);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(a, a), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + i), _mm256_castsi256_si128(packed));
    }
    return i;
}
#endif

// The common case: a textured span with one tint, no mask. Texture coordinates in 16.16 fixed
// point, premultiplied texels, two channels per multiply.
struct FastSpan {
    const Texture* texture;
    const uint32_t* texels;
    const uint8_t* clear;  // Texture::ClearBlocks
    int blocksPerRow;
    int width;                       // texels per row
    int32_t minU, maxU, minV, maxV;  // clamp limits, 16.16
    int32_t maxTexX, maxTexY;
    bool bilinear;
    bool white;
    bool wide;           // cpu::HasAvx2, asked once per item
    uint32_t factor[4];  // tint per channel, 0..256

    inline uint32_t Fetch(int32_t u, int32_t v) const {
        if (!bilinear) {
            const int32_t cu = std::min(std::max(u, minU), maxU), cv = std::min(std::max(v, minV), maxV);
            return texels[(cv >> 16) * width + (cu >> 16)];
        }
        // Bilinear between the four texel centres around (u - 0.5, v - 0.5).
        const int32_t cu = std::min(std::max(u - 32768, minU), maxU), cv = std::min(std::max(v - 32768, minV), maxV);
        const int32_t x0 = cu >> 16, y0 = cv >> 16;
        // All four texels clear (the block holds the +1 ring): nothing to blend.
        if (clear[(y0 / Texture::kClearBlock) * blocksPerRow + x0 / Texture::kClearBlock]) return 0;
        const uint32_t wx = (static_cast<uint32_t>(cu) >> 8) & 0xFF, wy = (static_cast<uint32_t>(cv) >> 8) & 0xFF;
        const uint32_t* p00 = texels + y0 * width + x0;
        const int dx = x0 < maxTexX ? 1 : 0, dy = y0 < maxTexY ? width : 0;
        return Mix(p00[0], p00[dx], p00[dy], p00[dy + dx], 256 - wx, wx, 256 - wy, wy);
    }

    // Four texels weighted by column weights (ax + wx = 256) and row weights (ay + wy = 256),
    // two channels per multiply.
    static inline uint32_t Mix(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t ax, uint32_t wx,
                               uint32_t ay, uint32_t wy) {
        const uint32_t w00 = (ax * ay) >> 8, w10 = (wx * ay) >> 8, w01 = (ax * wy) >> 8;
        const uint32_t w11 = 256 - w00 - w10 - w01;
        const uint32_t rb =
            ((t00 & kLanes) * w00 + (t10 & kLanes) * w10 + (t01 & kLanes) * w01 + (t11 & kLanes) * w11) >> 8;
        const uint32_t ga = (((t00 >> 8) & kLanes) * w00 + ((t10 >> 8) & kLanes) * w10 + ((t01 >> 8) & kLanes) * w01 +
                             ((t11 >> 8) & kLanes) * w11) >>
                            8;
        return (rb & kLanes) | ((ga & kLanes) << 8);
    }

    // A sample (premultiplied, before the tint) to the output pixel; with kRecord, the sample
    // itself is written (`out` then points into a row of samples, which starts all clear).
    template <bool kRecord>
    inline void Put(uint8_t* out, uint32_t px) const {
        if constexpr (kRecord) std::memcpy(out, &px, 4);
        else if ((px >> 24) != 0) BlendPacked(out, Tint(px));
    }

    // Put<false> of n samples to n pixels in a row.
    void PutRow(uint8_t* out, const uint32_t* px, int n) const {
#if OB_HAVE_AVX2_PATHS
        if (wide) {
            PutRowWide(out, px, n);
            return;
        }
#endif
        PutRowNarrow(out, px, n);
    }

#if OB_HAVE_AVX2_PATHS
    // Constants of the eight-pixel blend.
    struct Wide {
        __m256i zero, factors, alpha, half, div255, spreadLo, spreadHi;
    };

    // Eight samples (tinted here) over eight opaque pixels, each 128-bit half the same sums as
    // PutRowNarrow's four; false where nothing changes.
    [[gnu::always_inline]] OB_TARGET_AVX2 static inline bool BlendEight(const Wide& k, bool untinted, __m256i src,
                                                                        __m256i dst, __m256i& result) {
        if (!untinted) {
            const __m256i lo = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(src, k.zero), k.factors), 8);
            const __m256i hi = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(src, k.zero), k.factors), 8);
            src = _mm256_packus_epi16(lo, hi);
        }
        if (_mm256_testz_si256(src, k.alpha)) return false;
        const __m256i skip = _mm256_cmpeq_epi32(_mm256_and_si256(src, k.alpha), k.zero);  // the pixel stays
        const __m256i inv = _mm256_xor_si256(src, k.alpha);  // 255 - alpha in the alpha bytes
        // Each channel under times (255 - alpha), divided by 255 rounded: (x + 128) * 257 >> 16
        // is (x + 128 + ((x + 128) >> 8)) >> 8 for every x here.
        __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(dst, k.zero), _mm256_shuffle_epi8(inv, k.spreadLo));
        __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(dst, k.zero), _mm256_shuffle_epi8(inv, k.spreadHi));
        lo = _mm256_mulhi_epu16(_mm256_add_epi16(lo, k.half), k.div255);
        hi = _mm256_mulhi_epu16(_mm256_add_epi16(hi, k.half), k.div255);
        const __m256i under = _mm256_andnot_si256(k.alpha, _mm256_packus_epi16(lo, hi));
        const __m256i blended = _mm256_or_si256(_mm256_add_epi32(_mm256_andnot_si256(k.alpha, src), under), k.alpha);
        result = _mm256_blendv_epi8(blended, dst, skip);
        return true;
    }

    // PutRow eight at a time, the last group of fewer through masked loads and stores (which
    // leave the pixels past the row alone). Groups not blended whole go to PutRowNarrow: a
    // group of eight with a clear half (that half is not read), and pixels under that are not
    // all opaque. (testz: no alpha bit set; testc: every alpha bit set.)
    OB_TARGET_AVX2 void PutRowWide(uint8_t* out, const uint32_t* px, int n) const {
        Wide k;
        k.zero = _mm256_setzero_si256();
        k.factors = _mm256_set1_epi64x(
            static_cast<long long>((static_cast<uint64_t>(factor[3]) << 48) | (static_cast<uint64_t>(factor[2]) << 32) |
                                   (static_cast<uint64_t>(factor[1]) << 16) | static_cast<uint64_t>(factor[0])));
        k.alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
        k.half = _mm256_set1_epi16(128);
        k.div255 = _mm256_set1_epi16(257);
        // 255 - alpha of each pixel in the four 16-bit lanes of its channels (pixels 0-1, 2-3
        // of each 128-bit half, as the unpacks place them).
        k.spreadLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,  //
                                      3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
        k.spreadHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,  //
                                      11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
        // Held in registers: GCC would otherwise make each constant anew at every use.
        __asm__("" : "+x"(k.factors), "+x"(k.alpha), "+x"(k.half), "+x"(k.div255));
        const int a = static_cast<int>(0xFF000000u);
        const __m256i alphaLow = _mm256_setr_epi32(a, a, a, a, 0, 0, 0, 0);
        const __m256i alphaHigh = _mm256_setr_epi32(0, 0, 0, 0, a, a, a, a);
        const bool untinted = white;
        int i = 0;
        for (; i + 8 <= n; i += 8) {
            __m256i* const to = reinterpret_cast<__m256i*>(out + i * 4);
            const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + i));
            if (_mm256_testz_si256(src, k.alpha)) continue;
            if (untinted && _mm256_testc_si256(src, k.alpha)) {
                _mm256_storeu_si256(to, src);
                continue;
            }
            if (_mm256_testz_si256(src, alphaLow) || _mm256_testz_si256(src, alphaHigh)) {
                PutRowNarrow(out + i * 4, px + i, 8);
                continue;
            }
            const __m256i dst = _mm256_loadu_si256(to);
            if (!_mm256_testc_si256(dst, k.alpha)) {
                PutRowNarrow(out + i * 4, px + i, 8);
                continue;
            }
            __m256i result;
            if (BlendEight(k, untinted, src, dst, result)) _mm256_storeu_si256(to, result);
        }
        if (i == n) return;
        const int left = n - i;
        __m256i* const to = reinterpret_cast<__m256i*>(out + i * 4);
        const __m256i inRow = _mm256_cmpgt_epi32(_mm256_set1_epi32(left), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i inRowAlpha = _mm256_and_si256(inRow, k.alpha);
        // Lanes past the row load as clear samples and are not stored.
        const __m256i src = _mm256_maskload_epi32(reinterpret_cast<const int*>(px + i), inRow);
        if (_mm256_testz_si256(src, k.alpha)) return;
        if (untinted && _mm256_testc_si256(src, inRowAlpha)) {
            _mm256_maskstore_epi32(reinterpret_cast<int*>(to), inRow, src);
            return;
        }
        const __m256i dst = _mm256_maskload_epi32(reinterpret_cast<const int*>(to), inRow);
        if (!_mm256_testc_si256(dst, inRowAlpha)) {
            PutRowNarrow(out + i * 4, px + i, left);
            return;
        }
        __m256i result;
        if (BlendEight(k, untinted, src, dst, result))
            _mm256_maskstore_epi32(reinterpret_cast<int*>(to), inRow, result);
    }
#endif

    // PutRow four at a time (SSE2; the browser and older processors), the rest one by one.
    void PutRowNarrow(uint8_t* out, const uint32_t* px, int n) const {
        int i = 0;
#if defined(__SSE2__)
        // Four at a time where all four pixels under are opaque: the same sums as BlendPacked's
        // (16-bit lanes hold every product; the last add is 32-bit, carries as there).
        const __m128i zero = _mm_setzero_si128();
        const __m128i f = _mm_setr_epi16(static_cast<int16_t>(factor[0]), static_cast<int16_t>(factor[1]),
                                         static_cast<int16_t>(factor[2]), static_cast<int16_t>(factor[3]),
                                         static_cast<int16_t>(factor[0]), static_cast<int16_t>(factor[1]),
                                         static_cast<int16_t>(factor[2]), static_cast<int16_t>(factor[3]));
        const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u)), colour = _mm_set1_epi32(0x00FFFFFF);
        const __m128i full = _mm_set1_epi32(255), half = _mm_set1_epi16(128);
        for (; i + 4 <= n; i += 4) {
            __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
            // Four clear samples leave their pixels as they are: not even read.
            const __m128i srcAlpha = _mm_and_si128(src, alpha);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(srcAlpha, zero)) == 0xFFFF) continue;
            // Four opaque samples, untinted, replace their pixels whatever is under them.
            if (white && _mm_movemask_epi8(_mm_cmpeq_epi32(srcAlpha, alpha)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), src);
                continue;
            }
            const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i * 4));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(dst, alpha), alpha)) != 0xFFFF) {
                for (int k = i; k < i + 4; ++k) Put<false>(out + k * 4, px[k]);
                continue;
            }
            if (!white) {
                const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(src, zero), f), 8);
                const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(src, zero), f), 8);
                src = _mm_packus_epi16(lo, hi);
            }
            const __m128i sa = _mm_srli_epi32(src, 24);
            const __m128i skip = _mm_cmpeq_epi32(sa, zero);  // nothing to blend: the pixel stays
            if (_mm_movemask_epi8(skip) == 0xFFFF) continue;
            const __m128i inv = _mm_sub_epi32(full, sa);
            const __m128i inv2 = _mm_or_si128(inv, _mm_slli_epi32(inv, 16));
            __m128i lo =
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(inv2, inv2)), half);
            __m128i hi =
                _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(inv2, inv2)), half);
            lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
            hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
            const __m128i under = _mm_and_si128(_mm_packus_epi16(lo, hi), colour);
            const __m128i blended = _mm_or_si128(_mm_add_epi32(_mm_and_si128(src, colour), under), alpha);
            const __m128i result = _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, blended));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * 4), result);
        }
#endif
        for (; i < n; ++i) Put<false>(out + i * 4, px[i]);
    }

    inline uint32_t Tint(uint32_t c) const {
        if (white) return c;
        const uint32_t r = ((c & 0xFF) * factor[0]) >> 8, g = (((c >> 8) & 0xFF) * factor[1]) >> 8;
        const uint32_t b = (((c >> 16) & 0xFF) * factor[2]) >> 8, a = ((c >> 24) * factor[3]) >> 8;
        return r | (g << 8) | (b << 16) | (a << 24);
    }

    void BuildColumns(AxisColumns& ac, int x0, int x1, int from, int to, int32_t U, int32_t dU) const {
        ac.valid = true;
        ac.x0 = x0;
        ac.x1 = x1;
        ac.from = from;
        ac.to = to;
        ac.U = U;
        ac.dU = dU;
        const int n = x1 - x0, c0 = from - x0, c1 = to - x0;
        // The tables only grow (items of other widths come one after the other): each holds at
        // least n columns' worth, the rest is not read.
        AtLeast(ac.columns, static_cast<size_t>(n));
        ac.segments.clear();
        ac.runsRow = nullptr;
        ac.half = bilinear && n > 0;
        ac.sharp = bilinear && n > 0;
        ac.halfPixels[0] = ac.halfPixels[1] = nullptr;
        AtLeast(ac.samples, static_cast<size_t>(n));
        if (bilinear) {
            AtLeast(ac.left, static_cast<size_t>(n) * 4);
            AtLeast(ac.right, static_cast<size_t>(n) * 4);
        }
        // Locals in the loops: the stores through the tables could alias the members.
        AxisColumn* const cols = ac.columns.data();
        uint16_t* const left = ac.left.data();
        uint16_t* const right = ac.right.data();
        const int32_t lo = minU, hi = maxU, lastTexel = maxTexX;
        if (bilinear) {
            const uint64_t lanes = 0x0001000100010001ull;
            for (int i = 0; i < n; ++i, U += dU) {
                const int32_t cu = std::min(std::max(U - 32768, lo), hi);
                const int32_t i0 = cu >> 16;
                const uint32_t wx = (static_cast<uint32_t>(cu) >> 8) & 0xFF;
                cols[i] = {i0, i0 < lastTexel ? i0 + 1 : i0, 256 - wx, wx};
                const uint64_t l = (256 - wx) * 128 * lanes, r = wx * 128 * lanes;
                std::memcpy(left + static_cast<size_t>(i) * 4, &l, 8);
                std::memcpy(right + static_cast<size_t>(i) * 4, &r, 8);
            }
        } else {
            for (int i = 0; i < n; ++i, U += dU) {
                const int32_t i0 = std::min(std::max(U, lo), hi) >> 16;
                cols[i] = {i0, i0, 256, 0};
            }
        }
        const int32_t first = n > 0 ? cols[0].i0 : 0;
        bool half = ac.half, sharp = ac.sharp;
        int pairEnd = n;
        for (int i = 0; i < n; ++i) {
            const AxisColumn& c = cols[i];
            if (c.wx != 128 || c.i1 != c.i0 + 1 || c.i0 != first + 2 * i) half = false;
            if (c.wx != 0) sharp = false;
            if (c.i1 != c.i0 + 1 && pairEnd == n) pairEnd = i;
        }
        // The drawn columns by clear block of their left texels (texels are never left of 0).
        const int s1 = std::min(c1, n);
        for (int i = std::max(c0, 0); i < s1;) {
            const int32_t block = static_cast<int32_t>(static_cast<uint32_t>(cols[i].i0) / Texture::kClearBlock);
            int j = i + 1;
            while (j < s1 && static_cast<int32_t>(static_cast<uint32_t>(cols[j].i0) / Texture::kClearBlock) == block)
                ++j;
            ac.segments.push_back({block, i, j});
            i = j;
        }
        ac.half = half;
        ac.sharp = sharp;
        ac.pairEnd = pairEnd;
        ac.halfPhase = first & 1;
        ac.halfFirst = first >> 1;
        BuildWideColumns(ac, dU);
    }

    // The AVX2 form's picks, where it runs: bilinear columns at most 6 texels apart (a group's
    // picks then stay inside its 8-texel windows).
    void BuildWideColumns(AxisColumns& ac, int32_t dU) const {
        const int n = ac.x1 - ac.x0;
        ac.wide = bilinear && n >= 4 && dU <= (6 << 16) && cpu::HasAvx2();
        if (!ac.wide) return;
        AtLeast(ac.widePick, static_cast<size_t>(n) * 8);
        // A window is 8 texels from a column's left texel: it must end inside the row. The left
        // texels only step right, so the windows that do are those of the columns before firstFar.
        const AxisColumn* cols = ac.columns.data();
        int firstFar = n;
        for (int i = 0; i < n; ++i) {
            if (cols[i].i0 + 8 > width) {
                firstFar = i;
                break;
            }
        }
        // A group [c, c + 4) reads the windows of c and c + 2 (so c + 2 < firstFar), and takes
        // both texels of each column side by side (up to pairEnd).
        ac.wideEnd = std::min(ac.pairEnd, firstFar + 1);
        for (int i = 0; i + 4 <= ac.wideEnd; ++i) {
            const int d1 = cols[i + 1].i0 - cols[i].i0, d3 = cols[i + 3].i0 - cols[i + 2].i0;
            // Bytes 0, d1, 1, d1 + 1, 0, d3, 1, d3 + 1.
            const uint64_t picks = (static_cast<uint64_t>(d1) << 8) | (1ull << 16) |
                                   (static_cast<uint64_t>(d1 + 1) << 24) | (static_cast<uint64_t>(d3) << 40) |
                                   (1ull << 48) | (static_cast<uint64_t>(d3 + 1) << 56);
            std::memcpy(&ac.widePick[static_cast<size_t>(i) * 8], &picks, 8);
        }
    }

    // One bilinear sample of column c between texel rows r0 and r1 (the same sums as Fetch).
    inline uint32_t Bilinear(const AxisColumn& c, const uint32_t* r0, const uint32_t* r1, uint32_t ay,
                             uint32_t wy) const {
        const uint32_t t00 = r0[c.i0], t10 = r0[c.i1], t01 = r1[c.i0], t11 = r1[c.i1];
        if ((t00 | t10 | t01 | t11) == 0) return 0;
        return Mix(t00, t10, t01, t11, c.ax, c.wx, ay, wy);
    }

    // Bilinear samples of columns [c0, c1) into samples[c0, c1).
    void BilinearRun(uint32_t* samples, const AxisColumns& ac, int c0, int c1, const uint32_t* r0, const uint32_t* r1,
                     uint32_t ay, uint32_t wy) const {
        const AxisColumn* cols = ac.columns.data();
        const int pairEnd = ac.pairEnd;
        int i = c0;
#if OB_HAVE_AVX2_PATHS
        if (ac.wide) i = BilinearRunAvx2(samples, ac, c0, c1, r0, r1, ay, wy);
#endif
#if defined(__SSE2__)
        // Two pixels at a time, each channel of both in one 16-bit lane: every product and sum
        // stays below 65536 (weights add up to 256), so the sums are Fetch's to the bit. The
        // weights (a * b) >> 8 are the high half of (a * 128) * (b * 2). A column's two texels
        // are side by side (up to pairEnd), so one 8-byte load takes both.
        const __m128i rowTop = _mm_set1_epi16(static_cast<int16_t>(ay * 2));
        const __m128i rowBottom = _mm_set1_epi16(static_cast<int16_t>(wy * 2));
        const __m128i all = _mm_set1_epi16(256), zero = _mm_setzero_si128();
        const int pairs = std::min(c1, pairEnd);
        for (; i + 2 <= pairs; i += 2) {
            const AxisColumn& a = cols[i];
            const AxisColumn& b = cols[i + 1];
            const __m128i left =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ac.left[static_cast<size_t>(i) * 4]));
            const __m128i right =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ac.right[static_cast<size_t>(i) * 4]));
            const __m128i w00 = _mm_mulhi_epu16(left, rowTop), w10 = _mm_mulhi_epu16(right, rowTop);
            const __m128i w01 = _mm_mulhi_epu16(left, rowBottom);
            const __m128i w11 = _mm_sub_epi16(_mm_sub_epi16(_mm_sub_epi16(all, w00), w10), w01);
            // t00a t10a t00b t10b -> t00a t00b t10a t10b
            const __m128i top =
                _mm_shuffle_epi32(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + a.i0)),
                                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + b.i0))),
                                  0xD8);
            const __m128i bottom =
                _mm_shuffle_epi32(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + a.i0)),
                                                     _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + b.i0))),
                                  0xD8);
            __m128i sum = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(top, zero), w00),
                                        _mm_mullo_epi16(_mm_unpackhi_epi8(top, zero), w10));
            sum = _mm_add_epi16(sum, _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(bottom, zero), w01),
                                                   _mm_mullo_epi16(_mm_unpackhi_epi8(bottom, zero), w11)));
            sum = _mm_srli_epi16(sum, 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(samples + i), _mm_packus_epi16(sum, sum));
        }
#else
        (void)pairEnd;
#endif
        for (; i < c1; ++i) samples[i] = Bilinear(cols[i], r0, r1, ay, wy);
    }

    // A row of an unturned picture (texture rows fixed along it, columns stepping right): the
    // same texels and weights as Fetch, from the columns found once; clear blocks are skipped
    // whole. The samples of each run of blocks that are not clear go to a row first (the
    // record's own row with kRecord), then are tinted and blended at once. A run's samples may
    // run on past its end, up to 3 columns inside the row: those are the columns' own samples
    // (0 in a clear block, as the record's clear row holds).
    template <bool kRecord>
    void DrawAxis(uint8_t* row, int x0, int32_t V, AxisColumns& ac) const {
        constexpr int B = Texture::kClearBlock;
        const AxisColumn* cols = ac.columns.data();
        uint8_t* out = row + x0 * 4;
        uint32_t* samples = nullptr;
        if constexpr (kRecord) samples = reinterpret_cast<uint32_t*>(out);
        else samples = ac.samples.data();
        // Calls fill(c0, c1) for each run of columns whose blocks are not clear in clearRow.
        // The runs are found once for each row of blocks (the rows after it that sample the
        // same texel rows' blocks take them as they are).
        auto runs = [&](const uint8_t* clearRow, auto&& fill) {
            if (clearRow != ac.runsRow) {
                ac.runsRow = clearRow;
                ac.runs.clear();
                const AxisSegment* sg = ac.segments.data();
                const AxisSegment* const end = sg + ac.segments.size();
                while (sg != end) {
                    if (clearRow[sg->block]) {
                        ++sg;
                        if (sg == end || !clearRow[sg->block]) continue;
                        // A longer clear stretch (star fields are mostly clear): the next block
                        // not clear by memchr, then its segment (blocks step right along them).
                        const int32_t from = sg->block, last = (end - 1)->block;
                        const void* ink = std::memchr(clearRow + from, 0, static_cast<size_t>(last - from + 1));
                        if (!ink) break;
                        const int32_t block = static_cast<int32_t>(static_cast<const uint8_t*>(ink) - clearRow);
                        sg = std::lower_bound(sg, end, block,
                                              [](const AxisSegment& a, int32_t b) { return a.block < b; });
                        continue;
                    }
                    const int c0 = sg->c0;
                    int c1 = sg->c1;
                    for (++sg; sg != end && !clearRow[sg->block]; ++sg) c1 = sg->c1;
                    ac.runs.push_back({c0, c1});
                }
            }
            for (const AxisRun& r : ac.runs) fill(r.c0, r.c1);
        };
        auto blend = [&](int c0, int c1) {
            if constexpr (!kRecord) PutRow(out + c0 * 4, samples + c0, c1 - c0);
        };
        // The texels of one row, one per pixel (premultiplied).
        auto texelRuns = [&](const uint32_t* r, const uint8_t* clearRow) {
            runs(clearRow, [&](int c0, int c1) {
                for (int i = c0; i < c1; ++i) samples[i] = r[cols[i].i0];
                blend(c0, c1);
            });
        };
        if (bilinear) {
            const int32_t cv = std::min(std::max(V - 32768, minV), maxV);
            const int32_t y0 = cv >> 16;
            const uint32_t wy = (static_cast<uint32_t>(cv) >> 8) & 0xFF, ay = 256 - wy;
            const uint32_t* r0 = texels + y0 * width;
            const uint32_t* r1 = y0 < maxTexY ? r0 + width : r0;
            const uint8_t* clearRow = clear + (y0 / B) * blocksPerRow;
            if (ac.half && wy == 128 && r1 != r0) {
                // Four texels of weight 64 each: their mean, which the half-size copy holds.
                const int q = y0 & 1;
                if (!ac.halfPixels[q]) ac.halfPixels[q] = texture->HalfPixels(ac.halfPhase, q);
                const int hw = (width - ac.halfPhase) / 2;
                const uint32_t* half = ac.halfPixels[q] + (y0 - q) / 2 * hw + ac.halfFirst;
                runs(clearRow, [&](int c0, int c1) {
                    if constexpr (kRecord) std::memcpy(samples + c0, half + c0, static_cast<size_t>(c1 - c0) * 4);
                    else PutRow(out + c0 * 4, half + c0, c1 - c0);
                });
                return;
            }
            if (ac.sharp && wy == 0) {
                // All weight on the top-left texel.
                texelRuns(r0, clearRow);
                return;
            }
            runs(clearRow, [&](int c0, int c1) {
                BilinearRun(samples, ac, c0, c1, r0, r1, ay, wy);
                blend(c0, c1);
            });
            return;
        }
        const int32_t y = std::min(std::max(V, minV), maxV) >> 16;
        texelRuns(texels + y * width, clear + (y / B) * blocksPerRow);
    }

    // The span [x0, x1) starts at (u, v) and steps by (du, dv); only its pixels [from, to) are
    // drawn, each exactly as when the whole span is (the stepping always starts at x0).
    // `axis`: where the columns of unturned rows are kept between rows (null: found per row).
    template <bool kRecord = false>
    void Draw(uint8_t* row, int x0, int x1, int from, int to, float u, float v, float du, float dv,
              AxisColumns* axis) const {
        int32_t U = static_cast<int32_t>(u * 65536.0f), V = static_cast<int32_t>(v * 65536.0f);
        const int32_t dU = static_cast<int32_t>(du * 65536.0f), dV = static_cast<int32_t>(dv * 65536.0f);
        if (axis && dV == 0 && dU > 0) {
            if (!axis->valid || axis->x0 != x0 || axis->x1 != x1 || axis->from != from || axis->to != to ||
                axis->U != U || axis->dU != dU)
                BuildColumns(*axis, x0, x1, from, to, U, dU);
            DrawAxis<kRecord>(row, x0, V, *axis);
            return;
        }
        if (from > x0) {
            // k steps at once: the same sums as k single steps (wrapping as they would).
            const uint32_t k = static_cast<uint32_t>(from - x0);
            U = static_cast<int32_t>(static_cast<uint32_t>(U) + k * static_cast<uint32_t>(dU));
            V = static_cast<int32_t>(static_cast<uint32_t>(V) + k * static_cast<uint32_t>(dV));
        }
        if (bilinear && dV == 0 && dU > 0) {
            // Along a row of an unturned picture: where the fetch falls in a clear block, jump to
            // the first pixel whose fetch reaches the next block (the same U as stepping there).
            constexpr int B = Texture::kClearBlock;
            const uint8_t* clearRow = clear + (std::min(std::max(V - 32768, minV), maxV) >> 16) / B * blocksPerRow;
            for (int x = from; x < to;) {
                const int32_t cu = std::min(std::max(U - 32768, minU), maxU);
                const int bx = (cu >> 16) / B;
                if (clearRow[bx]) {
                    const int64_t next = static_cast<int64_t>((bx + 1) * B) << 16;
                    const int64_t steps = std::max<int64_t>(1, (next + 32768 - U + dU - 1) / dU);
                    if (steps >= to - x) break;
                    x += static_cast<int>(steps);
                    U += static_cast<int32_t>(steps) * dU;
                    continue;
                }
                const uint32_t c = Fetch(U, V);
                Put<kRecord>(row + x * 4, c);
                ++x;
                U += dU;
            }
            return;
        }
        for (int x = from; x < to; ++x, U += dU, V += dV) {
            Put<kRecord>(row + x * 4, Fetch(U, V));
        }
    }
};

struct MaskProbe {
    Affine2 inverse;
    Sampler sampler;
    bool hasTexture = false;
    Rect uv;
    float cutoff = 0;

    bool Covers(float px, float py) const {
        const Vec2 u = inverse.Apply({px, py});
        if (u.x < 0 || u.x >= 1 || u.y < 0 || u.y >= 1) return false;
        if (!hasTexture) return true;
        return sampler.Alpha(uv.x + u.x * uv.width, uv.y + (1 - u.y) * uv.height) > cutoff * 255.0f;
    }
};

// An item that paints every pixel of a width x height target opaque whatever lies under it, so
// that nothing drawn before it (nor the clear) can show: an unturned, unmasked, unclipped quad
// over the whole target, of an opaque tint and a plain colour or an opaque texture.
bool PaintsAllOpaque(const DrawItem& item, int width, int height) {
    if (item.maskInteraction != MaskInteraction::None || item.vertexCount != 0 || item.hasClip) return false;
    if (ToByte(item.color.a) != 255) return false;
    const Affine2& m = item.transform;
    if (m.b != 0 || m.c != 0) return false;
    // A pixel of margin on each side: every pixel centre well inside.
    if (std::min(m.tx, m.tx + m.a) > -1 || std::max(m.tx, m.tx + m.a) < width + 1) return false;
    if (std::min(m.ty, m.ty + m.d) > -1 || std::max(m.ty, m.ty + m.d) < height + 1) return false;
    const Texture* tex = item.texture.get();
    return !tex || (tex->width() > 0 && tex->height() > 0 && tex->Opaque());
}

// Where drawing a target's items may start: after the last one that hides all before it
// (`items.size()` when none does).
size_t FirstShown(const DrawList& list, const std::vector<uint32_t>& items, int width, int height) {
    for (size_t i = items.size(); i-- > 0;)
        if (PaintsAllOpaque(list.items()[items[i]], width, height)) return i;
    return items.size();
}

}  // namespace

struct SoftwareRenderer::Scratch {
    std::vector<uint8_t> coverage;
    AxisColumns axis;
};

// What an unmasked textured quad's samples depend on (its tint aside).
struct SoftwareRenderer::SampleKey {
    const Texture* texture = nullptr;
    uint64_t revision = 0;
    Rect uv, clip;
    Affine2 transform;
    bool hasClip = false, smooth = false;
    int outW = 0, outH = 0;
    bool operator==(const SampleKey& o) const {
        const Affine2 &a = transform, &b = o.transform;
        return texture == o.texture && revision == o.revision && uv == o.uv && clip == o.clip && a.a == b.a &&
               a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty && hasClip == o.hasClip &&
               smooth == o.smooth && outW == o.outW && outH == o.outH;
    }
};

// The samples of such a quad over all of its pixels, premultiplied and before the tint (clear
// where it draws nothing).
struct SoftwareRenderer::SampleRecord {
    SampleKey key;
    TexturePtr texture;                  // held, so that no other texture takes its address
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // output pixels, rows from the bottom
    std::vector<uint32_t> samples;
    // Per row, the runs of columns (from x0) that hold a sample not clear, short gaps
    // bridged: the replay reads and blends only these. Row r's runs are
    // runs[runFirst[r], runFirst[r + 1]).
    struct Run {
        int32_t c0, c1;
    };
    std::vector<Run> runs;
    std::vector<uint32_t> runFirst;
    int idleFrames = 0;
    bool used = false;
    int width() const { return x1 - x0; }
    // Finds the runs once the samples are drawn.
    void FindRuns() {
        // A gap shorter than this is read through (a run costs more than a few clear samples).
        constexpr int kBridge = 8;
        const int w = width(), rows = y1 - y0;
        runs.clear();
        runFirst.assign(static_cast<size_t>(rows) + 1, 0);
        for (int r = 0; r < rows; ++r) {
            runFirst[static_cast<size_t>(r)] = static_cast<uint32_t>(runs.size());
            const uint32_t* row = samples.data() + static_cast<size_t>(r) * static_cast<size_t>(w);
            for (int c = 0; c < w; ++c) {
                if ((row[c] >> 24) == 0) continue;
                if (runs.size() > runFirst[static_cast<size_t>(r)] && c - runs.back().c1 < kBridge)
                    runs.back().c1 = c + 1;
                else runs.push_back({c, c + 1});
            }
        }
        runFirst[static_cast<size_t>(rows)] = static_cast<uint32_t>(runs.size());
    }
};

// Worker threads that each draw one band of rows; the calling thread draws band 0 and waits.
class SoftwareRenderer::Pool {
public:
#if OB_RENDER_THREADS
    explicit Pool(int workers) {
        for (int i = 0; i < workers; ++i) _threads.emplace_back([this, i] { Work(i + 1); });
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _quit = true;
        }
        _wake.notify_all();
        for (auto& t : _threads) t.join();
    }
    int workers() const { return static_cast<int>(_threads.size()); }
    // Runs job(band) for bands 0..workers, band 0 on this thread.
    void Run(const std::function<void(int)>& job) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _job = &job;
            _pending = workers();
            ++_generation;
        }
        _wake.notify_all();
        job(0);
        std::unique_lock<std::mutex> lock(_mutex);
        _done.wait(lock, [this] { return _pending == 0; });
        _job = nullptr;
    }

private:
    void Work(int band) {
        uint64_t seen = 0;
        for (;;) {
            const std::function<void(int)>* job = nullptr;
            {
                std::unique_lock<std::mutex> lock(_mutex);
                _wake.wait(lock, [&] { return _quit || _generation != seen; });
                if (_quit) return;
                seen = _generation;
                job = _job;
            }
            (*job)(band);
            std::lock_guard<std::mutex> lock(_mutex);
            if (--_pending == 0) _done.notify_one();
        }
    }

    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _wake, _done;
    const std::function<void(int)>* _job = nullptr;
    uint64_t _generation = 0;
    int _pending = 0;
    bool _quit = false;
#else
    explicit Pool(int) {}
    int workers() const { return 0; }
    void Run(const std::function<void(int)>& job) { job(0); }
#endif
};

SoftwareRenderer::SoftwareRenderer() = default;
SoftwareRenderer::~SoftwareRenderer() = default;
SoftwareRenderer::SoftwareRenderer(SoftwareRenderer&&) noexcept = default;
SoftwareRenderer& SoftwareRenderer::operator=(SoftwareRenderer&&) noexcept = default;

void SoftwareRenderer::Render(const DrawList& list, Texture& screen) {
    if (screen.width() != list.width() || screen.height() != list.height()) screen.Resize(list.width(), list.height());
    const auto& sorted = list.Sorted();
    std::vector<uint32_t>& batch = _batch;
    // Items hidden under a later opaque one that covers the whole target are not drawn, nor is
    // the clear under them.
    auto drawBatch = [&](Texture& tex, bool clear, Color clearColor) {
        const size_t first = FirstShown(list, batch, tex.width(), tex.height());
        if (first == batch.size() && clear) tex.Fill(clearColor);
        if (first != batch.size() && first > 0)
            batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(first));
        RenderItems(list, batch, tex);
    };
    bool screenDrawn = false;
    size_t i = 0;
    while (i < sorted.size()) {
        const uint16_t target = list.items()[sorted[i]].key.target;
        batch.clear();
        while (i < sorted.size() && list.items()[sorted[i]].key.target == target) batch.push_back(sorted[i++]);
        if (target == 0) {
            drawBatch(screen, true, list.clearColor());
            screenDrawn = true;
        } else if (target < list.targets().size() && list.targets()[target].texture) {
            Texture& tex = *list.targets()[target].texture;
            drawBatch(tex, list.targets()[target].clear, list.targets()[target].clearColor);
            tex.MarkDirty();
        }
    }
    if (!screenDrawn) screen.Fill(list.clearColor());
    // Targets that no item drew into still get their clear.
    for (size_t t = 1; t < list.targets().size(); ++t) {
        const DrawTarget& dt = list.targets()[t];
        bool used = false;
        for (uint32_t idx : sorted)
            if (list.items()[idx].key.target == t) {
                used = true;
                break;
            }
        if (!used && dt.texture && dt.clear) dt.texture->Fill(dt.clearColor);
    }
    screen.MarkDirty();
}

void SoftwareRenderer::RenderItems(const DrawList& list, const std::vector<uint32_t>& items, Texture& out, int offsetX,
                                   int offsetY) {
    DrawItems(list, items, out, offsetX, offsetY, {0, 0, out.width(), out.height()});
}

void SoftwareRenderer::ScreenItems(const DrawList& list) {
    _batch.clear();
    for (uint32_t idx : list.Sorted())
        if (list.items()[idx].key.target == 0) _batch.push_back(idx);
}

void SoftwareRenderer::RenderScreenPrefix(const DrawList& list, Texture& out, size_t count) {
    if (out.width() != list.width() || out.height() != list.height()) out.Resize(list.width(), list.height());
    ScreenItems(list);
    std::vector<uint32_t>& batch = _batch;
    batch.resize(std::min(count, batch.size()));
    // As Render draws the screen.
    const size_t first = FirstShown(list, batch, out.width(), out.height());
    if (first == batch.size()) out.Fill(list.clearColor());
    else batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(first));
    RenderItems(list, batch, out);
    out.MarkDirty();
}

void SoftwareRenderer::RenderArea(const DrawList& list, Texture& screen, const PixelArea& area, const Texture* under,
                                  size_t underCount) {
    const int w = screen.width(), h = screen.height();
    if (w != list.width() || h != list.height()) return;
    const PixelArea a{std::max(0, area.x0), std::max(0, area.y0), std::min(w, area.x1), std::min(h, area.y1)};
    if (a.x0 >= a.x1 || a.y0 >= a.y1) return;
    ScreenItems(list);
    std::vector<uint32_t>& batch = _batch;
    if (!under || under->width() != w || under->height() != h || underCount > batch.size()) underCount = 0;
    // As Render: nothing under the last item that hides everything, nor the clear. Else the area
    // starts as the clear, or as the picture of the leading items.
    const size_t hider = FirstShown(list, batch, w, h);
    size_t start = hider;
    if (underCount > 0 && (hider == batch.size() || hider < underCount)) {
        // (Pixel pointers once: a texture's writable pixels are asked for under a lock.)
        uint8_t* dst = screen.pixels();
        const uint8_t* src = under->pixels();
        const size_t stride = screen.stride();
        for (int y = a.y0; y < a.y1; ++y)
            std::memcpy(dst + y * stride + a.x0 * 4, src + y * stride + a.x0 * 4, static_cast<size_t>(a.x1 - a.x0) * 4);
        start = underCount;
    } else if (hider == batch.size()) {
        const Color c = list.clearColor();
        const uint8_t px[4] = {static_cast<uint8_t>(ToByte(c.r)), static_cast<uint8_t>(ToByte(c.g)),
                               static_cast<uint8_t>(ToByte(c.b)), static_cast<uint8_t>(ToByte(c.a))};
        uint8_t* dst = screen.pixels();
        for (int y = a.y0; y < a.y1; ++y) {
            uint8_t* row = dst + y * screen.stride();
            for (int x = a.x0; x < a.x1; ++x) std::memcpy(row + x * 4, px, 4);
        }
        start = 0;
    }
    // Only the items whose bounds (list pixels, from the bottom) reach the area, a pixel of margin.
    size_t kept = 0;
    const float ax0 = static_cast<float>(a.x0 - 1), ax1 = static_cast<float>(a.x1 + 1);
    const float ay0 = static_cast<float>(h - a.y1 - 1), ay1 = static_cast<float>(h - a.y0 + 1);
    auto reaches = [&](const Rect& b) { return b.x < ax1 && b.x + b.width > ax0 && b.y < ay1 && b.y + b.height > ay0; };
    for (size_t i = start; i < batch.size(); ++i) {
        const DrawItem& item = list.items()[batch[i]];
        const Rect b = list.Bounds(item);
        if (!reaches(b)) continue;
        // Where the quad reaches the area only with clear texels (its picture's ink elsewhere),
        // it leaves every pixel there as it is. Asked only where the quad passes the area's
        // edge: a quad inside it has its ink (if any) inside too.
        const bool inside = b.x >= ax0 && b.x + b.width <= ax1 && b.y >= ay0 && b.y + b.height <= ay1;
        if (!inside && item.vertexCount == 0 && item.texture && !reaches(list.DrawnBounds(item))) continue;
        batch[kept++] = batch[i];
    }
    batch.resize(kept);
    _keepSamples = true;
    DrawItems(list, batch, screen, 0, 0, {a.x0, h - a.y1, a.x1, h - a.y0});
    _keepSamples = false;
    screen.MarkDirty();
}

void SoftwareRenderer::DrawItems(const DrawList& list, const std::vector<uint32_t>& items, Texture& out, int offsetX,
                                 int offsetY, const PixelArea& area) {
    const int wanted = std::max(1, std::min(threads, 16));
    const int bands = out.height() >= 64 * wanted ? wanted : 1;
    while (_scratch.size() < static_cast<size_t>(bands)) _scratch.push_back(std::make_unique<Scratch>());
    if (bands == 1) {
        for (uint32_t idx : items) DrawItemInto(list, list.items()[idx], out, offsetX, offsetY, area, *_scratch[0]);
        return;
    }
    if (!_pool || _pool->workers() != bands - 1) _pool = std::make_unique<Pool>(bands - 1);
    // Lazy per-texture data is made here, so the bands only read shared state: quads and masks
    // read the premultiplied copy, meshes the straight pixels.
    for (uint32_t idx : items) {
        const DrawItem& item = list.items()[idx];
        if (const Texture* t = item.texture.get()) {
            if (item.vertexCount == 0) {
                t->PremultipliedPixels();
                t->ClearBlocks();
            } else {
                t->pixels();
            }
        }
        for (uint32_t k = 0; item.maskInteraction != MaskInteraction::None && k < item.maskCount; ++k) {
            const size_t ref = static_cast<size_t>(item.maskFirst) + k;
            if (ref < list.maskRefs().size() && list.maskRefs()[ref] < list.masks().size())
                if (const Texture* m = list.masks()[list.maskRefs()[ref]].texture.get()) m->PremultipliedPixels();
        }
    }
    const int h = out.height();
    const std::function<void(int)> job = [&](int band) {
        const PixelArea rows{area.x0, std::max(area.y0, h * band / bands), area.x1,
                             std::min(area.y1, h * (band + 1) / bands)};
        if (rows.y0 >= rows.y1) return;
        for (uint32_t idx : items) DrawItemInto(list, list.items()[idx], out, offsetX, offsetY, rows, *_scratch[band]);
    };
    _keepSamples = false;  // records are shared: one thread only
    _pool->Run(job);
}

void SoftwareRenderer::EndAreaFrame() {
    size_t kept = 0;
    for (auto& r : _records) {
        r->idleFrames = r->used ? 0 : r->idleFrames + 1;
        r->used = false;
        if (r->idleFrames <= kRecordIdleFrames) _records[kept++] = std::move(r);
        else _recordPixels -= r->samples.size();
    }
    _records.resize(kept);
    _seenBefore.swap(_seenNow);
    _seenNow.clear();
}

void SoftwareRenderer::DrawItemInto(const DrawList& list, const DrawItem& item, Texture& out, int offsetX, int offsetY,
                                    const PixelArea& area, Scratch& scratch) {
    scratch.axis.valid = false;
    if (item.color.a <= 0) return;
    if (item.maskInteraction == MaskInteraction::VisibleInsideMask && item.maskCount == 0) return;
    const int outW = out.width(), outH = out.height();
    if (outW <= 0 || outH <= 0) return;

    // Pixel bounds in the output, from clip and output size (output pixel = target pixel - offset).
    // Rows are drawn each on its own, so the area's rows clip; its columns only limit what of
    // each row is written (areaX0, areaX1), never where the row's stepping starts.
    int clipX0 = 0, itemY0 = 0, clipX1 = outW, itemY1 = outH;
    const int areaX0 = std::max(0, area.x0), areaX1 = std::min(outW, area.x1);
    if (area.y0 >= area.y1 || areaX0 >= areaX1) return;
    if (item.hasClip) {
        clipX0 = std::max(clipX0, static_cast<int>(std::ceil(item.clipRect.x - offsetX - 0.5f)));
        itemY0 = std::max(itemY0, static_cast<int>(std::ceil(item.clipRect.y - offsetY - 0.5f)));
        clipX1 = std::min(clipX1, static_cast<int>(std::ceil(item.clipRect.x + item.clipRect.width - offsetX - 0.5f)));
        itemY1 = std::min(itemY1, static_cast<int>(std::ceil(item.clipRect.y + item.clipRect.height - offsetY - 0.5f)));
    }
    // The rows drawn now; a record of samples takes all of the item's (itemY0, itemY1).
    int clipY0 = std::max(itemY0, area.y0), clipY1 = std::min(itemY1, area.y1);
    if (clipX0 >= clipX1 || clipY0 >= clipY1) return;
    SampleRecord* record = nullptr;
    // Once per item: a texture's writable pixels are asked for under a lock.
    uint8_t* const outPixels = out.pixels();
    const size_t outStride = out.stride();

    const Texture* tex = item.texture.get();
    if (tex && (tex->width() <= 0 || tex->height() <= 0)) return;
    const bool bilinear =
        !item.forcePointSampling && sampling == Sampling::Bilinear && (!tex || tex->filterMode == FilterMode::Bilinear);

    // Masks of this item, probed per pixel.
    MaskProbe probes[8];
    uint32_t probeCount = 0;
    std::vector<MaskProbe> extraProbes;
    auto addProbe = [&](const DrawMask& m) {
        MaskProbe p;
        p.inverse = m.transform.Inverse();
        p.hasTexture = m.texture && m.texture->width() > 0;
        if (p.hasTexture)
            p.sampler.Init(m.texture.get(), m.uv, true,
                           reinterpret_cast<const uint8_t*>(m.texture->PremultipliedPixels()));
        p.uv = m.uv;
        p.cutoff = m.alphaCutoff;
        if (probeCount < 8) probes[probeCount++] = p;
        else extraProbes.push_back(p);
    };
    if (item.maskInteraction != MaskInteraction::None)
        for (uint32_t k = 0; item.maskInteraction != MaskInteraction::None && k < item.maskCount; ++k) {
            const size_t ref = static_cast<size_t>(item.maskFirst) + k;
            if (ref < list.maskRefs().size() && list.maskRefs()[ref] < list.masks().size())
                addProbe(list.masks()[list.maskRefs()[ref]]);
        }
    auto covered = [&](float px, float py) {
        for (uint32_t k = 0; k < probeCount; ++k)
            if (probes[k].Covers(px, py)) return true;
        for (const auto& p : extraProbes)
            if (p.Covers(px, py)) return true;
        return false;
    };
    const bool masked = item.maskInteraction != MaskInteraction::None && item.maskCount > 0;
    const bool inside = item.maskInteraction == MaskInteraction::VisibleInsideMask;

    // One convex piece: a map from output pixel centres to (s, t), its constraints, and how
    // (s, t) give texture coordinates and colour.
    struct Piece {
        Affine2 inv;                   // output pixel -> (s, t)
        bool triangle;                 // s >= 0, t >= 0, s + t < 1; else s, t in [0, 1)
        Vec2 uv0, uvS, uvT;            // texel = uv0 + s * uvS + t * uvT
        Color c0, cS, cT;              // colour = c0 + s * cS + t * cT
        float minX, minY, maxX, maxY;  // bounds in output pixels
    };
    auto drawPiece = [&](const Piece& pc, const Sampler* sampler, const FastSpan* fast) {
        const int y0 = std::max(clipY0, static_cast<int>(std::floor(pc.minY)));
        const int y1 = std::min(clipY1, static_cast<int>(std::ceil(pc.maxY)) + 1);
        const int bx0 = std::max(clipX0, static_cast<int>(std::floor(pc.minX)));
        const int bx1 = std::min(clipX1, static_cast<int>(std::ceil(pc.maxX)) + 1);
        const bool flatColor = pc.cS == Color::Clear() && pc.cT == Color::Clear();
        int tint[4] = {ToByte(pc.c0.r), ToByte(pc.c0.g), ToByte(pc.c0.b), ToByte(pc.c0.a)};
        // Tint factors in 1/65536: colour times tint alpha, and alpha.
        int factor[4];
        for (int k = 0; k < 3; ++k) factor[k] = static_cast<int>(tint[k] * tint[3] * 65536LL / 65025);
        factor[3] = tint[3] * 65536 / 255;
        bool white = flatColor && tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255;
        for (int y = y0; y < y1; ++y) {
            const float cy = y + 0.5f;
            // s(cx) = a*cx + (c*cy + tx), t(cx) = b*cx + (d*cy + ty)
            const float sa = pc.inv.a, sb = pc.inv.c * cy + pc.inv.tx;
            const float ta = pc.inv.b, tb = pc.inv.d * cy + pc.inv.ty;
            int x0 = bx0, x1 = bx1;
            if (pc.triangle) {
                Constrain(sa, sb, 0, 1e30f, x0, x1);
                Constrain(ta, tb, 0, 1e30f, x0, x1);
                Constrain(sa + ta, sb + tb, -1e30f, 1, x0, x1);
            } else {
                Constrain(sa, sb, 0, 1, x0, x1);
                Constrain(ta, tb, 0, 1, x0, x1);
            }
            if (x0 >= x1) continue;
            // Everything below is linear along the row: step it per pixel.
            const float cx0 = x0 + 0.5f;
            float s = sa * cx0 + sb, t = ta * cx0 + tb;
            float u = pc.uv0.x + s * pc.uvS.x + t * pc.uvT.x, v = pc.uv0.y + s * pc.uvS.y + t * pc.uvT.y;
            const float du = sa * pc.uvS.x + ta * pc.uvT.x, dv = sa * pc.uvS.y + ta * pc.uvT.y;
            if (record) {
                // The whole row's samples, at the record's own columns.
                uint8_t* samples = reinterpret_cast<uint8_t*>(record->samples.data() +
                                                              static_cast<size_t>(y - record->y0) * record->width());
                const int rx0 = x0 - record->x0, rx1 = x1 - record->x0;
                fast->Draw<true>(samples, rx0, rx1, rx0, rx1, u, v, du, dv, &scratch.axis);
                continue;
            }
            // The row is stepped from x0 (where the item's own clip and the output start it) and
            // only [from, to) is drawn: a pixel comes out the same in any area.
            const int from = std::max(x0, areaX0), to = std::min(x1, areaX1);
            if (from >= to) continue;
            // Output row y counts from the bottom; texture rows from the top.
            uint8_t* row = outPixels + static_cast<size_t>(outH - 1 - y) * outStride;
            if (!sampler && flatColor && !masked && tint[3] == 255) {
                // Opaque plain rectangle: a fill.
                const uint8_t c[4] = {static_cast<uint8_t>(tint[0]), static_cast<uint8_t>(tint[1]),
                                      static_cast<uint8_t>(tint[2]), 255};
                for (int x = from; x < to; ++x) std::memcpy(row + x * 4, c, 4);
                continue;
            }
            if (fast && masked) {
                // Mask coverage of the row first (each mask stepped along it from x0, up to the
                // last pixel drawn), then the fast path over each run that shows, stepped from
                // the run's own start.
                const int n = to - x0;
                std::vector<uint8_t>& coverage = scratch.coverage;
                if (coverage.size() < static_cast<size_t>(n)) coverage.resize(static_cast<size_t>(n));
                std::fill(coverage.begin(), coverage.begin() + n, uint8_t{0});
                auto cover = [&](const MaskProbe& p) {
                    Vec2 m = p.inverse.Apply({x0 + 0.5f + offsetX, cy + offsetY});
                    const Vec2 dm{p.inverse.a, p.inverse.b};
                    for (int i = 0; i < n; ++i, m += dm) {
                        if (coverage[i] || m.x < 0 || m.x >= 1 || m.y < 0 || m.y >= 1) continue;
                        coverage[i] = !p.hasTexture ||
                                      p.sampler.Alpha(p.uv.x + m.x * p.uv.width, p.uv.y + (1 - m.y) * p.uv.height) >
                                          p.cutoff * 255.0f;
                    }
                };
                for (uint32_t k = 0; k < probeCount; ++k) cover(probes[k]);
                for (const auto& p : extraProbes) cover(p);
                const uint8_t show = inside ? 1 : 0;
                int i = 0;
                while (i < n) {
                    while (i < n && coverage[i] != show) ++i;
                    const int runStart = i;
                    while (i < n && coverage[i] == show) ++i;
                    const int runFrom = std::max(x0 + runStart, from), runTo = x0 + i;
                    if (runTo > runFrom)
                        fast->Draw(row, x0 + runStart, x0 + i, runFrom, runTo, u + runStart * du, v + runStart * dv, du,
                                   dv, nullptr);
                }
                continue;
            }
            if (fast) {
                fast->Draw(row, x0, x1, from, to, u, v, du, dv, &scratch.axis);
                continue;
            }
            int x = x0;
            for (; x < from; ++x) s += sa, t += ta, u += du, v += dv;
            for (; x < to; ++x, s += sa, t += ta, u += du, v += dv) {
                if (masked && covered(x + 0.5f + offsetX, cy + offsetY) != inside) continue;
                if (!flatColor) {
                    const float cs = std::clamp(s, 0.0f, 1.0f), ct = std::clamp(t, 0.0f, 1.0f);
                    const Color c{pc.c0.r + cs * pc.cS.r + ct * pc.cT.r, pc.c0.g + cs * pc.cS.g + ct * pc.cT.g,
                                  pc.c0.b + cs * pc.cS.b + ct * pc.cT.b, pc.c0.a + cs * pc.cS.a + ct * pc.cT.a};
                    tint[0] = ToByte(c.r);
                    tint[1] = ToByte(c.g);
                    tint[2] = ToByte(c.b);
                    tint[3] = ToByte(c.a);
                    for (int k = 0; k < 3; ++k) factor[k] = static_cast<int>(tint[k] * tint[3] * 65536LL / 65025);
                    factor[3] = tint[3] * 65536 / 255;
                    white = false;
                }
                int px[4];
                if (sampler) {
                    sampler->Sample(u, v, px);
                    if (px[3] == 0) continue;
                    if (!white) {
                        // Colour by tint and tint alpha, alpha by tint alpha: premultiplied stays so.
                        px[0] = (px[0] * factor[0] + 32768) >> 16;
                        px[1] = (px[1] * factor[1] + 32768) >> 16;
                        px[2] = (px[2] * factor[2] + 32768) >> 16;
                        px[3] = (px[3] * factor[3] + 32768) >> 16;
                    }
                } else {
                    px[3] = tint[3];
                    px[0] = Div255(tint[0] * tint[3]);
                    px[1] = Div255(tint[1] * tint[3]);
                    px[2] = Div255(tint[2] * tint[3]);
                }
                Blend(row + x * 4, px);
            }
        }
    };

    Sampler sampler;
    const Sampler* samplerPtr = nullptr;
    auto toOut = [&](Vec2 p) { return Vec2{p.x - offsetX, p.y - offsetY}; };

    if (item.vertexCount == 0) {
        Rect uv = item.uv;
        // Texel for pixel (unscaled, unturned, on whole pixels): bilinear would give the same.
        const Affine2& tm = item.transform;
        const bool pixelExact = tm.b == 0 && tm.c == 0 && tm.a == uv.width && tm.d == uv.height &&
                                tm.tx == std::floor(tm.tx) && tm.ty == std::floor(tm.ty) && uv.x == std::floor(uv.x) &&
                                uv.y == std::floor(uv.y);
        const bool smooth = bilinear && !pixelExact;
        if (tex) {
            sampler.Init(tex, uv, smooth, nullptr);  // quads draw through FastSpan
            samplerPtr = &sampler;
        }
        Affine2 m = item.transform;
        m.tx -= offsetX;
        m.ty -= offsetY;
        if (m.a * m.d - m.b * m.c == 0) return;
        Piece pc;
        pc.inv = m.Inverse();
        pc.triangle = false;
        // Unit (0,0) is the source's bottom-left: texel y runs down from uv.y + height.
        pc.uv0 = {uv.x, uv.y + uv.height};
        pc.uvS = {uv.width, 0};
        pc.uvT = {0, -uv.height};
        pc.c0 = item.color;
        pc.cS = pc.cT = Color::Clear();
        const Vec2 c[4] = {m.Apply({0, 0}), m.Apply({1, 0}), m.Apply({1, 1}), m.Apply({0, 1})};
        pc.minX = pc.maxX = c[0].x;
        pc.minY = pc.maxY = c[0].y;
        for (const Vec2& v : c) {
            pc.minX = std::min(pc.minX, v.x);
            pc.maxX = std::max(pc.maxX, v.x);
            pc.minY = std::min(pc.minY, v.y);
            pc.maxY = std::max(pc.maxY, v.y);
        }
        if (pc.maxX < std::max(clipX0, areaX0) || pc.minX > std::min(clipX1, areaX1) || pc.maxY < clipY0 ||
            pc.minY > clipY1)
            return;
        FastSpan fast;
        const FastSpan* fastPtr = nullptr;
        if (tex) {
            fast.texture = tex;
            fast.texels = tex->PremultipliedPixels();
            fast.clear = tex->ClearBlocks();
            fast.blocksPerRow = (tex->width() + Texture::kClearBlock - 1) / Texture::kClearBlock;
            fast.width = tex->width();
            fast.bilinear = smooth;
            fast.minU = static_cast<int32_t>(sampler.minX * 65536.0f);
            fast.minV = static_cast<int32_t>(sampler.minY * 65536.0f);
            fast.maxU = static_cast<int32_t>(sampler.maxX * 65536.0f) + (smooth ? 0 : 65535);
            fast.maxV = static_cast<int32_t>(sampler.maxY * 65536.0f) + (smooth ? 0 : 65535);
            fast.maxTexX = sampler.iMaxX;
            fast.maxTexY = sampler.iMaxY;
            const int t[4] = {ToByte(item.color.r), ToByte(item.color.g), ToByte(item.color.b), ToByte(item.color.a)};
            fast.white = t[0] == 255 && t[1] == 255 && t[2] == 255 && t[3] == 255;
            fast.wide = cpu::HasAvx2();
            for (int k = 0; k < 3; ++k) fast.factor[k] = static_cast<uint32_t>((t[k] * t[3] * 256 + 32512) / 65025);
            fast.factor[3] = static_cast<uint32_t>((t[3] * 256 + 127) / 255);
            fastPtr = &fast;
        }
        if (_keepSamples && fastPtr && !masked && offsetX == 0 && offsetY == 0) {
            // A quad drawn the same (but for its tint) in the frame before: its samples are
            // kept, and only tinted and blended here.
            SampleKey key;
            key.texture = tex;
            key.revision = tex->revision();
            key.uv = uv;
            key.clip = item.hasClip ? item.clipRect : Rect{};
            key.transform = m;
            key.hasClip = item.hasClip;
            key.smooth = smooth;
            key.outW = outW;
            key.outH = outH;
            SampleRecord* rec = nullptr;
            // Items come in the same order every frame: the search starts after the last found
            // (keys are unique among the records, so where it starts changes nothing found).
            const size_t recordCount = _records.size();
            for (size_t k = 0; k < recordCount; ++k) {
                const size_t at = (_recordHint + k) % recordCount;
                if (_records[at]->key == key) {
                    rec = _records[at].get();
                    _recordHint = at + 1;
                    break;
                }
            }
            if (!rec && std::find(_seenBefore.begin(), _seenBefore.end(), key) != _seenBefore.end()) {
                auto made = std::make_unique<SampleRecord>();
                made->key = key;
                made->texture = item.texture;
                made->x0 = std::max(clipX0, static_cast<int>(std::floor(pc.minX)));
                made->x1 = std::min(clipX1, static_cast<int>(std::ceil(pc.maxX)) + 1);
                made->y0 = std::max(itemY0, static_cast<int>(std::floor(pc.minY)));
                made->y1 = std::min(itemY1, static_cast<int>(std::ceil(pc.maxY)) + 1);
                const size_t count = made->x1 > made->x0 && made->y1 > made->y0
                                         ? static_cast<size_t>(made->width()) * static_cast<size_t>(made->y1 - made->y0)
                                         : 0;
                if (count > 0 && _recordPixels + count <= kMaxRecordPixels) {
                    made->samples.assign(count, 0);
                    record = made.get();
                    const int rowsY0 = clipY0, rowsY1 = clipY1;
                    clipY0 = made->y0;
                    clipY1 = made->y1;
                    drawPiece(pc, samplerPtr, fastPtr);
                    clipY0 = rowsY0;
                    clipY1 = rowsY1;
                    record = nullptr;
                    made->FindRuns();
                    _recordPixels += count;
                    rec = made.get();
                    _records.push_back(std::move(made));
                }
            }
            if (!rec) _seenNow.push_back(key);
            if (rec) {
                rec->used = true;
                const int x0 = std::max(areaX0, rec->x0), x1 = std::min(areaX1, rec->x1);
                const size_t w = static_cast<size_t>(rec->width());
                if (x1 <= x0) return;
                const int c0 = x0 - rec->x0, c1 = x1 - rec->x0;
                for (int y = std::max(clipY0, rec->y0); y < std::min(clipY1, rec->y1); ++y) {
                    const size_t r = static_cast<size_t>(y - rec->y0);
                    const SampleRecord::Run* run = rec->runs.data() + rec->runFirst[r];
                    const SampleRecord::Run* const runEnd = rec->runs.data() + rec->runFirst[r + 1];
                    if (run == runEnd) continue;
                    uint8_t* row = outPixels + static_cast<size_t>(outH - 1 - y) * outStride + rec->x0 * 4;
                    const uint32_t* samples = rec->samples.data() + r * w;
                    for (; run != runEnd; ++run) {
                        const int from = std::max(c0, run->c0), to = std::min(c1, run->c1);
                        if (to > from) fast.PutRow(row + from * 4, samples + from, to - from);
                    }
                }
                return;
            }
        }
        drawPiece(pc, samplerPtr, fastPtr);
        return;
    }

    // Mesh: each triangle is its own piece; uv of the whole texture.
    if (tex) {
        sampler.Init(tex, {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())}, bilinear,
                     tex->pixels());
        samplerPtr = &sampler;
    }
    const auto& verts = list.vertices();
    const size_t end = std::min<size_t>(static_cast<size_t>(item.vertexFirst) + item.vertexCount, verts.size());
    for (size_t v = item.vertexFirst; v + 2 < end; v += 3) {
        const DrawVertex& A = verts[v];
        const DrawVertex& B = verts[v + 1];
        const DrawVertex& C = verts[v + 2];
        const Vec2 a = toOut(A.position), b = toOut(B.position), c = toOut(C.position);
        const Affine2 m{b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y, a.x, a.y};
        if (m.a * m.d - m.b * m.c == 0) continue;
        Piece pc;
        pc.inv = m.Inverse();
        pc.triangle = true;
        pc.uv0 = A.uv;
        pc.uvS = B.uv - A.uv;
        pc.uvT = C.uv - A.uv;
        const Color tint = item.color;
        const Color ca = A.color * tint, cb = B.color * tint, cc = C.color * tint;
        pc.c0 = ca;
        pc.cS = {cb.r - ca.r, cb.g - ca.g, cb.b - ca.b, cb.a - ca.a};
        pc.cT = {cc.r - ca.r, cc.g - ca.g, cc.b - ca.b, cc.a - ca.a};
        pc.minX = std::min({a.x, b.x, c.x});
        pc.maxX = std::max({a.x, b.x, c.x});
        pc.minY = std::min({a.y, b.y, c.y});
        pc.maxY = std::max({a.y, b.y, c.y});
        drawPiece(pc, samplerPtr, nullptr);
    }
}

}  // namespace ob

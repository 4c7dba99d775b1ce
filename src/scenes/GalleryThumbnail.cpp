/*
 * Shrinks a rectangle of a picture to fit a size limit by averaging blocks of source pixels. The
 * rectangle is first clipped to whole pixels inside the picture, then one scale for both axes
 * gives the target size. Tables of block edges then drive a single pass over the target pixels.
 */
#include "scenes/GalleryThumbnail.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ob {

TexturePtr GalleryThumbnail::Make(const Texture& source, Rect area, int maxWidth, int maxHeight) {
    const int x0 = std::clamp(static_cast<int>(std::floor(area.x)), 0, source.width());
    const int y0 = std::clamp(static_cast<int>(std::floor(area.y)), 0, source.height());
    const int x1 = std::clamp(static_cast<int>(std::ceil(area.x + area.width)), x0, source.width());
    const int y1 = std::clamp(static_cast<int>(std::ceil(area.y + area.height)), y0, source.height());
    const int sw = x1 - x0, sh = y1 - y0;
    // An area wholly outside the picture clips to nothing. The caller still gets a 1 x 1 texture
    // rather than null, and the divisions by sw and sh below are never reached.
    if (sw <= 0 || sh <= 0) return Texture::Create(1, 1);
    // The smallest ratio wins and 1 is the ceiling: a 1024 x 512 area in a 150 x 150 limit gives
    // 0.1465, so the result is 150 x 75.
    const float scale = std::min(
        {1.0f, static_cast<float>(std::max(1, maxWidth)) / sw, static_cast<float>(std::max(1, maxHeight)) / sh});
    const int tw = std::max(1, static_cast<int>(std::lround(sw * scale)));
    const int th = std::max(1, static_cast<int>(std::lround(sh * scale)));
    auto out = Texture::Create(tw, th);

    // Each target pixel averages the block of source pixels it covers, alpha-weighted so
    // transparent neighbours do not darken the edges.
    std::vector<int> cols(static_cast<size_t>(tw) + 1), rows(static_cast<size_t>(th) + 1);
    // Neighbouring blocks share an edge, so no source pixel is skipped or counted twice: 10
    // columns onto 4 give edges 0, 2, 5, 7, 10. The product is taken in 64 bits so it cannot
    // overflow.
    for (int i = 0; i <= tw; ++i) cols[i] = x0 + static_cast<int>(static_cast<int64_t>(i) * sw / tw);
    for (int i = 0; i <= th; ++i) rows[i] = y0 + static_cast<int>(static_cast<int64_t>(i) * sh / th);
    for (int ty = 0; ty < th; ++ty) {
        const int ry0 = rows[ty], ry1 = std::max(rows[ty + 1], ry0 + 1);
        for (int tx = 0; tx < tw; ++tx) {
            const int rx0 = cols[tx], rx1 = std::max(cols[tx + 1], rx0 + 1);
            uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
            for (int y = ry0; y < ry1; ++y) {
                const uint8_t* p = source.PixelAt(rx0, y);
                for (int x = rx0; x < rx1; ++x, p += 4) {
                    r += static_cast<uint64_t>(p[0]) * p[3];
                    g += static_cast<uint64_t>(p[1]) * p[3];
                    b += static_cast<uint64_t>(p[2]) * p[3];
                    a += p[3];
                    ++n;
                }
            }
            uint8_t* q = out->PixelAt(tx, ty);
            // A fully clear block has no weight to divide by, so it is written as transparent
            // black.
            if (a == 0) {
                q[0] = q[1] = q[2] = q[3] = 0;
                continue;
            }
            // Colour is divided by the alpha sum, alpha by the pixel count. An opaque red of 200
            // beside a clear pixel gives 51000 / 255 = 200 with alpha (255 + 1) / 2 = 128.
            q[0] = static_cast<uint8_t>(r / a);
            q[1] = static_cast<uint8_t>(g / a);
            q[2] = static_cast<uint8_t>(b / a);
            q[3] = static_cast<uint8_t>((a + n / 2) / n);
        }
    }
    out->name = source.name;
    out->MarkDirty();
    return out;
}

}  // namespace ob

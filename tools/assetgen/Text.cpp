/*
 * Renders short strings into coverage masks with FreeType and builds coloured labels from them.
 * Mask measures and copies the glyphs first, then places them on one baseline in a canvas that
 * fits; DrawLabel tints that mask and widens copies of it for the outline and shadow. The font
 * path is shared by the whole process and is set without a lock, so SetFont belongs before threads
 * start.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <stdexcept>

namespace ob::assetgen {
namespace {
std::mutex& FontMutex() {
    static std::mutex m;
    return m;
}
std::filesystem::path& FontPath() {
    static std::filesystem::path p;
    return p;
}
}  // namespace

void Text::SetFont(const std::filesystem::path& file) { FontPath() = file; }
bool Text::HasFont() {
    std::error_code ec;
    return !FontPath().empty() && std::filesystem::is_regular_file(FontPath(), ec);
}

// The lock covers the whole call, and the library and face live only inside it.
Canvas Text::Mask(const std::string& text, int px, int pad) {
    std::lock_guard<std::mutex> lock(FontMutex());
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib)) return Canvas(1, 1);
    // A font that cannot be opened throws, after the library is released; only a failed FreeType
    // start gives the 1x1 canvas.
    if (FT_New_Face(lib, FontPath().string().c_str(), 0, &face)) {
        FT_Done_FreeType(lib);
        throw std::runtime_error("cannot load font " + FontPath().string());
    }
    // Cap height is about 0.72 of the em for this family.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px / 0.72f));
    struct Glyph {
        std::vector<uint8_t> bits;
        int w, h, left, top, advance;
    };
    // The canvas size is known only after the last glyph, and each load overwrites the face's
    // slot, so the bitmaps are copied here.
    std::vector<Glyph> glyphs;
    int penX = 0, maxTop = 0, maxBelow = 0;
    FT_UInt prev = 0;
    // Each byte is taken as one character code, so multi-byte UTF-8 text does not work.
    for (unsigned char ch : text) {
        FT_UInt gi = FT_Get_Char_Index(face, ch);
        if (prev && gi && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, gi, FT_KERNING_DEFAULT, &k);
            // FreeType counts in 1/64 pixel: -128 moves the pen back 2 pixels.
            penX += static_cast<int>(k.x >> 6);
        }
        prev = gi;
        if (FT_Load_Glyph(face, gi, FT_LOAD_RENDER)) continue;
        FT_GlyphSlot g = face->glyph;
        Glyph out{{},
                  static_cast<int>(g->bitmap.width),
                  static_cast<int>(g->bitmap.rows),
                  penX + g->bitmap_left,
                  g->bitmap_top,
                  static_cast<int>(g->advance.x >> 6)};
        out.bits.resize(static_cast<size_t>(out.w) * out.h);
        for (int y = 0; y < out.h; ++y)
            for (int x = 0; x < out.w; ++x)
                out.bits[static_cast<size_t>(y) * out.w + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
        maxTop = std::max(maxTop, out.top);
        maxBelow = std::max(maxBelow, out.h - out.top);
        penX += out.advance;
        glyphs.push_back(std::move(out));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    int w = penX + 2 * pad, h = maxTop + maxBelow + 2 * pad;
    Canvas c(std::max(1, w), std::max(1, h));
    for (const auto& g : glyphs)
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                // The baseline is at row pad + maxTop. With pad 6 and maxTop 25, a glyph whose top
                // is 20 starts at row 11.
                int tx = pad + g.left + x, ty = pad + maxTop - g.top + y;
                if (tx < 0 || ty < 0 || tx >= c.Width() || ty >= c.Height()) continue;
                float a = g.bits[static_cast<size_t>(y) * g.w + x] / 255.0f;
                Color& d = c.At(tx, ty);
                // Taking the maximum keeps overlapping glyph boxes from erasing each other.
                float na = std::max(d.a, a);
                d = {na, na, na, na};
            }
    return c;
}

void DrawLabel(Canvas& dst, const std::string& text, float cx, float cy, int px, Color top, Color bottom, Color outline,
               float outlinePx) {
    int pad = static_cast<int>(outlinePx * 2 + 6);
    Canvas mask = Text::Mask(text, px, pad);
    int ox = static_cast<int>(std::lround(cx - mask.Width() * 0.5f));
    int oy = static_cast<int>(std::lround(cy - mask.Height() * 0.5f));
    Canvas fill(mask.Width(), mask.Height());
    // Gradient over the glyph band, not the padded box.
    for (int y = 0; y < fill.Height(); ++y) {
        // The lower bound of 1 avoids dividing by zero when the text has no glyph rows.
        float t = Clamp01((y - pad) / std::max(1.0f, static_cast<float>(fill.Height() - 2 * pad)));
        Color c = MixC(top, bottom, t);
        for (int x = 0; x < fill.Width(); ++x) {
            float a = mask.At(x, y).a * c.a;
            // Colours are stored multiplied by alpha.
            fill.At(x, y) = {c.r * a, c.g * a, c.b * a, a};
        }
    }
    // Soft top shine on the upper half of the glyphs.
    for (int y = 0; y < fill.Height() / 2; ++y)
        for (int x = 0; x < fill.Width(); ++x) fill.Blend(x, y, Color{1, 1, 1, 0.18f}, mask.At(x, y).a);
    // Back to front: shadow, ring, then fill. An outline of zero drops the shadow too.
    if (outlinePx > 0) {
        Canvas ring = mask.Dilated(outlinePx, outline);
        Canvas shadow = mask.Dilated(outlinePx, Color{0, 0, 0, 0.35f});
        shadow.Blur(outlinePx * 0.8f);
        dst.Compose(shadow, ox, oy + static_cast<int>(outlinePx * 0.7f) + 2);
        dst.Compose(ring, ox, oy);
    }
    dst.Compose(fill, ox, oy);
}

}  // namespace ob::assetgen

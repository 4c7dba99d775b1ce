/*
 * A float picture with shape drawing, layering, filters and PNG output. Drawing calls work in view
 * units with y up: the view turns each pixel into a unit position, a shape's signed distance there
 * becomes edge coverage, and the colour is blended in. Stored pixels have their colour already
 * multiplied by alpha, while colours passed in do not; the code that combines pixels relies on
 * this, and saving undoes it. Setting the view affects later drawing, not pixels already there.
 */
#include "Canvas.h"

#include <cmath>

#include "Png.h"

namespace ob::assetgen {

// Starts fully clear. The default view puts 0,0 in the centre with half the width as one unit, so
// a 200 x 100 canvas spans -1..1 across but -0.5..0.5 in height.
Canvas::Canvas(int w, int h) : _w(w), _h(h), _px(static_cast<size_t>(w) * h, Color{0, 0, 0, 0}) {
    SetView(w * 0.5f, h * 0.5f, w * 0.5f);
}

void Canvas::SetView(float cx, float cy, float pxPerUnit) {
    _cx = cx;
    _cy = cy;
    _scale = pxPerUnit;
}

// Lays c over the pixel, multiplying it by its alpha on the way in: white with alpha 0.5 on a
// clear pixel stores 0.5 in all four channels. The drawing loops keep x and y inside the canvas
// through RangeOf.
void Canvas::Blend(int x, int y, Color c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) return;
    Color& d = At(x, y);
    float k = 1 - a;
    d.r = c.r * a + d.r * k;
    d.g = c.g * a + d.g * k;
    d.b = c.b * a + d.b * k;
    d.a = a + d.a * k;
}

void Canvas::AddLight(int x, int y, Color c) {
    Color& d = At(x, y);
    float a = c.a;
    d.r = std::min(1.0f, d.r + c.r * a);
    d.g = std::min(1.0f, d.g + c.g * a);
    d.b = std::min(1.0f, d.b + c.b * a);
    d.a = std::min(1.0f, d.a + a * 0.9f);
    // Alpha grows by just 0.9 of the light, so colour could exceed it, which a premultiplied pixel
    // must not. Light of 0.5 on a clear pixel gives alpha 0.45, and the colour is cut to 0.45.
    d.r = std::min(d.r, d.a);
    d.g = std::min(d.g, d.a);
    d.b = std::min(d.b, d.a);
}

namespace {
// The end column and row are exclusive.
struct PxRange {
    int x0, y0, x1, y1;
};
PxRange RangeOf(const Canvas& c, const Box& b, float pad) {
    // Unit box to pixel rows and columns (y flipped).
    float s = c.PxPerUnit();
    V2 o = c.ToUnit(-0.5f, -0.5f);  // unit position of pixel corner (0,0)
    int x0 = static_cast<int>(std::floor((b.x0 - o.x) * s - pad));
    int x1 = static_cast<int>(std::ceil((b.x1 - o.x) * s + pad));
    // The top row comes from the upper y of the box because rows count downwards.
    int y0 = static_cast<int>(std::floor((o.y - b.y1) * s - pad));
    int y1 = static_cast<int>(std::ceil((o.y - b.y0) * s + pad));
    // A box wholly outside the canvas ends up with start at or past end, so the loops do nothing.
    return {std::max(0, x0), std::max(0, y0), std::min(c.Width(), x1), std::min(c.Height(), y1)};
}
}  // namespace

void Canvas::Fill(const Shape& s, Color c, float soft) {
    PxRange r = RangeOf(*this, s.box, soft + 1);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            float d = s.d(ToUnit(static_cast<float>(x), static_cast<float>(y))) * _scale;
            // The edge itself gets half coverage, and the ramp is soft pixels wide: with soft 4,
            // two pixels inside gives 1, one pixel outside gives 0.25. soft must not be zero.
            float cov = Clamp01(0.5f - d / soft);
            if (cov > 0) Blend(x, y, c, cov);
        }
}

void Canvas::Fill(const Shape& s, const Paint& paint, float soft) {
    PxRange r = RangeOf(*this, s.box, soft + 1);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            V2 p = ToUnit(static_cast<float>(x), static_cast<float>(y));
            float d = s.d(p) * _scale;
            float cov = Clamp01(0.5f - d / soft);
            // The paint is asked just where there is coverage, and gets the position in view
            // units, not pixels.
            if (cov > 0) Blend(x, y, paint(p), cov);
        }
}

// No shape and no edge here: the alpha returned by the paint alone decides what shows. The box is
// widened by a pixel, so the paint may be asked slightly outside it.
void Canvas::Apply(const Box& box, const Paint& paint) {
    PxRange r = RangeOf(*this, box, 1);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) Blend(x, y, paint(ToUnit(static_cast<float>(x), static_cast<float>(y))));
}

void Canvas::Compose(const Canvas& src, int dx, int dy, float alpha) {
    for (int y = 0; y < src._h; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= _h) continue;
        for (int x = 0; x < src._w; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= _w) continue;
            const Color& s = src.At(x, y);
            Color& d = At(tx, ty);
            // The source colour already contains its alpha, so just the extra alpha is applied.
            // Going through Blend would multiply by the source alpha twice and darken soft edges.
            float a = s.a * alpha, k = 1 - a;
            d.r = s.r * alpha + d.r * k;
            d.g = s.g * alpha + d.g * k;
            d.b = s.b * alpha + d.b * k;
            d.a = a + d.a * k;
        }
    }
}

void Canvas::ComposeUnder(const Canvas& src, int dx, int dy, float alpha) {
    for (int y = 0; y < src._h; ++y) {
        int ty = y + dy;
        if (ty < 0 || ty >= _h) continue;
        for (int x = 0; x < src._w; ++x) {
            int tx = x + dx;
            if (tx < 0 || tx >= _w) continue;
            const Color& s = src.At(x, y);
            Color& d = At(tx, ty);
            // The source fills just what the existing pixel leaves open, so opaque pixels stay as
            // they are.
            float k = 1 - d.a;
            d.r += s.r * alpha * k;
            d.g += s.g * alpha * k;
            d.b += s.b * alpha * k;
            d.a += s.a * alpha * k;
        }
    }
}

void Canvas::Blur(float radius) {
    // Three box passes approximate a Gaussian of this radius.
    int r = std::max(1, static_cast<int>(std::round(radius / 1.7f)));
    std::vector<Color> tmp(_px.size());
    auto pass = [&](bool horizontal) {
        int n = horizontal ? _w : _h, lines = horizontal ? _h : _w;
        for (int l = 0; l < lines; ++l) {
            auto idx = [&](int i) {
                i = std::clamp(i, 0, n - 1);
                return horizontal ? static_cast<size_t>(l) * _w + i : static_cast<size_t>(i) * _w + l;
            };
            Color acc{0, 0, 0, 0};
            for (int i = -r; i <= r; ++i) {
                const Color& c = _px[idx(i)];
                acc = {acc.r + c.r, acc.g + c.g, acc.b + c.b, acc.a + c.a};
            }
            float inv = 1.0f / (2 * r + 1);
            // Slides a running sum along the line, adding the pixel that enters and taking off the
            // one that leaves, so the cost does not grow with the radius.
            for (int i = 0; i < n; ++i) {
                // Results go to a second buffer because later steps still read the unblurred
                // pixels; the buffers swap after the whole pass.
                tmp[idx(i)] = {acc.r * inv, acc.g * inv, acc.b * inv, acc.a * inv};
                const Color& add = (i + r + 1 < n) ? _px[idx(i + r + 1)] : Color{0, 0, 0, 0};
                const Color& sub = (i - r >= 0) ? _px[idx(i - r)] : Color{0, 0, 0, 0};
                acc = {acc.r + add.r - sub.r, acc.g + add.g - sub.g, acc.b + add.b - sub.b, acc.a + add.a - sub.a};
            }
        }
        _px.swap(tmp);
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

// Replaces the colour of every pixel and keeps just its alpha, scaled by c.a, which gives a
// one-colour silhouette.
void Canvas::Tint(Color c) {
    for (auto& p : _px) {
        float a = p.a * c.a;
        p = {c.r * a, c.g * a, c.b * a, a};
    }
}

void Canvas::MaskBy(const Canvas& mask) {
    // Pixels are paired by index, so the mask must have the same width to line up. Pixels beyond a
    // smaller mask stay unchanged.
    for (size_t i = 0; i < _px.size() && i < mask._px.size(); ++i) {
        float m = mask._px[i].a;
        _px[i] = {_px[i].r * m, _px[i].g * m, _px[i].b * m, _px[i].a * m};
    }
}

Canvas Canvas::Dilated(float radius, Color c) const {
    Canvas out(_w, _h);
    out.SetView(_cx, _cy, _scale);
    int r = static_cast<int>(std::ceil(radius));
    std::vector<std::pair<int, int>> offs;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (dx * dx + dy * dy <= radius * radius) offs.emplace_back(dx, dy);
    for (int y = 0; y < _h; ++y)
        for (int x = 0; x < _w; ++x) {
            float m = 0;
            for (auto [dx, dy] : offs) {
                int sx = x + dx, sy = y + dy;
                if (sx < 0 || sy < 0 || sx >= _w || sy >= _h) continue;
                m = std::max(m, At(sx, sy).a);
                // Nothing can exceed full alpha, so the search stops early inside solid areas.
                if (m >= 1) break;
            }
            float a = m * c.a;
            out.At(x, y) = {c.r * a, c.g * a, c.b * a, a};
        }
    return out;
}

Canvas Canvas::Resized(int w, int h) const {
    Canvas out(w, h);
    float sx = static_cast<float>(_w) / w, sy = static_cast<float>(_h) / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color acc{0, 0, 0, 0};
            // Shrinking averages a block of source pixels; if either axis grows, it interpolates
            // between four neighbours instead.
            if (sx >= 1 && sy >= 1) {
                // Each block starts where the last one ended: from 100 to 40 pixels, columns 0 and
                // 1 take source columns 0-1 and 2-4.
                int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
                int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
                int n = 0;
                for (int yy = y0; yy < y1 && yy < _h; ++yy)
                    for (int xx = x0; xx < x1 && xx < _w; ++xx, ++n) {
                        const Color& c = At(xx, yy);
                        acc = {acc.r + c.r, acc.g + c.g, acc.b + c.b, acc.a + c.a};
                    }
                float inv = n ? 1.0f / n : 0;
                acc = {acc.r * inv, acc.g * inv, acc.b * inv, acc.a * inv};
            } else {
                // Matches pixel centres, not corners. From 2 to 4 pixels, column 0 lands at -0.25
                // and is clamped to the first source column.
                float fx = (x + 0.5f) * sx - 0.5f, fy = (y + 0.5f) * sy - 0.5f;
                int ix = std::clamp(static_cast<int>(std::floor(fx)), 0, _w - 1);
                int iy = std::clamp(static_cast<int>(std::floor(fy)), 0, _h - 1);
                int jx = std::min(ix + 1, _w - 1), jy = std::min(iy + 1, _h - 1);
                float tx = Clamp01(fx - ix), ty = Clamp01(fy - iy);
                auto lerp = [](Color a, Color b, float t) { return MixC(a, b, t); };
                acc = lerp(lerp(At(ix, iy), At(jx, iy), tx), lerp(At(ix, jy), At(jx, jy), tx), ty);
            }
            out.At(x, y) = acc;
        }
    return out;
}

bool Canvas::HasAlpha() const {
    // The threshold is about one step of 8-bit alpha, so fainter traces do not count.
    for (const auto& p : _px)
        if (p.a > 0.004f) return true;
    return false;
}

bool Canvas::SavePng(const std::filesystem::path& file) const {
    std::vector<uint8_t> rgba(static_cast<size_t>(_w) * _h * 4);
    for (size_t i = 0; i < _px.size(); ++i) {
        const Color& p = _px[i];
        float a = Clamp01(p.a);
        // PNG stores colour without alpha multiplied in, so it is divided out: 0.25 at alpha 0.5
        // becomes 0.5, saved as 128. Clear pixels get 0, which avoids dividing by zero.
        float inv = a > 1e-6f ? 1.0f / a : 0.0f;
        auto q = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); };
        rgba[i * 4 + 0] = q(p.r * inv);
        rgba[i * 4 + 1] = q(p.g * inv);
        rgba[i * 4 + 2] = q(p.b * inv);
        rgba[i * 4 + 3] = q(a);
    }
    return WritePng(file, _w, _h, rgba);
}

Color Hsv(float h, float s, float v, float a) {
    // Wraps the hue, so 1.25 and -0.75 both mean 0.25.
    h = h - std::floor(h);
    float c = v * s, x = c * (1 - std::fabs(std::fmod(h * 6, 2.0f) - 1)), m = v - c;
    float r = 0, g = 0, b = 0;
    // Picks one of six sectors. Hue 0.5 with full s and v gives sector 3 and x = c = 1, so cyan.
    // The modulo covers a hue that rounds up to 1.
    int i = static_cast<int>(h * 6) % 6;
    switch (i) {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    return {r + m, g + m, b + m, a};
}

}  // namespace ob::assetgen

/*
 * Supplies the shared look of the art: an outline colour, a vertical gradient, a glossy plate, a
 * glow and a sparkle. Each drawing function derives its layers from one shape or point and fills
 * them back to front, so the order of the fills decides what stays visible.
 */
#include "Style.h"

#include <cmath>

namespace ob::assetgen {

const Color kOutline = Hex(0x2e2036);

Paint VGradient(Color top, Color bottom, float yTop, float yBottom) {
    // yTop and yBottom must differ; beyond them the end colours continue.
    return [=](V2 p) { return MixC(top, bottom, Clamp01((yTop - p.y) / (yTop - yBottom))); };
}

void GlossyPlate(Canvas& c, const Shape& face, Color base, float lip, bool pressed, float outline) {
    // Pressing moves the face down by three quarters of the lip, so a lip of 0.1 still shows
    // 0.025.
    Shape up = Translate(face, V2{0, pressed ? -lip * 0.75f : 0});
    Shape lipShape = Translate(face, V2{0, -lip});
    // Outline around face and lip together.
    c.Fill(Offset(Union(up, lipShape), outline), kOutline);
    c.Fill(lipShape, Darken(base, 0.35f));
    Box b = up.box;
    float top = b.y1, bottom = b.y0;
    c.Fill(up, VGradient(Lighten(base, 0.18f), Darken(base, 0.08f), top, bottom));
    // Shine: the upper part of the face, inset.
    float h = top - bottom;
    Shape inset = Offset(up, -std::min(0.06f, h * 0.1f));
    // Intersecting with a lowered copy trims the shine's upper edge, leaving a strip of the face
    // above it.
    Shape shine = Intersect(inset, Translate(inset, V2{0, -h * 0.06f}));
    Shape upper = Intersect(shine, RoundRect({(b.x0 + b.x1) * 0.5f, top}, (b.x1 - b.x0), h * 0.42f, 0));
    c.Fill(upper, VGradient(Color{1, 1, 1, pressed ? 0.25f : 0.45f}, Color{1, 1, 1, 0.05f}, top, top - h * 0.45f));
}

void Glow(Canvas& c, const Shape& s, Color col, float radius) {
    c.Fill(Offset(s, radius), Paint([=](V2 p) {
               float d = s.d(p);
               // Inside the shape t is 1, so the colour is full there; half a radius out alpha is
               // down to a quarter.
               float t = Clamp01(1 - d / radius);
               return col.WithAlpha(col.a * t * t);
           }));
}

void Sparkle(Canvas& c, V2 at, float size, Color col) {
    Shape s = Union(Cone(at + V2{0, size}, at + V2{0, -size}, size * 0.02f, size * 0.02f),
                    Cone(at + V2{size, 0}, at + V2{-size, 0}, size * 0.02f, size * 0.02f));
    Shape star =
        Offset(Polygon({at + V2{0, size}, at + V2{size * 0.18f, size * 0.18f}, at + V2{size, 0},
                        at + V2{size * 0.18f, -size * 0.18f}, at + V2{0, -size}, at + V2{-size * 0.18f, -size * 0.18f},
                        at + V2{-size, 0}, at + V2{-size * 0.18f, size * 0.18f}}),
               0);
    Glow(c, Circle(at, size * 0.2f), col.WithAlpha(0.5f), size * 0.6f);
    c.Fill(Union(s, star), col);
}

}  // namespace ob::assetgen

// The home screen's art: the home planet and its six decoration locations, the decoration items
// of every set (drawn in place on a canvas the size of the home planet, so every location's
// renderer sits at the planet's centre) with their list icons, the set pieces, the draw boxes,
// the capsule machine and the matching screen's pieces.
#include <cmath>
#include <string>

#include "Generators.h"
#include "Noise.h"
#include "Style.h"
#include "Text.h"

namespace ob::assetgen {
namespace {

// The home planet in the 1024 canvas: centre and radius in view units (-1..1).
const V2 kHomeC{0, -0.08f};
// Together with the centre this spans y from -0.68 to 0.52, which leaves room above the planet for
// standing items and for the floating one at y = 0.74.
const float kHomeR = 0.6f;

// Where each location sits: surface angle (radians) for 0, 1, 2, 5; 3 floats in the sky; 4 covers the face.
float LocationAngle(int loc) {
    switch (loc) {
        case 0: return kPi / 2;
        case 1: return kPi / 2 + 0.75f;
        case 2: return kPi / 2 - 0.75f;
        // Nearly a quarter turn left of the top, so this item stands almost sideways on the
        // planet's left edge.
        case 5: return kPi / 2 + 1.55f;
        default: return kPi / 2;
    }
}

// Places an item's own frame on the canvas. Scaling and rotation happen about the local origin
// before the move; in another order the position itself would be scaled or swung round. P and L
// carry single points and lengths through the same placement, so outlines and labels stay in step
// with the shapes.
struct Xf {
    V2 at;
    float rot = 0;
    float scale = 1;
    Shape operator()(const Shape& s) const {
        return Translate(Rotate(Scale(s, {0, 0}, scale, scale), {0, 0}, rot), at);
    }
    V2 P(V2 q) const { return at + Rot(q * scale, rot); }
    float L(float v) const { return v * scale; }
};

// Standing items get their local up turned to the planet's outward direction: location 1 at kPi /
// 2 + 0.75 is rotated by 0.75. The base is sunk 0.03 below the edge because the ground curves away
// under it: an item 0.16 wide to each side would otherwise hover about 0.022 above the planet at
// its corners.
Xf PlaceAt(int loc) {
    if (loc == 3) return {{0.7f, 0.74f}, 0.0f, 0.24f};
    // The scale is the planet's radius, so planet-wide items are written with 1 meaning the
    // planet's edge.
    if (loc == 4 || loc == 6) return {kHomeC, 0.0f, kHomeR};
    float a = LocationAngle(loc);
    V2 surface = kHomeC + Polar(kHomeR - 0.03f, a);
    return {surface, a - kPi / 2, 0.32f};
}

// Outline plus colour lit from the upper left (in canvas space, so it stays consistent when rotated).
void Solid(Canvas& c, const Xf& x, const Shape& local, Color col, float ol = 0.045f) {
    // Placing the shape first means the box and the shading below are measured on the canvas. The
    // outline is a grown copy filled underneath, its width scaled with the item so that small
    // items don't get heavy borders.
    Shape s = x(local);
    c.Fill(Offset(s, x.L(ol)), kOutline);
    Box b = s.box;
    V2 mid{(b.x0 + b.x1) * 0.5f, (b.y0 + b.y1) * 0.5f};
    // The floor keeps the division in the shading finite for a degenerate shape.
    float r = std::max(0.01f, std::max(b.x1 - b.x0, b.y1 - b.y0) * 0.5f);
    c.Fill(s, Paint([=](V2 p) {
               // k measures how far p lies along the unit direction (0.6, -0.8), towards the lower
               // right, in half-sizes of the box. At the upper left offset (-0.6r, 0.8r) it is -1
               // and the colour is fully lightened; from k = 1 on it is fully darkened.
               float k = ((p.x - mid.x) * 0.6f - (p.y - mid.y) * 0.8f) / r;
               return MixC(Lighten(col, 0.15f), Darken(col, 0.18f), Smooth(-0.8f, 1.0f, k));
           }));
}
void Flat(Canvas& c, const Xf& x, const Shape& local, Color col) { c.Fill(x(local), col); }

// Paints back to front: glow, an outline disc 3% larger, the body, then a highlight. The surface
// is worked out in q, the position in planet radii, so the same land and water appear at any
// centre and size, and a small icon planet matches the large one.
void HomePlanetBody(Canvas& c, V2 centre, float r) {
    Glow(c, Circle(centre, r), Hex(0x9fe8ff, 0.6f), r * 0.12f);
    c.Fill(Circle(centre, r + r * 0.03f), kOutline);
    c.Fill(Circle(centre, r), Paint([=](V2 p) {
               V2 q = (p - centre) / r;
               float n = Fbm2(7, q.x * 2.5f, q.y * 2.5f, 4);
               Color grass = MixC(Hex(0x7ed957), Hex(0x4fb84a), Smooth(-0.2f, 0.4f, n));
               // The narrow band from 0.25 to 0.3 makes a firm shoreline: noise below it leaves
               // pure grass, above it pure water.
               float water = Smooth(0.25f, 0.3f, Fbm2(11, q.x * 1.6f + 4, q.y * 1.6f, 4));
               Color col = MixC(grass, Hex(0x4fb8ff), water);
               float k = Clamp01(0.5f + (q.x * 0.6f - q.y * 0.8f) * 0.5f);
               col = MixC(Lighten(col, 0.15f), Darken(col, 0.3f), Smooth(0.2f, 1.0f, k));
               // The pale edge tint starts at 85% of the radius and reaches at most 35% strength
               // at the rim.
               float rim = Smooth(0.85f, 1.0f, Len(q));
               return MixC(col, Hex(0xbff3ff), rim * 0.35f);
           }));
    c.Fill(Ellipse(centre + V2{-0.35f * r, 0.42f * r}, 0.25f * r, 0.13f * r, 0.6f), Color{1, 1, 1, 0.35f}, 4.0f);
}

// Twelve dashes start 30 degrees apart and each covers kPi / 10, or 18 degrees, leaving gaps of
// 12. The count is fixed, so a larger ring gets longer dashes, not more of them.
void DashedRing(Canvas& c, V2 at, float r, Color col, float w) {
    for (int i = 0; i < 12; ++i) {
        float a = i * 2 * kPi / 12;
        c.Fill(Arc(at, r, a, a + kPi / 10, w), col);
    }
}

// ---- decoration items, drawn in their own frame: base at (0,0), up +y, about 1 unit tall ----

void House(Canvas& c, const Xf& x, Color wall, Color roof, bool candy) {
    Solid(c, x, RoundRect({0, 0.3f}, 0.38f, 0.3f, 0.05f), wall);
    Solid(c, x, Offset(Polygon({{-0.5f, 0.58f}, {0, 1.0f}, {0.5f, 0.58f}}), 0.04f), roof);
    Flat(c, x, RoundRect({0.12f, 0.2f}, 0.1f, 0.2f, 0.08f), Darken(wall, 0.45f));
    Solid(c, x, RoundRect({-0.18f, 0.36f}, 0.09f, 0.09f, 0.02f), Hex(0xfff3a0), 0.03f);
    // Four icing drops run along the eaves at x = -0.3, -0.1, 0.1 and 0.3, mint first and then
    // alternating with white. They come last so that they lie over both wall and roof.
    if (candy)
        for (int i = 0; i < 4; ++i)
            Flat(c, x, Circle({-0.3f + i * 0.2f, 0.6f}, 0.05f), i % 2 ? Hex(0xffffff) : Hex(0x8fe3cf));
}

// The trunk goes first so that the crown and its outline cover the trunk's upper end. Style 0 is a
// round fruit tree, 1 a snowy fir, and any other value the lollipop.
void Tree(Canvas& c, const Xf& x, Color leaf, Color trunk, int style) {
    Solid(c, x, RoundRect({0, 0.25f}, 0.07f, 0.25f, 0.03f), trunk);
    if (style == 0) {
        // The circles are joined before filling so that one outline runs round the whole crown;
        // separate Solid calls would leave dark lines where they overlap.
        Solid(c, x, Union({Circle({0, 0.68f}, 0.3f), Circle({-0.22f, 0.55f}, 0.2f), Circle({0.22f, 0.55f}, 0.2f)}),
              leaf);
        for (int i = 0; i < 3; ++i)
            Flat(c, x, Circle({-0.15f + i * 0.15f, 0.62f + (i % 2) * 0.12f}, 0.04f), Hex(0xff5a6a));
    } else if (style == 1) {
        Solid(c, x, Offset(Polygon({{-0.38f, 0.35f}, {0, 1.0f}, {0.38f, 0.35f}}), 0.04f), leaf);
        Flat(c, x, Offset(Polygon({{-0.18f, 0.8f}, {0, 1.0f}, {0.18f, 0.8f}}), 0.03f), Color{1, 1, 1});
        Flat(c, x, Polygon({{-0.38f, 0.35f}, {0.38f, 0.35f}, {0.3f, 0.45f}, {-0.3f, 0.45f}}), Color{1, 1, 1, 0.9f});
    } else {
        // Lollipop tree.
        Solid(c, x, Circle({0, 0.7f}, 0.28f), leaf);
        Shape swirl = Arc({0, 0.7f}, 0.15f, 0, 4.5f, 0.05f);
        Flat(c, x, swirl, Color{1, 1, 1, 0.85f});
    }
}

void Tower(Canvas& c, const Xf& x, int style, Color a, Color b) {
    if (style == 0) {  // candy cane
        // The hook's arc has its centre at x = -0.05 and radius 0.15, so at angle 0 it starts at
        // (0.1, 0.7), exactly the top of the stem. Move one and the other must follow.
        Shape cane = Union(Capsule({0.1f, 0}, {0.1f, 0.7f}, 0.08f), Arc({-0.05f, 0.7f}, 0.15f, 0, kPi, 0.08f));
        Solid(c, x, cane, a);
        // Each stripe is a tilted bar clipped to the cane, so it can be wider than the stem
        // without spilling outside it.
        for (int i = 0; i < 4; ++i)
            Flat(c, x, Intersect(cane, RoundRect({0.1f, 0.1f + i * 0.18f}, 0.2f, 0.04f, 0, 0.5f)), b);
    } else if (style == 1) {  // windmill
        Solid(c, x, Offset(Polygon({{-0.2f, 0}, {0.2f, 0}, {0.1f, 0.65f}, {-0.1f, 0.65f}}), 0.03f), a);
        for (int i = 0; i < 4; ++i)
            Solid(c, x, RoundRect({0, 0.65f}, 0.05f, 0.3f, 0.04f, i * kPi / 2 + 0.4f), b, 0.03f);
        Flat(c, x, Circle({0, 0.65f}, 0.06f), kOutline);
    } else if (style == 2) {  // rocket
        // Both fins are drawn before the hull, which then covers their inner edges.
        Solid(c, x, Offset(Polygon({{-0.3f, 0.0f}, {-0.12f, 0.25f}, {-0.12f, 0.05f}}), 0.02f), b);
        Solid(c, x, Offset(Polygon({{0.3f, 0.0f}, {0.12f, 0.25f}, {0.12f, 0.05f}}), 0.02f), b);
        Solid(c, x, Union(RoundRect({0, 0.4f}, 0.16f, 0.35f, 0.12f), Ellipse({0, 0.75f}, 0.16f, 0.25f)), a);
        Solid(c, x, Circle({0, 0.5f}, 0.08f), Hex(0x7fd8ff), 0.03f);
    } else {  // lighthouse
        Solid(c, x, Offset(Polygon({{-0.2f, 0}, {0.2f, 0}, {0.13f, 0.7f}, {-0.13f, 0.7f}}), 0.02f), a);
        // The bands narrow with the tower's taper: the lower one starts 0.19 wide to each side at
        // height 0.15, the upper one 0.165 at height 0.40. Changing the tower's outline means
        // changing these steps too.
        for (int i = 0; i < 2; ++i)
            Flat(c, x,
                 Polygon({{-0.19f + i * 0.025f, 0.15f + i * 0.25f},
                          {0.19f - i * 0.025f, 0.15f + i * 0.25f},
                          {0.17f - i * 0.03f, 0.27f + i * 0.25f},
                          {-0.17f + i * 0.03f, 0.27f + i * 0.25f}}),
                 b);
        Solid(c, x, RoundRect({0, 0.78f}, 0.12f, 0.08f, 0.02f), Hex(0xfff3a0), 0.03f);
        Solid(c, x, Offset(Polygon({{-0.17f, 0.86f}, {0, 1.0f}, {0.17f, 0.86f}}), 0.02f), b);
    }
}

// Unlike the standing items, these are centred on (0, 0) and reach about one unit each way, which
// is why their placements give a middle point and a smaller scale.
void SkyThing(Canvas& c, const Xf& x, int style) {
    if (style == 0) {  // donut
        Solid(c, x, Circle({0, 0}, 0.9f), Hex(0xe8a86a));
        Flat(c, x, Union({Circle({0, 0.1f}, 0.75f), Circle({-0.5f, -0.2f}, 0.3f), Circle({0.5f, -0.25f}, 0.28f)}),
             Hex(0xff7bb8));
        for (int i = 0; i < 8; ++i)
            Flat(c, x, Capsule(Polar(0.55f, i * 0.8f), Polar(0.55f, i * 0.8f) + V2{0.1f, 0.05f}, 0.04f),
                 i % 2 ? Hex(0xfff3a0) : Hex(0x7fd8ff));
        // The hole is painted over in dark purple, not cut out, so nothing behind the donut shows
        // through it. Its outline is filled by hand with the same 0.045 width that Solid uses by
        // default.
        c.Fill(Offset(x(Circle({0, 0}, 0.26f)), x.L(0.045f)), kOutline);
        Flat(c, x, Circle({0, 0}, 0.26f), Hex(0x3a2a6a));
    } else if (style == 1) {  // cloud
        Solid(c, x,
              Union({Circle({-0.45f, 0}, 0.4f), Circle({0.1f, 0.2f}, 0.55f), Circle({0.55f, -0.05f}, 0.38f),
                     RoundRect({0, -0.2f}, 0.8f, 0.25f, 0.2f)}),
              Hex(0xffffff));
    } else if (style == 2) {  // satellite
        Solid(c, x, RoundRect({-0.7f, 0}, 0.35f, 0.22f, 0.04f), Hex(0x3f6fd8));
        Solid(c, x, RoundRect({0.7f, 0}, 0.35f, 0.22f, 0.04f), Hex(0x3f6fd8));
        Solid(c, x, RoundRect({0, 0}, 0.3f, 0.3f, 0.08f), Hex(0xdfe6f2));
        Solid(c, x, Circle({0, 0.45f}, 0.12f), Hex(0xff5a4f));
    } else if (style == 3) {  // icy moon
        Solid(c, x, Circle({0, 0}, 0.8f), Hex(0xcfefff));
        Flat(c, x, Circle({-0.25f, 0.2f}, 0.18f), Hex(0x9fd8f2));
        Flat(c, x, Circle({0.3f, -0.25f}, 0.13f), Hex(0x9fd8f2));
    } else {  // small rocky moon with a face
        Solid(c, x, Circle({0, 0}, 0.8f), Hex(0xf3e3a0));
        for (int s = -1; s <= 1; s += 2) Flat(c, x, Ellipse({s * 0.25f, 0.05f}, 0.08f, 0.12f), kOutline);
        // Angles from 1.15 to 1.85 times kPi cover the bottom of the circle, which with y up makes
        // a smile.
        Flat(c, x, Arc({0, -0.15f}, 0.18f, kPi * 1.15f, kPi * 1.85f, 0.05f), kOutline);
        Flat(c, x, Ellipse({-0.5f, -0.15f}, 0.12f, 0.07f), Hex(0xff8fa8, 0.7f));
        Flat(c, x, Ellipse({0.5f, -0.15f}, 0.12f, 0.07f), Hex(0xff8fa8, 0.7f));
    }
}

// Location 4: a pattern painted on the planet's face (units of the planet radius).
void SurfacePaint(Canvas& c, const Xf& x, int style) {
    // Seeding from the style alone gives the planet-sized picture and the list icon the same
    // random layout. Adding or removing a draw from rng shifts everything drawn after it within
    // that style.
    Rng rng(static_cast<uint32_t>(style + 40));
    // Patterns that may run past the planet are clipped to this disc, kept slightly inside the
    // edge so that they don't cover the outline. It is already placed, so it must be combined with
    // shapes that have gone through x as well.
    Shape disc = x(Circle({0, 0}, 0.995f));
    if (style == 0) {  // frosting
        std::vector<V2> pts;
        for (int i = 0; i <= 40; ++i) {
            float t = i / 40.0f, px = -1.1f + 2.2f * t;
            // Every fourth point drops by 0.25 to form a drip, with a small wave on top: i = 0
            // gives 0.10, while i = 1 gives about 0.33.
            pts.push_back({px, 0.35f - (i % 4 == 0 ? 0.25f : 0.0f) - 0.05f * std::sin(t * 20)});
        }
        // Two corners above the planet close the polygon. They and the sides at x = -1.1 and 1.1
        // lie outside the disc, so the clip leaves just the dripping lower edge visible.
        pts.push_back({1.1f, 1.1f});
        pts.push_back({-1.1f, 1.1f});
        c.Fill(Intersect(x(Offset(Polygon(pts), 0.05f)), disc), Hex(0xffd0e6, 0.95f));
        for (int i = 0; i < 18; ++i) {
            // Braced initialisers are evaluated left to right, so x takes its random number before
            // y and the layout doesn't depend on the compiler.
            V2 at{rng.Range(-0.7f, 0.7f), rng.Range(0.45f, 0.85f)};
            c.Fill(Intersect(x(Capsule(at, at + Polar(0.06f, rng.Range(0, kPi)), 0.025f)), disc),
                   i % 3 ? Hex(0xfff3a0) : Hex(0x7fd8ff));
        }
    } else if (style == 1) {  // pond with lily pads
        // No clip is needed: the centre is about 0.34 from the middle and the longer radius 0.42,
        // so the pond ends near 0.76, well inside the disc.
        Shape pond = Ellipse({0.15f, -0.3f}, 0.42f, 0.26f, 0.2f);
        c.Fill(Offset(x(pond), 0.012f), Hex(0x2f7fb8));
        c.Fill(x(pond), Paint([](V2 p) { return MixC(Hex(0x7fd8ff), Hex(0x3fa8e8), Clamp01(0.5f - p.y)); }));
        // Each pad is a circle with a wedge removed; the wedge's first corner is the pad's own
        // centre, so the two position formulas have to change together.
        for (int i = 0; i < 3; ++i)
            c.Fill(x(Subtract(Circle({-0.05f + i * 0.18f, -0.3f + (i % 2) * 0.1f}, 0.07f),
                              Polygon({{-0.05f + i * 0.18f, -0.3f + (i % 2) * 0.1f},
                                       {0.1f + i * 0.18f, -0.2f},
                                       {0.1f + i * 0.18f, -0.35f}}))),
                   Hex(0x4fb84a));
    } else if (style == 2) {  // glowing circuit lines
        for (int i = 0; i < 7; ++i) {
            V2 a{rng.Range(-0.7f, 0.7f), rng.Range(-0.7f, 0.5f)};
            V2 b = a + V2{rng.Range(-0.4f, 0.4f), 0};
            // Each trace runs level from a to b, then straight up or down to d, where a dot ends
            // it. A start at 0.7 plus a run of 0.4 reaches 1.1, beyond the planet, hence the
            // clipping.
            V2 d = b + V2{0, rng.Range(-0.3f, 0.3f)};
            Shape line = Intersect(x(Polyline({a, b, d}, 0.02f)), disc);
            Glow(c, line, Hex(0x5ff0ff, 0.6f), 0.02f);
            c.Fill(line, Hex(0xdfffff));
            c.Fill(Intersect(x(Circle(d, 0.045f)), disc), Hex(0xdfffff));
        }
    } else if (style == 3) {  // snow cap
        std::vector<V2> pts;
        for (int i = 0; i <= 30; ++i) {
            float t = i / 30.0f;
            // A gentle wave around y = 0.5 forms the snow line; as with the frosting, the closing
            // corners lie outside the disc.
            pts.push_back({-1.1f + 2.2f * t, 0.5f + 0.08f * std::sin(t * 17)});
        }
        pts.push_back({1.1f, 1.1f});
        pts.push_back({-1.1f, 1.1f});
        c.Fill(Intersect(x(Polygon(pts)), disc),
               Paint([](V2 p) { return MixC(Hex(0xffffff), Hex(0xd8f0ff), Clamp01(0.5f - p.y)); }));
        for (int i = 0; i < 3; ++i)
            c.Fill(Intersect(x(Ellipse({-0.4f + i * 0.4f, -0.4f + (i % 2) * 0.2f}, 0.16f, 0.08f)), disc),
                   Hex(0xeaf8ff, 0.9f));
    } else {  // polka dots
        for (int i = 0; i < 14; ++i) {
            // The square root spreads the dots evenly by area; without it they would crowd the
            // middle. A draw of 0.25 lands at radius 0.4, not 0.2. The largest dot ends at 0.91,
            // still on the planet.
            V2 at = Polar(std::sqrt(rng.F()) * 0.8f, rng.Range(0, 2 * kPi));
            c.Fill(Intersect(x(Circle(at, rng.Range(0.05f, 0.11f))), disc),
                   (i % 2 ? Hex(0xffffff) : Hex(0xfff3a0)).WithAlpha(0.8f));
        }
    }
}

void SmallThing(Canvas& c, const Xf& x, int style) {
    if (style == 0) {  // cupcake
        Solid(c, x, Offset(Polygon({{-0.3f, 0.4f}, {0.3f, 0.4f}, {0.22f, 0}, {-0.22f, 0}}), 0.03f), Hex(0xff9ac8));
        Solid(c, x, Union({Circle({0, 0.55f}, 0.25f), Circle({-0.2f, 0.45f}, 0.16f), Circle({0.2f, 0.45f}, 0.16f)}),
              Hex(0xfff3f8));
        Solid(c, x, Circle({0, 0.82f}, 0.08f), Hex(0xff4a5a), 0.03f);
    } else if (style == 1) {  // mushroom
        Solid(c, x, RoundRect({0, 0.2f}, 0.12f, 0.22f, 0.08f), Hex(0xfff3e0));
        // The box begins at y = 0.4, so the intersection keeps the ellipse above that height and
        // gives the cap a flat underside over the stalk.
        Solid(c, x, Intersect(Ellipse({0, 0.42f}, 0.42f, 0.34f), RoundRect({0, 0.7f}, 0.5f, 0.3f, 0)), Hex(0xff4a4a));
        for (int i = 0; i < 3; ++i)
            Flat(c, x, Circle({-0.2f + i * 0.2f, 0.55f + (i % 2) * 0.1f}, 0.055f), Color{1, 1, 1});
    } else if (style == 2) {  // crystals
        // The middle crystal is taller, and the outer two lean away from it because their tips use
        // 0.3 per step where their feet use 0.22.
        for (int i = -1; i <= 1; ++i) {
            float h = i == 0 ? 0.8f : 0.5f;
            Shape cr = Offset(Polygon({{i * 0.22f - 0.1f, 0},
                                       {i * 0.22f + 0.1f, 0},
                                       {i * 0.3f + 0.08f, h * 0.8f},
                                       {i * 0.3f, h},
                                       {i * 0.3f - 0.08f, h * 0.8f}}),
                              0.02f);
            Solid(c, x, cr, i == 0 ? Hex(0xc99bff) : Hex(0x7fd8ff));
        }
    } else if (style == 3) {  // snowman
        Solid(c, x, Circle({0, 0.25f}, 0.26f), Hex(0xffffff));
        Solid(c, x, Circle({0, 0.65f}, 0.19f), Hex(0xffffff));
        Flat(c, x, Offset(Polygon({{0, 0.66f}, {0.2f, 0.62f}, {0, 0.6f}}), 0.01f), Hex(0xff8a2e));
        for (int s = -1; s <= 1; s += 2) Flat(c, x, Circle({s * 0.07f, 0.72f}, 0.03f), kOutline);
        Solid(c, x, RoundRect({0, 0.86f}, 0.14f, 0.08f, 0.02f), Hex(0x3a3160), 0.03f);
    } else {  // flower
        Flat(c, x, Capsule({0, 0}, {0, 0.5f}, 0.035f), Hex(0x3f9a3a));
        Solid(c, x, Ellipse({0.12f, 0.2f}, 0.12f, 0.06f, 0.5f), Hex(0x5fd34a), 0.03f);
        // Five circles ring the point (0, 0.6) and are joined to share one outline. The yellow
        // centre is drawn there afterwards and closes the gap between them.
        Shape petals = Union({Circle({0, 0.75f}, 0.13f), Circle({0.17f, 0.62f}, 0.13f), Circle({-0.17f, 0.62f}, 0.13f),
                              Circle({0.1f, 0.44f}, 0.13f), Circle({-0.1f, 0.44f}, 0.13f)});
        Solid(c, x, petals, Hex(0xff8fc8));
        Solid(c, x, Circle({0, 0.6f}, 0.09f), Hex(0xffd23f), 0.03f);
    }
}

// With front set, the part of a ring that passes behind the planet is left out, since the picture
// holds no planet to hide it and is meant to lie over one. Without it the whole band is drawn.
// Arch and crown ignore the flag.
void SetPiece(Canvas& c, const Xf& x, int set, bool front) {
    // Set pieces span the planet: a ring or arch in units of the planet radius.
    if (set == 1 || set == 3) {
        Color col = set == 1 ? Hex(0xff9ac8) : Hex(0x9fe8ff);
        Shape band = Subtract(Ellipse({0, 0}, 1.55f, 0.38f, -0.2f), Ellipse({0, 0}, 1.3f, 0.26f, -0.2f));
        // The far side of the ring: the half-plane above the ring's long axis, tilted by the same
        // -0.2 as the band, within the planet's disc. The two tilts must stay equal or the cut
        // won't meet the planet's edge cleanly.
        Shape hidden = Intersect(Circle({0, 0}, 1.0f), Rotate(RoundRect({0, 0.8f}, 2, 0.8f, 0), {0, 0}, -0.2f));
        Shape part = front ? Subtract(band, hidden) : band;
        c.Fill(Offset(x(part), x.L(0.03f)), kOutline);
        c.Fill(x(part), Paint([=](V2 p) {
                   // atan2 times 6 goes down to about -18.85 and fmod keeps the sign of its input,
                   // so adding 20 keeps s within 0 to 1. Set 1 turns s into hard two-colour
                   // stripes, set 3 into repeated fades to white.
                   float s = std::fmod(std::atan2(p.y, p.x) * 6 + 20, 1.0f);
                   return set == 1 ? (s < 0.5f ? col : Color{1, 1, 1}) : MixC(col, Hex(0xffffff), s);
               }));
        if (set == 3)
            for (int i = 0; i < 10; ++i) {
                float a = i * 2 * kPi / 10;
                // The lights follow an ellipse midway between the band's inner and outer edges,
                // with the same tilt. For i = 2 this gives about (0.49, 0.21), in the upper half
                // and 0.53 from the centre, so the test below drops it when the far side is left
                // out.
                V2 q = Rot(V2{1.42f * std::cos(a), 0.32f * std::sin(a)}, -0.2f);
                if (front && q.y > 0 && Len(q) < 1.0f) continue;
                c.Fill(x(Circle(q, 0.04f)), Hex(0xfff3a0));
            }
    } else if (set == 2) {  // rainbow arch
        const uint32_t bands[] = {0xff5a5a, 0xffa13a, 0xffe04a, 0x5fd34a, 0x3fa8ff, 0x9a6bff};
        for (int i = 0; i < 6; ++i)
            c.Fill(x(Arc({0, 0.1f}, 1.45f - i * 0.07f, 0.25f, kPi - 0.25f, 0.036f)), Hex(bands[i], 0.85f));
        // The clouds come last to cover the feet of the arch. Position and size pass through x,
        // while the rotation is fixed at 0 so that they stay upright.
        for (int s = -1; s <= 1; s += 2) SkyThing(c, Xf{x.P({s * 1.1f, 0.45f}), 0, x.L(0.22f)}, 1);
    } else if (set == 4) {  // aurora crown of snowflakes
        for (int i = 0; i < 7; ++i) {
            // Seven flakes run from 27 to 153 degrees in steps of 21, which puts the fourth at the
            // very top. Each is three strokes through one centre, 60 degrees apart, giving six
            // points.
            float a = kPi * 0.15f + i * kPi * 0.7f / 6;
            V2 at = Polar(1.3f, a);
            for (int k = 0; k < 3; ++k)
                c.Fill(x(Capsule(at - Polar(0.12f, k * kPi / 3), at + Polar(0.12f, k * kPi / 3), 0.025f)),
                       Color{1, 1, 1, 0.95f});
            Glow(c, x(Circle(at, 0.04f)), Hex(0x9fe8ff, 0.7f), x.L(0.15f));
        }
        c.Fill(x(Arc({0, 0}, 1.18f, 0.3f, kPi - 0.3f, 0.05f)), Hex(0x7fffd0, 0.45f), 8.0f);
    } else {
        // Items of no set have no set piece.
    }
}

// The location picks the kind of item and the set its look. A set outside 1 to 4 gets the free
// item at locations 0 to 5 and nothing at 6. The icon flag matters just for set pieces; other
// items look the same in both uses.
void DecoItem(Canvas& c, int set, int loc, const Xf& x, bool icon) {
    // Themes: 1 candy, 2 forest, 3 space, 4 snow; 0 the free items.
    switch (loc) {
        case 0:
            if (set == 1) House(c, x, Hex(0xd9925a), Hex(0xff7bb8), true);
            else if (set == 2) House(c, x, Hex(0xc98a4a), Hex(0x4fb84a), false);
            else if (set == 3) {
                Solid(c, x, Intersect(Circle({0, 0}, 0.5f), RoundRect({0, 0.3f}, 0.6f, 0.3f, 0)), Hex(0xbff3ff));
                Flat(c, x, Arc({0, 0}, 0.32f, 0.4f, kPi - 0.4f, 0.03f), Color{1, 1, 1, 0.8f});
                Solid(c, x, RoundRect({0, 0.05f}, 0.55f, 0.07f, 0.03f), Hex(0x8a93ad));
            } else if (set == 4) {
                Solid(c, x, Intersect(Circle({0, 0}, 0.45f), RoundRect({0, 0.3f}, 0.6f, 0.3f, 0)), Hex(0xf3fbff));
                for (int i = 1; i < 3; ++i)
                    Flat(c, x, Arc({0, 0}, 0.45f * i / 3, 0.2f, kPi - 0.2f, 0.012f), Hex(0x9fcfe8));
                Flat(c, x, Intersect(Circle({0.0f, 0}, 0.18f), RoundRect({0, 0.2f}, 0.3f, 0.2f, 0)), Hex(0x3a5a8a));
            } else {
                Solid(c, x, Offset(Polygon({{-0.45f, 0}, {0, 0.7f}, {0.45f, 0}}), 0.04f), Hex(0xff9a2e));
                Flat(c, x, Polygon({{-0.12f, 0}, {0, 0.4f}, {0.12f, 0}}), Hex(0x6a3a1a));
            }
            break;
        case 1:
            if (set == 1) Tree(c, x, Hex(0x8fe3cf), Hex(0xfff3f8), 2);
            else if (set == 2) Tree(c, x, Hex(0x4fb84a), Hex(0x8a5534), 0);
            else if (set == 3) {
                Solid(c, x, RoundRect({0, 0.2f}, 0.05f, 0.2f, 0.02f), Hex(0x8a93ad));
                // The box's upper edge passes through the dish's centre and is turned about that
                // point, so a tilted half disc remains, opening upwards.
                Solid(c, x,
                      Intersect(Circle({0.1f, 0.55f}, 0.35f),
                                Rotate(RoundRect({0.1f, 0.35f}, 0.5f, 0.2f, 0), {0.1f, 0.55f}, 0.5f)),
                      Hex(0xdfe6f2));
                Solid(c, x, Circle({0.1f, 0.55f}, 0.05f), Hex(0xff5a4f), 0.03f);
            } else if (set == 4) Tree(c, x, Hex(0x3f9a6a), Hex(0x8a5534), 1);
            else {
                Solid(c, x,
                      Union({RoundRect({0, 0.4f}, 0.13f, 0.4f, 0.13f), RoundRect({-0.22f, 0.45f}, 0.07f, 0.15f, 0.07f),
                             RoundRect({0.22f, 0.55f}, 0.07f, 0.15f, 0.07f)}),
                      Hex(0x5fbf5a));
                Flat(c, x, Circle({0, 0.82f}, 0.06f), Hex(0xff7bb8));
            }
            break;
        case 2:
            if (set == 1) Tower(c, x, 0, Hex(0xff5a5a), Hex(0xffffff));
            else if (set == 2) Tower(c, x, 1, Hex(0xd9b98a), Hex(0xffffff));
            else if (set == 3) Tower(c, x, 2, Hex(0xf3f4ff), Hex(0xff5a4f));
            else if (set == 4) Tower(c, x, 3, Hex(0xffffff), Hex(0xff5a5a));
            else {
                Solid(c, x, RoundRect({0, 0.45f}, 0.03f, 0.45f, 0.02f), Hex(0xdfe6f2));
                Solid(c, x, Offset(Polygon({{0.03f, 0.9f}, {0.45f, 0.78f}, {0.03f, 0.62f}}), 0.02f), Hex(0xff5a4f));
            }
            break;
        // Sets 1 to 4 map to styles 0 to 3 and any other set to style 4, the free look; the next
        // two cases use the same mapping.
        case 3: SkyThing(c, x, set == 1 ? 0 : set == 2 ? 1 : set == 3 ? 2 : set == 4 ? 3 : 4); break;
        case 4: SurfacePaint(c, x, set == 1 ? 0 : set == 2 ? 1 : set == 3 ? 2 : set == 4 ? 3 : 4); break;
        case 5: SmallThing(c, x, set == 1 ? 0 : set == 2 ? 1 : set == 3 ? 2 : set == 4 ? 3 : 4); break;
        default: SetPiece(c, x, set, !icon); break;
    }
}

// Both outputs are written even when the result is false. The -1 defaults lie outside the accepted
// ranges, so a key lacking either number is refused. Sets have no upper limit here.
bool ParseDeco(const ArtKey& k, int& set, int& loc) {
    set = k.Int("set", -1);
    loc = k.Int("location", -1);
    return set >= 0 && loc >= 0 && loc <= 6;
}

}  // namespace

Canvas MakeDeco(const ArtKey& k) {
    int set, loc;
    if (!ParseDeco(k, set, loc)) UnknownKey(k);
    Canvas c(k.Width(), k.Height());
    // Just the item is painted, at its place on the planet; the rest of the canvas stays empty so
    // the picture can be laid over the planet's own.
    DecoItem(c, set, loc, PlaceAt(loc), false);
    return c;
}

Canvas MakeDecoIcon(const ArtKey& k) {
    int set, loc;
    if (!ParseDeco(k, set, loc)) UnknownKey(k);
    // No tile behind the item: the list draws the plate, and a black tint of an item not yet
    // owned must leave its silhouette, not a square.
    Canvas c(k.Width(), k.Height());
    if (loc == 4 || loc == 6) {
        // Planet-wide items show on a small planet.
        float r = loc == 6 ? 0.42f : 0.62f;
        // The planet goes down first, and the item then uses the same centre with r as its scale,
        // so its units match this planet's radius. Set pieces get the smaller planet because they
        // reach far beyond it: a ring of 1.55 radii ends at 0.65 here.
        HomePlanetBody(c, {0, 0}, r);
        DecoItem(c, set, loc, Xf{{0, 0}, 0, r}, true);
    } else if (loc == 3) {
        DecoItem(c, set, loc, Xf{{0, 0}, 0, 0.62f}, true);
    } else {
        // A standing item grows upwards from its base, so the base is lowered to -0.68; at scale
        // 1.3 an item one unit tall ends at 0.62, roughly centred.
        DecoItem(c, set, loc, Xf{{0, -0.68f}, 0, 1.3f}, true);
    }
    return c;
}

Canvas MakeHome(const ArtKey& k) {
    const std::string& key = k.key;
    Canvas c(k.Width(), k.Height());
    // One view unit is half the shorter side, with the origin in the middle, so shapes keep their
    // proportions on any canvas. The longer side reaches past 1: a canvas twice as wide as high
    // has hw = 2 and hh = 1.
    c.SetView(k.Width() * 0.5f, k.Height() * 0.5f, std::min(k.Width(), k.Height()) * 0.5f);
    float hh = static_cast<float>(k.Height()) / std::min(k.Width(), k.Height());
    const float hw = static_cast<float>(k.Width()) / std::min(k.Width(), k.Height());
    if (key == "HomePlanet") {
        HomePlanetBody(c, kHomeC, kHomeR);
    } else if (key == "DecoSlots") {
        for (int loc = 0; loc < 6; ++loc) {
            Xf x = PlaceAt(loc);
            // Standing items are marked at 0.45 up their own axis, about mid-height; location 0
            // gives y = 0.49 + 0.144. The face's marker sits a little below the planet's centre,
            // and the floating one uses its position directly.
            V2 at = loc == 4 ? kHomeC + V2{0, -0.15f} : (loc == 3 ? x.at : x.P({0, 0.45f}));
            c.Fill(Circle(at, 0.1f), Color{1, 1, 1, 0.25f});
            DashedRing(c, at, 0.1f, Color{1, 1, 1, 0.95f}, 0.008f);
            // Labels are placed in pixels with y down, so the view position is converted here. The
            // formula expects a square canvas, where both axes run from -1 to 1: at 1024 pixels,
            // (0.7, 0.74) becomes about (870, 133).
            DrawLabel(c, std::to_string(loc + 1), (at.x + 1) * k.Width() * 0.5f, (1 - at.y) * k.Height() * 0.5f,
                      static_cast<int>(k.Height() * 0.035f), Color{1, 1, 1}, Hex(0xe0e8ff), kOutline, 3);
        }
    } else if (key == "DecoSlot") {
        c.Fill(Circle({0, 0}, 0.85f), Color{1, 1, 1, 0.25f});
        DashedRing(c, {0, 0}, 0.85f, Color{1, 1, 1, 0.95f}, 0.06f);
        c.Fill(Union(Capsule({-0.35f, 0}, {0.35f, 0}, 0.1f), Capsule({0, -0.35f}, {0, 0.35f}, 0.1f)),
               Color{1, 1, 1, 0.95f});
    } else if (key == "DrawBoxClosed" || key == "DrawBoxOpen") {
        bool open = key == "DrawBoxOpen";
        // The light is drawn before the box so that it appears to shine from behind and inside it.
        if (open) Glow(c, Circle({0, 0.1f}, 0.45f), Hex(0xfff3a0, 0.85f), 0.45f);
        Shape box = RoundRect({0, -0.3f}, 0.7f, 0.5f, 0.08f);
        GlossyPlate(c, box, Hex(0x9a6bff), 0.06f, false, 0.05f);
        c.Fill(RoundRect({0, -0.3f}, 0.13f, 0.5f, 0.0f), Hex(0xffd23f));
        Shape lid = RoundRect({0, 0.28f}, 0.8f, 0.14f, 0.06f);
        // Lid, outline and ribbon share this placement and so stay together. It turns about the
        // canvas centre, not the lid's: the lid's middle at (0, 0.28) swings to about (-0.10,
        // 0.26) and then moves to (0.05, 0.51).
        Xf lidX{open ? V2{0.15f, 0.25f} : V2{0, 0}, open ? 0.35f : 0.0f, 1.0f};
        c.Fill(Offset(lidX(lid), 0.05f), kOutline);
        c.Fill(lidX(lid), VGradient(Hex(0xc9a6ff), Hex(0x8a5ae8), 0.45f, 0.1f));
        c.Fill(lidX(RoundRect({0, 0.28f}, 0.14f, 0.14f, 0)), Hex(0xffd23f));
        if (!open) {
            for (int s = -1; s <= 1; s += 2) {
                Shape bow = Ellipse({s * 0.2f, 0.5f}, 0.22f, 0.12f, s * 0.5f);
                c.Fill(Offset(bow, 0.05f), kOutline);
                c.Fill(bow, Hex(0xffd23f));
            }
            DrawLabel(c, "?", k.Width() * 0.5f, k.Height() * 0.66f, static_cast<int>(k.Height() * 0.22f),
                      Color{1, 1, 1}, Hex(0xfff3c0), kOutline, 4);
        } else {
            for (int i = 0; i < 5; ++i) Sparkle(c, {-0.5f + i * 0.25f, 0.3f + (i % 2) * 0.3f}, 0.1f, Color{1, 1, 1});
        }
    } else if (key == "CapsuleMachine") {
        // A glass globe piled with capsules on a red base with a turning knob and an outlet.
        const V2 gc{0, 0.42f};
        const float gr = 0.78f;
        // The neck comes first because the globe and the base, drawn later, cover its two ends.
        c.Fill(RoundRect({0, -0.38f}, 0.34f, 0.12f, 0.04f), kOutline);
        c.Fill(RoundRect({0, -0.38f}, 0.3f, 0.08f, 0.03f), Hex(0x8a8fae));
        c.Fill(Offset(Circle(gc, gr), 0.05f), kOutline);
        c.Fill(Circle(gc, gr), VGradient(Hex(0xeaf8ff, 0.95f), Hex(0xb9d8ef, 0.95f), gc.y + gr, gc.y - gr));
        Rng rng(5);
        const uint32_t caps[] = {0xff5a5a, 0xffd23f, 0x3fa8ff, 0x5fd34a, 0xff7bb8, 0x9a6bff};
        int n = 0;
        for (int row = 0; row < 3; ++row)
            for (int i = -3; i <= 3; ++i) {
                // Odd rows shift by half a step so that capsules rest in the gaps of the row
                // below, and a little jitter breaks up the grid. The fixed seed repeats the same
                // pile on each bake.
                V2 at{i * 0.24f + (row % 2) * 0.12f + rng.Range(-0.03f, 0.03f),
                      gc.y - gr + 0.2f + row * 0.22f + rng.Range(-0.02f, 0.02f)};
                // A capsule is kept if its centre is within 0.62 of the globe's, which leaves 0.01
                // beyond its 0.15 radius. In the bottom row the middle one is about 0.58 away and
                // fits, while its neighbours at 0.63 need the jitter to pull them in. Skipped ones
                // use up neither a colour nor a tilt.
                if (Len(at - gc) > gr - 0.16f) continue;
                Shape cap = Circle(at, 0.15f);
                // The white half is a box whose lower edge passes through the capsule's centre,
                // turned about that centre by a random tilt.
                Shape top =
                    Intersect(cap, Rotate(RoundRect(at + V2{0, 0.1f}, 0.2f, 0.1f, 0), at, rng.Range(-0.6f, 0.6f)));
                c.Fill(Offset(cap, 0.03f), kOutline);
                c.Fill(cap, Hex(caps[n++ % 6]));
                c.Fill(top, Color{1, 1, 1});
                c.Fill(Ellipse(at + V2{-0.05f, 0.06f}, 0.04f, 0.025f, 0.5f), Color{1, 1, 1, 0.7f});
            }
        // Both reflections follow the capsules, so the pile looks as if it were behind glass.
        c.Fill(Ellipse(gc + V2{-0.36f, 0.38f}, 0.2f, 0.1f, 0.6f), Color{1, 1, 1, 0.7f}, 3.0f);
        c.Fill(Arc(gc, gr - 0.08f, 1.9f, 2.6f, 0.025f), Color{1, 1, 1, 0.6f});
        Shape base = RoundRect({0, -0.8f}, 0.82f, 0.36f, 0.14f);
        GlossyPlate(c, base, Hex(0xff5a4f), 0.08f, false, 0.05f);
        c.Fill(Offset(Circle({0.38f, -0.8f}, 0.17f), 0.04f), kOutline);
        c.Fill(Circle({0.38f, -0.8f}, 0.17f), VGradient(Hex(0xfff06a), Hex(0xffb21a), -0.63f, -0.97f));
        c.Fill(Capsule({0.25f, -0.8f}, {0.51f, -0.8f}, 0.045f), kOutline);
        c.Fill(RoundRect({-0.38f, -0.86f}, 0.17f, 0.15f, 0.06f), kOutline);
        c.Fill(RoundRect({-0.38f, -0.9f}, 0.12f, 0.08f, 0.04f), Hex(0x4a3a5a));
    } else if (key == "Capsule") {
        Shape cap = Circle({0, 0}, 0.82f);
        c.Fill(Offset(cap, 0.07f), kOutline);
        c.Fill(Intersect(cap, RoundRect({0, 0.5f}, 1, 0.5f, 0)), VGradient(Hex(0xffffff), Hex(0xdfe6f2), 0.8f, 0));
        c.Fill(Intersect(cap, RoundRect({0, -0.5f}, 1, 0.5f, 0)), VGradient(Hex(0xff7a6a), Hex(0xd42a3a), 0, -0.8f));
        // This bar covers the line where the two half discs meet at y = 0.
        c.Fill(RoundRect({0, 0}, 0.82f, 0.04f, 0), kOutline);
        c.Fill(Ellipse({-0.3f, 0.45f}, 0.2f, 0.1f, 0.5f), Color{1, 1, 1, 0.8f});
    } else if (key == "TouchArrow") {
        // Head and shaft are joined before the outline is grown, so no dark line separates them.
        // The tip at y = -0.7 makes the arrow point down.
        Shape arrow = Union(Offset(Polygon({{-0.55f, 0.05f}, {0.55f, 0.05f}, {0, -0.7f}}), 0.05f),
                            RoundRect({0, 0.4f}, 0.22f, 0.4f, 0.06f));
        c.Fill(Offset(arrow, 0.08f), kOutline);
        c.Fill(arrow, VGradient(Hex(0xfff06a), Hex(0xff9a1f), 0.8f, -0.75f));
    } else if (key == "CharacterSilhouette") {
        // The body's centre moves down with hh on a tall canvas, while the two ears keep their
        // distance from the middle.
        Shape body = Union(
            {Ellipse({0, -0.15f * hh}, 0.9f, 0.8f), Circle({-0.62f, 0.55f}, 0.25f), Circle({0.62f, 0.55f}, 0.25f)});
        c.Fill(body, Hex(0x1a1630));
        DrawLabel(c, "?", k.Width() * 0.5f, k.Height() * 0.55f, static_cast<int>(k.Height() * 0.25f), Hex(0x8a80c8),
                  Hex(0x5a50a0), Hex(0x1a1630), 0);
    } else if (key == "MatchStrip") {
        // The matching screen's scrolling strip of pattern blocks.
        const float step = 0.55f;
        // Blocks start at the left edge and continue until the full width of 2 * hw is covered;
        // the last may run off the right side. With hw = 2 there are eight, the last centred at
        // 2.125.
        for (int i = 0; i * step < 2 * hw; ++i) {
            float x = -hw + step * 0.5f + i * step;
            // 7 leaves 1 when divided by 3, so this is the same as i % 3: blocks 0, 3, 6 and so on
            // are blue, the two between them red.
            Color col = (i * 7 % 3 == 0) ? Hex(0x18b1d7) : Hex(0xe7482c);
            GlossyPlate(c, RoundRect({x, 0.05f}, step * 0.42f, 0.6f, 0.18f), col, 0.1f, false, 0.04f);
        }
    } else {
        UnknownKey(k);
    }
    return c;
}

}  // namespace ob::assetgen

// What breaks and burns around a planet: crack overlays, the broken halves' masks and edges, and
// the boss auras drawn behind a boss planet. Cracks are drawn in the planet's own square (the
// planet body spans 0.9 of it), so they fit every planet of that size.
#include <cmath>
#include <string>

#include "Generators.h"
#include "Noise.h"
#include "Style.h"

namespace ob::assetgen {
namespace {

constexpr float kBody = 0.9f;  // planet radius in view units (the canvas spans -1..1)

// The jagged line the planet splits along, top to bottom.
std::vector<V2> SplitLine(uint32_t seed) {
    Rng rng(seed);
    std::vector<V2> pts;
    const int n = 10;
    for (int i = 0; i <= n; ++i) {
        // Runs from 1.05 down to -1.05 in steps of 0.21, so both ends lie outside the canvas and
        // the split has no visible end. The end points stray less from the middle than the inner
        // ones.
        float y = 1.05f - 2.1f * i / n;
        float x = (i == 0 || i == n) ? rng.Range(-0.05f, 0.05f) : rng.Range(-0.11f, 0.11f);
        pts.push_back({x, y});
    }
    return pts;
}

// Tapering crack branches that leave the line at random points.
void AddBranches(std::vector<Shape>& out, const std::vector<V2>& line, Rng& rng, int count, float len, float w) {
    for (int b = 0; b < count; ++b) {
        // Picks an inner point: with 11 points the index is 1 to 9, never an end. The line needs
        // at least three points, or the modulo has a zero divisor.
        size_t i = 1 + rng.Next() % (line.size() - 2);
        V2 p = line[i];
        // Heads right or left, within 0.6 rad of level, so branches leave the mostly upright line
        // sideways.
        float dir = (rng.F() < 0.5f ? 0.0f : kPi) + rng.Range(-0.6f, 0.6f);
        float segLen = len * rng.Range(0.5f, 1.0f);
        float width = w;
        for (int s = 0; s < 3; ++s) {
            V2 q = p + Polar(segLen, dir);
            // Each segment starts as wide as the last one ended, so the branch tapers without
            // steps: 0.02, 0.011, 0.006, then about 0.0033 at the tip.
            out.push_back(Cone(p, q, width, width * 0.55f));
            p = q;
            width *= 0.55f;
            dir += rng.Range(-0.7f, 0.7f);
            segLen *= 0.7f;
        }
    }
}

// Crack network bursting from an impact point.
void AddBurst(std::vector<Shape>& out, V2 at, Rng& rng, int rays, float len, float w) {
    for (int r = 0; r < rays; ++r) {
        // y points up, so -kPi / 2 is straight down. Even rays lean left and odd rays right by 0.5
        // rad, which spreads the fan even when the random parts are alike.
        float dir = -kPi / 2 + rng.Range(-1.4f, 1.4f) + (r % 2 ? 0.5f : -0.5f);
        V2 p = at;
        float width = w, segLen = len * rng.Range(0.3f, 0.5f);
        for (int s = 0; s < 4; ++s) {
            V2 q = p + Polar(segLen, dir);
            out.push_back(Cone(p, q, width, width * 0.6f));
            // About the end of the second segment: a ray may fork there into one short twig,
            // turned 0.8 rad to either side.
            if (s == 1 && rng.F() < 0.6f) {
                float bd = dir + (rng.F() < 0.5f ? 0.8f : -0.8f);
                out.push_back(Cone(q, q + Polar(segLen * 0.6f, bd), width * 0.6f, width * 0.2f));
            }
            p = q;
            width *= 0.62f;
            dir += rng.Range(-0.5f, 0.5f);
            segLen *= 0.8f;
        }
    }
}

Shape UnionAll(const std::vector<Shape>& v) {
    // The returned distance function outlives this call, so it holds its own shared copy of the
    // list instead of a reference to the caller's vector.
    auto shared = std::make_shared<std::vector<Shape>>(v);
    // Starts inside out, so the first union takes over the box of the first shape.
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const auto& s : v) b = Box::Union(b, s.box);
    return {[shared](V2 p) {
                // Shapes whose box lies more than 0.05 away are skipped to save distance calls,
                // and 1 then stands for far away. The distance can thus be trusted just close to
                // the shapes, which limits how far the union can be grown.
                float d = 1.0f;
                for (const auto& s : *shared)
                    if (p.x >= s.box.x0 - 0.05f && p.x <= s.box.x1 + 0.05f && p.y >= s.box.y0 - 0.05f &&
                        p.y <= s.box.y1 + 0.05f)
                        d = std::min(d, s.d(p));
                return d;
            },
            b};
}

// Dark crack with a light lip on its lower-right edge (light comes from the upper left, so the
// far wall of the groove catches it), a soft shadow around it and a faint hot core where wide.
void DrawCracks(Canvas& c, const Shape& cracks) {
    // Cuts the cracks at radius 0.8865, a little inside the planet's rim.
    Shape clipped = Intersect(cracks, Circle({0, 0}, kBody * 0.985f));
    // Size of one pixel in view units. Shadow, lip and groove are offset in pixels, so they keep
    // their thickness at every picture size.
    float px = 1.0f / c.PxPerUnit();
    // The layers go from back to front: shadow, lip, groove, core. Another order would hide the
    // lip or the core.
    c.Fill(Offset(clipped, px * 3.0f), Hex(0x1c1020, 0.22f), 4.0f);
    c.Fill(Translate(Offset(clipped, px * 0.8f), V2{px * 1.4f, -px * 1.4f}), Color{1, 1, 1, 0.5f});
    c.Fill(Offset(clipped, px * 0.4f), Hex(0x1c1020, 0.95f));
    // Shrinks by a fixed 0.014 in view units, not pixels. Thin twigs vanish entirely under this,
    // so just the thick parts get a core.
    c.Fill(Offset(clipped, -0.014f), Hex(0xff8a3a, 0.6f));
}

Canvas MakeCrackPicture(const ArtKey& key) {
    const int S = key.Width();
    // The part name is left out of the seed on purpose of matching: all parts with the same set
    // and size get the same split line, so the main crack, both masks and both broken faces fit
    // together. Another size gives another line.
    uint32_t setSeed = Hash(static_cast<uint32_t>(key.Int("set", 1)), static_cast<uint32_t>(S), 17);
    std::string part = key.Str("part");
    Canvas c(S, S);
    std::vector<V2> line = SplitLine(setSeed);
    // A second stream with a different seed, so the branches do not replay the numbers that shaped
    // the line.
    Rng rng(setSeed ^ 0x5bd1e995u);
    if (part == "main") {
        std::vector<Shape> parts{Polyline(line, 0.022f)};
        AddBranches(parts, line, rng, 7, 0.32f, 0.02f);
        DrawCracks(c, UnionAll(parts));
    } else if (part == "maskleft" || part == "maskright") {
        std::vector<V2> poly = line;
        float side = part == "maskleft" ? -1.2f : 1.2f;
        // The line ends at the bottom, so the bottom corner comes first; swapped corners would
        // make the outline cross itself. Both corners lie outside the canvas, so the mask reaches
        // its edge.
        poly.push_back({side, -1.2f});
        poly.push_back({side, 1.2f});
        c.Fill(Polygon(poly), Color{1, 1, 1, 1});
    } else if (part == "left" || part == "right") {
        // The broken face of one half: a glowing band along the split, inside the planet.
        std::vector<V2> poly = line;
        float side = part == "left" ? -1.2f : 1.2f;
        poly.push_back({side, -1.2f});
        poly.push_back({side, 1.2f});
        Shape half = Intersect(Polygon(poly), Circle({0, 0}, kBody));
        // The polyline spreads to both sides of the split; cutting it with the half leaves just
        // the strip on this side.
        Shape band = Intersect(Polyline(line, 0.05f), half);
        Shape core = Intersect(Polyline(line, 0.014f), half);
        Glow(c, core, Hex(0xff8a2a, 0.55f), 0.05f);
        c.Fill(band, Paint([](V2 p) {
                   // The mix runs from the first colour at the top to the second at the bottom: y
                   // = 0.9 gives 0.05 and y = -0.9 gives 0.95.
                   return MixC(Hex(0x4a2a3a, 0.95f), Hex(0x1e1222, 0.95f), Clamp01(0.5f - p.y * 0.5f));
               }));
        c.Fill(Intersect(Outline(band, 0.004f), half), Hex(0x8a6a7a, 0.8f));
        c.Fill(core, Paint([](V2 p) { return MixC(Hex(0xffe08a), Hex(0xff6a1a), Clamp01(0.5f - p.y * 0.5f)); }));
        std::vector<Shape> parts;
        std::vector<V2> shifted;
        // Moves the branch roots 0.084 into this half. Branches that head back over the split are
        // cut off by the half below.
        for (V2 v : line) shifted.push_back(v + V2{side * 0.07f, 0});
        AddBranches(parts, shifted, rng, 4, 0.18f, 0.012f);
        if (!parts.empty()) {
            Shape br = Intersect(UnionAll(parts), half);
            DrawCracks(c, br);
        }
    } else if (part == "stage") {
        int stage = key.Int("stage", 1);
        std::vector<Shape> parts;
        // The stage number is not in the seed, so the impact point stays put from stage to stage
        // within one set and size.
        V2 impact{rng.Range(-0.1f, 0.1f), 0.55f};
        // Stage 1 gives 4 rays of length 0.55, stage 3 gives 8 of length 0.95. The random draws do
        // not depend on the stage, so the first rays keep their directions and just grow longer
        // and wider. A new draw before or inside the burst that depends on the stage would break
        // this.
        AddBurst(parts, impact, rng, 2 + stage * 2, 0.35f + 0.2f * stage, 0.018f + 0.004f * stage);
        // From stage 3 on the split line itself shows, the same one the main crack and the halves
        // use.
        if (stage >= 3) {
            parts.push_back(Polyline(line, 0.02f));
            AddBranches(parts, line, rng, 5, 0.25f, 0.016f);
        }
        DrawCracks(c, UnionAll(parts));
        // The impact dent.
        c.Fill(Circle(impact, 0.05f + 0.015f * stage), Paint([&](V2 p) {
                   // The fade reaches zero 0.01 beyond the circle, so a faint rim stays: at stage
                   // 1 the alpha goes from 0.5 in the centre to about 0.07 at the edge.
                   return Hex(0x1c1020, 0.5f * Clamp01(1 - Len(p - impact) / (0.06f + 0.015f * stage)));
               }));
    } else {
        UnknownKey(key);
    }
    return c;
}

// Flame colour by height: 0 is the white-hot root, 1 the fully clear tip. Values outside are
// clamped, so anything past the tip is invisible.
Color Fire(float t) {
    Stop s[] = {{0.0f, Hex(0xfffbe0, 1)},
                {0.25f, Hex(0xffd23f, 1)},
                {0.55f, Hex(0xff7a1a, 0.9f)},
                {0.8f, Hex(0xd42a1e, 0.55f)},
                {1.0f, Hex(0x6a0d1e, 0.0f)}};
    return Ramp(s, Clamp01(t));
}

}  // namespace

Canvas MakeCrack(const ArtKey& key) { return MakeCrackPicture(key); }

Canvas MakeBossEffect(const ArtKey& key) {
    if (key.key.rfind("BossEffect", 0) != 0) UnknownKey(key);
    // Skips the ten letters of the prefix: "BossEffect03" gives 3. Numbers without a case of their
    // own, and a missing number, which reads as 0, take the default branch.
    int idx = std::atoi(key.key.c_str() + 10);
    const int W = key.Width();
    Canvas c(W, W);
    // Seeded by the key text, so each effect gets its own pattern.
    const uint32_t seed = HashText(key.key.c_str());
    const float pr = 0.6f;  // the planet's radius in view units: the planet spans 0.6 of the square
    Box all{-1, -1, 1, 1};
    switch (idx) {
        case 1: {  // flames
            c.Apply(all, [&](V2 p) {
                float rho = Len(p), a = std::atan2(p.y, p.x);
                float u = a / (2 * kPi);
                // Samples the noise along a circle instead of by the angle itself, so there is no
                // seam where atan2 jumps from kPi to -kPi.
                float n = 0.5f + 0.5f * Fbm2(seed, std::cos(a) * 2.2f + 5, std::sin(a) * 2.2f + 5, 4);
                // The factor 11 must stay whole, or the tongues would not meet at the seam.
                float tongues = 0.5f + 0.5f * std::sin(u * 2 * kPi * 11 + n * 6);
                float h = 0.12f + 0.22f * n + 0.12f * tongues * n;
                // 0 at radius 0.552 and 1 at the flame tip. With n = 0.5 and a full tongue, h is
                // 0.29 and the flame ends near radius 0.84.
                float t = (rho - pr * 0.92f) / h;
                if (rho < pr * 0.8f) return Color{0, 0, 0, 0};
                float flick = Fbm2(seed + 3, p.x * 6, p.y * 6 - rho * 4, 3) * 0.25f;
                Color f = Fire(t + flick);
                f.a *= Smooth(pr * 0.8f, pr * 0.95f, rho);
                return f;
            });
            break;
        }
        case 2: {  // electric ring
            c.Apply(all, [&](V2 p) {
                float rho = Len(p);
                float glow = std::exp(-std::pow((rho - 0.74f) / 0.08f, 2.0f)) * 0.55f +
                             std::exp(-std::pow((rho - pr) / 0.1f, 2.0f)) * 0.4f;
                return Hex(0x3fb6ff, Clamp01(glow));
            });
            for (int arc = 0; arc < 5; ++arc) {
                // Arcs start 1.26 rad apart before the jitter and each spans 24 * 0.09 = 2.16 rad,
                // so neighbours overlap into a ring.
                float a0 = arc * 2 * kPi / 5 + HashF(seed, arc) * 0.8f;
                std::vector<V2> pts;
                for (int i = 0; i <= 24; ++i) {
                    float a = a0 + i * 0.09f;
                    float r = 0.74f + 0.07f * Noise2(seed + arc, i * 0.7f, 0.3f);
                    pts.push_back(Polar(r, a));
                }
                Shape bolt = Polyline(pts, 0.008f);
                // The wide blue halo goes first, so the thin white bolt stays bright on top.
                c.Fill(Offset(bolt, 0.025f), Hex(0x7fd8ff, 0.35f), 6.0f);
                c.Fill(bolt, Hex(0xeaffff, 1.0f));
            }
            Rng rng(seed);
            for (int i = 0; i < 26; ++i) {
                V2 q = Polar(rng.Range(0.66f, 0.95f), rng.Range(0, 2 * kPi));
                c.Fill(Star(q, rng.Range(0.015f, 0.03f), 0.006f, 4), Hex(0xdff6ff, 0.9f));
            }
            break;
        }
        case 3: {  // vortex
            c.Apply(all, [&](V2 p) {
                float rho = Len(p), a = std::atan2(p.y, p.x);
                // Leaves the middle clear and also keeps log(rho) below away from zero.
                if (rho < 0.5f) return Color{0, 0, 0, 0};
                // Four arms, a whole number so they close around the circle. The logarithm of the
                // radius shifts their phase and bends them into spirals.
                float arms = 0.5f + 0.5f * std::sin(a * 4 + std::log(rho) * 9 + Fbm2(seed, p.x * 3, p.y * 3, 3) * 1.5f);
                // Rises from radius 0.5 to 0.62, then fades to nothing at 1, so the vortex does
                // not touch the canvas edge.
                float fall = Smooth(1.0f, 0.62f, rho) * Smooth(0.5f, 0.62f, rho);
                Color col = MixC(Hex(0x2a0a4a), Hex(0xd16bff), arms);
                return col.WithAlpha(Clamp01(fall * (0.35f + 0.65f * arms)));
            });
            break;
        }
        case 4: {  // golden halo
            c.Apply(all, [&](V2 p) {
                float rho = Len(p), a = std::atan2(p.y, p.x);
                if (rho < pr * 0.85f) return Color{0, 0, 0, 0};
                float rays = std::pow(0.5f + 0.5f * std::cos(a * 14), 3.0f);
                // Shifted by half a period, so these 14 rays sit in the gaps of the first set; the
                // higher power makes them thinner.
                float rays2 = std::pow(0.5f + 0.5f * std::cos(a * 14 + kPi), 6.0f) * 0.5f;
                float fall = Smooth(1.0f, pr, rho);
                float ring = std::exp(-std::pow((rho - 0.67f) / 0.025f, 2.0f));
                float alpha = Clamp01(fall * (rays + rays2) * 0.8f + ring * 0.9f +
                                      std::exp(-std::pow((rho - pr) / 0.12f, 2.0f)) * 0.5f);
                return MixC(Hex(0xfff3b0), Hex(0xffb300), Clamp01((rho - pr) * 2.5f)).WithAlpha(alpha);
            });
            break;
        }
        case 5: {  // ice spikes
            c.Apply(all, [&](V2 p) {
                float rho = Len(p);
                return Hex(0x9fe8ff, Clamp01(std::exp(-std::pow((rho - pr) / 0.14f, 2.0f)) * 0.6f));
            });
            Rng rng(seed);
            for (int i = 0; i < 18; ++i) {
                float a = i * 2 * kPi / 18 + rng.Range(-0.08f, 0.08f);
                // Odd spikes are a quarter shorter. The longest tip lies at 0.57 + 0.36 = 0.93,
                // still inside the canvas.
                float len = rng.Range(0.2f, 0.36f) * (i % 2 ? 0.75f : 1.0f);
                // The base sits at 0.57, just under the planet's rim at 0.6, so no gap shows
                // between planet and spike.
                V2 base = Polar(pr * 0.95f, a), tip = Polar(pr * 0.95f + len, a);
                V2 side = Polar(0.055f, a + kPi / 2);
                Shape spike = Polygon({base + side, tip, base - side});
                c.Fill(spike, Paint([&](V2 q) {
                           float t = Clamp01((Len(q) - pr) / len);
                           return MixC(Hex(0xe8fbff, 0.95f), Hex(0x4fb3e8, 0.7f), t);
                       }));
                // A pale second triangle on one side of the axis makes the spike look faceted.
                c.Fill(Polygon({base, tip, base + side * 0.9f}), Color{1, 1, 1, 0.35f});
            }
            break;
        }
        default: {  // cosmic rainbow
            c.Apply(all, [&](V2 p) {
                float rho = Len(p), a = std::atan2(p.y, p.x);
                // The hue makes one full turn around the circle and Hsv wraps it, so the seam does
                // not show; the radius term twists the rainbow.
                Color hue = Hsv(a / (2 * kPi) + 0.5f + rho * 0.3f, 0.65f, 1.0f);
                float band = std::exp(-std::pow((rho - 0.76f) / 0.13f, 2.0f));
                float inner = std::exp(-std::pow((rho - pr) / 0.08f, 2.0f)) * 0.6f;
                float wisps = 0.6f + 0.4f * Fbm2(seed, p.x * 4, p.y * 4, 4);
                return hue.WithAlpha(Clamp01(band * wisps * 0.85f + inner));
            });
            Rng rng(seed);
            for (int i = 0; i < 30; ++i) {
                V2 q = Polar(rng.Range(0.65f, 0.97f), rng.Range(0, 2 * kPi));
                float s = rng.Range(0.012f, 0.03f);
                c.Fill(Star(q, s, s * 0.3f, 4), Color{1, 1, 1, 0.95f});
            }
            break;
        }
    }
    return c;
}

}  // namespace ob::assetgen

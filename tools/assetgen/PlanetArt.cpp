// Planets: shaded spheres with procedural surfaces (rock, gas bands, oceans, lava, ice, candy,
// crystal...), craters, rings and an atmosphere glow. Twelve surface types, each in three
// colour variants, give the 36 planets; the key's number picks type and variant.
#include <cmath>
#include <stdexcept>

#include "Generators.h"
#include "Noise.h"

namespace ob::assetgen {
namespace {

// VariantOf picks a row of kBase by position, not by enum value, so the order of the rows decides
// which planet number gets which surface.
enum class Surface { Rocky, Gas, Ocean, Lava, Ice, Candy, Crystal, Desert, Toxic, Moon, Storm, Jungle };

// The palette slots change role with the surface. Ocean uses a and b for water, c for land and d
// for high ground; Jungle uses d for water and the rest for land; Lava uses a and b for crust, c
// and d for glow.
struct Recipe {
    Surface surface;
    Color a, b, c, d;  // surface palette, dark to light
    Color atmo;
    float atmoStrength;
    bool ring;
    Color ringColor;
    int craters;
};

// Base palettes, one per surface type (variant 0).
const Recipe kBase[12] = {
    {Surface::Rocky, Hex(0x5b3a29), Hex(0x8a5a3c), Hex(0xc48a5a), Hex(0xe8c290), Hex(0xffb27a), 0.45f, false, {}, 14},
    {Surface::Gas, Hex(0xb5651d), Hex(0xe39b52), Hex(0xf6d7a6), Hex(0xfff3de), Hex(0xffd29a), 0.55f, true,
     Hex(0xe9cf9f), 0},
    {Surface::Ocean, Hex(0x0d3b8c), Hex(0x1f7fd1), Hex(0x4fc36b), Hex(0xe9e0b5), Hex(0x8fd3ff), 0.8f, false, {}, 0},
    {Surface::Lava, Hex(0x1d1317), Hex(0x3b2527), Hex(0xff5a1f), Hex(0xffd34a), Hex(0xff6a2a), 0.7f, false, {}, 5},
    {Surface::Ice, Hex(0x5a8fd6), Hex(0x9cd2f2), Hex(0xdff4ff), Hex(0xffffff), Hex(0xbfeaff), 0.7f, false, {}, 6},
    {Surface::Candy, Hex(0xff6fae), Hex(0xffb3d4), Hex(0xfff0f6), Hex(0x8fe3cf), Hex(0xffc2e2), 0.6f, false, {}, 0},
    {Surface::Crystal, Hex(0x3b2a8f), Hex(0x7b53e0), Hex(0xb995ff), Hex(0xf1e6ff), Hex(0xc9a6ff), 0.65f, false, {}, 0},
    {Surface::Desert, Hex(0x9c4f21), Hex(0xd98a3d), Hex(0xf0bb6b), Hex(0xfae1a8), Hex(0xffd9a0), 0.5f, true,
     Hex(0xcfb9a0), 4},
    {Surface::Toxic, Hex(0x244d1c), Hex(0x5aa02c), Hex(0xb8e04a), Hex(0xf0ff9a), Hex(0xb6ff5c), 0.75f, false, {}, 0},
    {Surface::Moon, Hex(0x55586a), Hex(0x8a8ea3), Hex(0xbfc3d4), Hex(0xeef0f7), Hex(0xdfe6ff), 0.35f, false, {}, 26},
    {Surface::Storm, Hex(0x29225e), Hex(0x4b47b8), Hex(0x7fa7f0), Hex(0xd9ecff), Hex(0x9fb8ff), 0.7f, true,
     Hex(0xaed0ff), 0},
    {Surface::Jungle, Hex(0x1f5e3a), Hex(0x3fa34d), Hex(0x9ad25b), Hex(0x2c8fb8), Hex(0x9dffc8), 0.75f, false, {}, 0},
};

void RgbToHsv(Color c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b}), d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    // Greys have no hue, and leaving here avoids dividing by a zero spread.
    if (d <= 1e-6f) {
        h = 0;
        return;
    }
    // Hue is a fraction of a full turn. Adding 6 keeps it positive when blue exceeds green: (1, 0,
    // 0.5) gives 5.5 / 6, about 0.92.
    if (mx == c.r) h = std::fmod((c.g - c.b) / d + 6, 6.0f) / 6;
    else if (mx == c.g) h = ((c.b - c.r) / d + 2) / 6;
    else h = ((c.r - c.g) / d + 4) / 6;
}

Color HueShift(Color c, float dh, float sat = 1) {
    float h, s, v;
    RgbToHsv(c, h, s, v);
    return Hsv(h + dh, std::min(1.0f, s * sat), v, c.a);
}

// Takes an index of 0..35, since index / 12 must stay within the three shifts. Index 17 is row 5,
// Candy, in variant 1: hues move by 0.13 and the ring is on.
Recipe VariantOf(int index) {
    Recipe r = kBase[index % 12];
    int variant = index / 12;
    static const float kShift[3] = {0.0f, 0.13f, -0.17f};
    float dh = kShift[variant];
    // Ocean and jungle worlds keep believable water; their variants shift less.
    if (r.surface == Surface::Ocean || r.surface == Surface::Jungle) dh *= 0.5f;
    if (variant > 0) {
        for (Color* c : {&r.a, &r.b, &r.c, &r.d, &r.atmo, &r.ringColor}) *c = HueShift(*c, dh, 1.05f);
    }
    // Rings move around between variants so each size class has a few ringed planets.
    if (variant == 1) r.ring = (index % 12 == 0 || index % 12 == 5 || index % 12 == 9);
    // Variants 1 and 2 replace the base ring flag instead of adding to it, so Gas, row 1, is
    // ringed in variant 0 only.
    if (variant == 2) r.ring = (index % 12 == 2 || index % 12 == 6 || index % 12 == 8 || index % 12 == 10);
    // A black ring colour counts as unset. This covers variants that gain a ring although their
    // base row names no colour for it.
    if (r.ring && r.ringColor.r + r.ringColor.g + r.ringColor.b == 0) r.ringColor = Lighten(r.c, 0.3f);
    return r;
}

// c is a point on the unit sphere in view space and r is a straight-line distance in body radii.
// shadowC is the centre moved away from the light, used to find the shaded inner wall.
struct Crater {
    V3 c;
    float r;
    V3 shadowC;
};

V3 RotY(V3 p, float a) {
    float c = std::cos(a), s = std::sin(a);
    return {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
}
V3 RotX(V3 p, float a) {
    float c = std::cos(a), s = std::sin(a);
    return {p.x, c * p.y - s * p.z, s * p.y + c * p.z};
}

// The clamp lets callers pass noise that overshoots 0..1. A value of 0.5 falls about midway
// between b and c.
Color Pal4(const Recipe& r, float t) {
    Stop s[] = {{0.0f, r.a}, {0.33f, r.b}, {0.66f, r.c}, {1.0f, r.d}};
    return Ramp(s, Clamp01(t));
}

// The alpha of emissive is its mixing strength, so the default of 0 means no glow.
struct SurfaceSample {
    Color albedo;
    Color emissive{0, 0, 0, 0};
    float spec = 0;
};

// p lies on a sphere of radius 2, which is why latitude and spot tests halve it. Sampling solid
// noise on the sphere avoids the seam and pinched poles of a flat map. Added seed offsets give a
// surface's layers unrelated patterns.
SurfaceSample SampleSurface(const Recipe& r, uint32_t seed, V3 p) {
    SurfaceSample out;
    switch (r.surface) {
        case Surface::Rocky: {
            float h = Fbm3(seed, p * 2.2f, 6);
            float m = Fbm3(seed + 9, p * 5.0f, 3);
            out.albedo = Pal4(r, 0.5f + h * 0.9f + m * 0.15f);
            break;
        }
        case Surface::Desert: {
            float warp = Fbm3(seed, p * 1.6f, 4);
            // p.y spans -2..2, so a factor of 22 gives about 14 dune bands from pole to pole; warp
            // bends them.
            float dunes = 0.5f + 0.5f * std::sin(p.y * 22 + warp * 9 + p.x * 3);
            float h = Fbm3(seed + 3, p * 2.5f, 5);
            out.albedo = Pal4(r, 0.35f + h * 0.6f + dunes * 0.25f);
            break;
        }
        case Surface::Gas:
        case Surface::Storm: {
            float turb = Fbm3(seed, p * 2.2f, 5);
            // Noise sampled four times faster in y than in x and z stretches into streaks along
            // the latitudes.
            float warp = Fbm3(seed + 5, V3{p.x * 1.5f, p.y * 6.0f, p.z * 1.5f}, 4);
            float v = p.y * (r.surface == Surface::Storm ? 5.0f : 7.0f) + warp * 1.4f + turb * 0.3f;
            // Multiplying two waves of different frequency gives bands of uneven width and
            // contrast.
            float band = 0.5f + 0.5f * std::sin(v * 3.1f) * std::cos(v * 1.3f + 0.7f);
            out.albedo = Pal4(r, 0.12f + band * 0.85f);
            // The great storm: an oval vortex in the southern band.
            V3 spot = Norm(V3{0.45f, -0.32f, 0.83f});
            // Halving p returns it to the unit sphere. The factor 2.1 flattens the spot to about
            // 0.17 high against 0.36 wide, measured from its centre.
            float dx = (p.x * 0.5f - spot.x) * 1.0f, dy = (p.y * 0.5f - spot.y) * 2.1f, dz = p.z * 0.5f - spot.z;
            float ds = std::sqrt(dx * dx + dy * dy + dz * dz);
            if (ds < 0.36f) {
                float t = ds / 0.36f;
                // The angle is doubled, so the jump of a full turn in atan2 becomes two whole
                // periods and leaves no seam.
                float swirl = 0.5f + 0.5f * std::sin(t * 14 - std::atan2(dy, dx) * 2);
                Color core = r.surface == Surface::Storm ? Lighten(r.c, 0.5f) : Darken(r.a, 0.1f);
                out.albedo = MixC(out.albedo, MixC(core, r.c, swirl * t), Smooth(1.0f, 0.6f, t));
            }
            break;
        }
        case Surface::Ocean:
        case Surface::Jungle: {
            // The offset sets the share of land. With the shore at 0.04, Jungle needs noise above
            // -0.14 and Ocean above 0.06.
            float h = Fbm3(seed, p * 1.7f, 6) + (r.surface == Surface::Jungle ? 0.18f : -0.02f);
            float lat = std::fabs(p.y * 0.5f);
            Color water = MixC(r.a, r.b, Smooth(-0.35f, 0.04f, h));
            if (r.surface == Surface::Jungle) water = MixC(Darken(r.d, 0.3f), r.d, Smooth(-0.3f, 0.04f, h));
            if (h > 0.04f) {
                float t = Smooth(0.04f, 0.45f, h);
                Color land = r.surface == Surface::Jungle ? MixC(r.b, r.a, t) : MixC(r.c, Darken(r.c, 0.35f), t);
                if (r.surface == Surface::Ocean && h > 0.3f) land = MixC(land, r.d, Smooth(0.3f, 0.5f, h));
                if (r.surface == Surface::Jungle)
                    land = MixC(land, r.c, Smooth(0.2f, 0.5f, Fbm3(seed + 4, p * 6.0f, 3)));
                // Land starts from lightened water at the shore and takes over by h = 0.07,
                // leaving a pale strip along the coast.
                out.albedo = MixC(Lighten(water, 0.35f), land, Smooth(0.04f, 0.07f, h));
            } else {
                out.albedo = water;
                out.spec = 0.55f;
            }
            // Soft cloud bands over land and sea.
            float swirl = Fbm3(seed + 23, p * 0.9f, 3);
            float cloud = Smooth(0.12f, 0.42f, Fbm3(seed + 21, V3{p.x * 1.3f + swirl, p.y * 2.6f, p.z * 1.3f}, 5));
            out.albedo = MixC(out.albedo, Hex(0xffffff), cloud * 0.8f);
            // Cloud hides the water's shine, so full cover brings the highlight to 0.
            out.spec *= 1 - cloud;
            float capNoise = Fbm3(seed + 11, p * 3.0f, 3) * 0.08f;
            // Noise makes the edge of the ice ragged: latitude 0.80 with noise 0.06 counts as 0.86
            // and is inside the cap. The cap is mixed in after the clouds and so covers them.
            if (lat + capNoise > 0.84f)
                out.albedo = MixC(out.albedo, Hex(0xf4fbff), Smooth(0.84f, 0.87f, lat + capNoise));
            break;
        }
        case Surface::Lava: {
            float h = Fbm3(seed, p * 2.0f, 5);
            float crack = Ridged3(seed + 7, p * 2.4f, 4);
            out.albedo = MixC(r.a, r.b, Clamp01(0.5f + h));
            float glow = Smooth(0.72f, 0.95f, crack);
            // Cracks begin to glow at a ridge value of 0.72, but the colour moves from c towards d
            // only above 0.85, so the hottest tone stays in the middle.
            out.emissive = MixC(r.c, r.d, Smooth(0.85f, 1.0f, crack)).WithAlpha(glow);
            break;
        }
        case Surface::Ice: {
            float h = Fbm3(seed, p * 2.0f, 5);
            float crack = Ridged3(seed + 2, p * 3.0f, 3);
            out.albedo = Pal4(r, 0.55f + h * 0.6f);
            out.albedo = MixC(out.albedo, r.a, Smooth(0.8f, 0.97f, crack) * 0.7f);
            out.spec = 0.35f;
            break;
        }
        case Surface::Candy: {
            float warp = Fbm3(seed, p * 1.4f, 4);
            float ang = std::atan2(p.z, p.x);
            // The angle is multiplied by 3 here and again by 3 in the sine. Nine is a whole
            // number, so the stripes meet where atan2 jumps by a full turn.
            float v = ang * 3 + p.y * 2.6f + warp * 2.2f;
            float stripe = 0.5f + 0.5f * std::sin(v * 3);
            Color base = stripe > 0.5f ? r.a : r.c;
            // The switch between a and c happens at stripe = 0.5, where this mix is fully b, so a
            // line of b hides the hard edge.
            base = MixC(r.b, base, Smooth(0.38f, 0.62f, std::fabs(stripe - 0.5f) * 2 + 0.3f));
            float f1, f2;
            uint32_t id;
            Cells3(seed + 3, p * 4.0f, f1, f2, &id);
            if (f1 < 0.13f) {
                // The id is the same across a whole cell, which gives each sprinkle a single
                // colour.
                Color sprinkle = (id % 3 == 0) ? r.d : (id % 3 == 1) ? Hex(0xffe066) : Hex(0x7fc8ff);
                base = MixC(base, sprinkle, Smooth(0.13f, 0.1f, f1));
            }
            out.albedo = base;
            out.spec = 0.25f;
            break;
        }
        case Surface::Crystal: {
            float f1, f2;
            uint32_t id;
            Cells3(seed, p * 2.6f, f1, f2, &id);
            // One id per cell makes each facet flat. Cells3 already uses HashF(h, 1) to HashF(h,
            // 3) for the point's position, so 4 gives a tone unrelated to it.
            float tone = HashF(id, 4);
            out.albedo = Pal4(r, 0.15f + tone * 0.75f);
            // f2 - f1 falls to 0 where two cells are equally near, so small values trace the facet
            // borders.
            float edge = Smooth(0.09f, 0.0f, f2 - f1);
            out.albedo = MixC(out.albedo, r.d, edge * 0.8f);
            out.emissive = r.c.WithAlpha(edge * 0.35f);
            out.spec = 0.6f;
            break;
        }
        case Surface::Toxic: {
            float warp = Fbm3(seed, p * 1.8f, 5);
            // Shifting the sample position by another noise field folds the pattern into swirls.
            float v = Fbm3(seed + 1, p * 2.4f + V3{warp, warp, warp}, 5);
            out.albedo = Pal4(r, 0.45f + v * 1.1f);
            float pools = Smooth(0.25f, 0.35f, Fbm3(seed + 8, p * 3.5f, 3));
            out.albedo = MixC(out.albedo, Hex(0x8b3fd1), pools * 0.85f);
            out.emissive = Hex(0xd9ff6a).WithAlpha(Smooth(0.33f, 0.45f, v) * 0.25f);
            break;
        }
        case Surface::Moon: {
            float h = Fbm3(seed, p * 2.5f, 6);
            // Broad, low-frequency patches lower the palette position by up to 0.3, making dark
            // plains.
            float maria = Smooth(0.05f, 0.2f, Fbm3(seed + 6, p * 1.2f, 3));
            out.albedo = Pal4(r, 0.55f + h * 0.7f - maria * 0.3f);
            break;
        }
    }
    return out;
}

}  // namespace

Canvas MakePlanet(const ArtKey& key) {
    if (key.key.rfind("Planet", 0) != 0) UnknownKey(key);
    // Key numbers start at 1. Text without digits makes atoi return 0, so the index becomes -1 and
    // is rejected. Numbers past 36 reuse the recipes but, as the seed comes from the whole key,
    // not the same pattern.
    int index = std::atoi(key.key.c_str() + 6) - 1;
    if (index < 0) UnknownKey(key);
    const int D = key.Width();
    Recipe r = VariantOf(index % 36);
    uint32_t seed = HashText(key.key.c_str());
    Rng rng(seed);

    Canvas c(D, D);
    const float cx = D * 0.5f;
    // Every planet's body spans 0.9 of its square so the shared crack sets fit; a ring hugs the body.
    const float R = D * 0.45f;
    // All layout draws share one stream, so adding or removing a draw here changes the craters
    // below and alters existing art.
    const float tilt = rng.Range(-0.45f, 0.45f), spin = rng.Range(0, 2 * kPi);
    const float ringRot = rng.Range(-0.5f, -0.2f) * (rng.F() < 0.5f ? -1.0f : 1.0f), ringK = rng.Range(0.22f, 0.34f);
    const V3 L = Norm(V3{-0.55f, 0.6f, 0.62f});
    // H lies halfway between the light and the viewer on +z; the highlight peaks where the normal
    // points along it.
    const V3 H = Norm(L + V3{0, 0, 1});
    const Color shadowTint = MixC(Hex(0x1a1440), r.a, 0.25f);

    std::vector<Crater> craters;
    for (int i = 0; i < r.craters; ++i) {
        // z of at least 0.1 keeps crater centres on the visible half, and rr puts them on the unit
        // sphere: z = 0.6 gives rr = 0.8.
        float z = rng.Range(0.1f, 1.0f), a = rng.Range(0, 2 * kPi), rr = std::sqrt(1 - z * z);
        V3 cc{rr * std::cos(a), rr * std::sin(a), z};
        float rad = rng.Range(0.05f, 0.2f) * (i < 3 ? 1.4f : 1.0f);
        // This is the part of the light direction that runs along the surface at the crater, used
        // to slide the shadow centre away from the light.
        V3 Lt = Norm(L - cc * Dot(L, cc));
        craters.push_back({cc, rad, Norm(cc - Lt * (0.35f * rad))});
    }

    // Takes a position in body radii with y up, turns it into the ring's axes and divides v by
    // ringK, so the tilted ellipse can be tested as a circle. The half with v < 0 is the front;
    // the wrong half returns false, letting the caller paint the body between the two.
    auto ringSample = [&](float x, float y, bool front, Color& out) {
        float u = x * std::cos(-ringRot) - y * std::sin(-ringRot);
        float v = x * std::sin(-ringRot) + y * std::cos(-ringRot);
        if ((v < 0) != front) return false;
        float rho = std::sqrt(u * u + (v / ringK) * (v / ringK));
        // The outer radius of 1.105 times R is about 0.497 of D, just inside the square.
        const float r0 = 1.0f, r1 = 1.105f;
        float px = 1.0f / R;
        float cov = Clamp01((rho - r0) / px + 0.5f) * Clamp01((r1 - rho) / px + 0.5f);
        if (cov <= 0) return false;
        float t = (rho - r0) / (r1 - r0);
        float bands = 0.55f + 0.45f * Noise2(seed + 77, t * 14, 0.5f);
        // Darkens a strip between about t = 0.47 and 0.63, with soft edges 0.06 wide.
        float gap = Smooth(0.06f, 0.0f, std::fabs(t - 0.55f) - 0.08f);
        Color col = MixC(Darken(r.ringColor, 0.25f), Lighten(r.ringColor, 0.25f), bands);
        float a = cov * (0.8f + 0.2f * bands) * (1 - gap * 0.35f);
        // The planet's shadow falls on the ring behind it.
        if (!front && x * x + y * y < 1.0f) a *= 0.0f;
        out = col.WithAlpha(a);
        return true;
    };

    // Each pixel is painted back to front: rear ring, glow, body, front ring. Blend relies on this
    // order for what hides what.
    for (int py = 0; py < D; ++py)
        for (int px = 0; px < D; ++px) {
            float x = (px + 0.5f - cx) / R, y = (cx - py - 0.5f) / R;
            float r2 = x * x + y * y, rl = std::sqrt(r2);
            Color ring;
            if (r.ring && ringSample(x, y, false, ring)) c.Blend(px, py, ring);
            // Atmosphere glow outside the rim, brighter on the lit side.
            if (rl > 0.97f) {
                float d = (rl - 1.0f) * R;
                float lit = 0.55f + 0.45f * Clamp01((x * L.x + y * L.y) / std::max(rl, 1e-4f));
                float g = std::exp(-std::max(d, 0.0f) / (D * 0.018f)) * r.atmoStrength * lit * 0.8f;
                // Fades the glow to nothing one pixel inside the square's inscribed circle, so it
                // is not cut off at the edges.
                float edge = Clamp01((cx - 1 - std::hypot(px + 0.5f - cx, py + 0.5f - cx)) / (D * 0.02f));
                if (g * edge > 0.002f) c.Blend(px, py, r.atmo.WithAlpha(g * edge));
            }
            // Coverage is 0.5 exactly on the rim and ramps over one pixel, which smooths the
            // outline.
            float cov = Clamp01((1.0f - rl) * R + 0.5f);
            if (cov > 0) {
                float z = std::sqrt(std::max(0.0f, 1 - std::min(r2, 1.0f)));
                V3 n{x, y, z};
                // Pixels partly covered by the rim can have their centre outside the sphere; they
                // borrow the normal of the nearest rim point.
                if (rl > 1) n = Norm(V3{x, y, 0});
                // Only the pattern lookup is rotated. n stays in view space, where the light and
                // the craters are defined.
                V3 p = RotY(RotX(n, tilt), spin);
                SurfaceSample s = SampleSurface(r, seed, p * 2.0f);
                Color al = s.albedo;
                for (const Crater& cr : craters) {
                    V3 dv = n - cr.c;
                    float dist = std::sqrt(Dot(dv, dv));
                    // At 1.35 radii the bright rim below has faded to about 0.0002, so stopping
                    // there leaves no visible edge.
                    if (dist > cr.r * 1.35f) continue;
                    float t = dist / cr.r;
                    if (t < 1) {
                        V3 ds = n - cr.shadowC;
                        // Points on the side facing the light are furthest from the shifted
                        // centre, so that inner wall is the one shaded.
                        bool shadow = std::sqrt(Dot(ds, ds)) > cr.r * 0.98f;
                        al = Shade(al, shadow ? 0.62f : 0.9f + 0.1f * t);
                    }
                    al = Shade(al, 1 + 0.22f * std::exp(-((t - 1) / 0.12f) * ((t - 1) / 0.12f)));
                }
                float ndl = Dot(n, L);
                // Light begins at -0.45, beyond the geometric terminator, for a soft dusk, and
                // 0.18 remains on the dark side.
                float lightAmt = 0.18f + 0.95f * Smooth(-0.45f, 1.0f, ndl);
                Color lit =
                    MixC(Color{al.r * shadowTint.r * 1.6f, al.g * shadowTint.g * 1.6f, al.b * shadowTint.b * 1.6f}, al,
                         Smooth(0.0f, 0.75f, lightAmt));
                lit = Shade(lit, 0.55f + 0.6f * lightAmt);
                float spec = s.spec * std::pow(std::max(0.0f, Dot(n, H)), 36.0f);
                lit = MixC(lit, Color{1, 1, 1}, Clamp01(spec));
                // The ring's shadow falls on the body just below the ring.
                Color shadowRing;
                if (r.ring && ringSample(x + 0.03f, y + 0.06f, true, shadowRing))
                    lit = Shade(lit, 1 - 0.45f * shadowRing.a);
                // Soft cartoon highlight and rim light from the atmosphere.
                float fres = std::pow(1 - z, 2.5f);
                lit = MixC(lit, r.atmo, Clamp01(fres * r.atmoStrength * (0.45f + 0.55f * Clamp01(ndl + 0.6f))));
                // Glow is mixed in after the lighting, so lava stays bright on the night side.
                if (s.emissive.a > 0) lit = MixC(lit, s.emissive, Clamp01(s.emissive.a));
                // A thin darker limb keeps the disc readable on the star field.
                lit = Shade(lit, 1 - 0.25f * Smooth(0.93f, 1.0f, rl));
                c.Blend(px, py, lit.WithAlpha(1), cov);
            }
            if (r.ring && ringSample(x, y, true, ring)) c.Blend(px, py, ring);
        }
    return c;
}

}  // namespace ob::assetgen

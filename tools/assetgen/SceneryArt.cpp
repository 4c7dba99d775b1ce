// The space behind the game: seamless star tiles for the two scrolling layers and the nebula
// backgrounds; and the effect sprites: sparks, glows, debris, coins, smoke, the strike and
// explosion bursts, the reward lights and the character's trail.
#include <cmath>
#include <string>

#include "Generators.h"
#include "Noise.h"
#include "Style.h"

namespace ob::assetgen {
namespace {

// A star drawn on a tile that wraps: copies at the neighbouring tiles keep the edges seamless.
void WrappedStar(Canvas& c, V2 at, float r, Color col, bool cross) {
    float span = 2.0f;  // the tile spans -1..1
    // Nine copies are tried, one for each neighbouring tile offset. A star at x = 0.99 is also
    // drawn at -1.01, so the glow cut off at the right edge comes back in at the left one.
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
            V2 q = at + V2{ox * span, oy * span};
            // A copy can be skipped once it cannot touch the tile. The glow reaches 0.5r + 2.5r =
            // 3r and the cross arms 3.12r, so the 4r margin covers both; widen it if either grows.
            if (q.x < -1 - 4 * r || q.x > 1 + 4 * r || q.y < -1 - 4 * r || q.y > 1 + 4 * r) continue;
            // The halo goes down first so that the core and the arms are painted on top of it.
            Glow(c, Circle(q, r * 0.5f), col.WithAlpha(col.a * 0.45f), r * 2.5f);
            c.Fill(Circle(q, r * 0.55f), col);
            if (cross) {
                c.Fill(Cone(q + V2{0, r * 3}, q - V2{0, r * 3}, r * 0.12f, r * 0.12f), col.WithAlpha(col.a * 0.8f));
                c.Fill(Cone(q + V2{r * 3, 0}, q - V2{r * 3, 0}, r * 0.12f, r * 0.12f), col.WithAlpha(col.a * 0.8f));
            }
        }
}

// Takes exactly one number from the generator whichever tint comes out, so changing the thresholds
// recolours stars without moving the ones drawn after them.
Color StarTint(Rng& rng) {
    float t = rng.F();
    if (t < 0.55f) return Color{1, 1, 1};
    if (t < 0.75f) return Hex(0xcfe3ff);
    if (t < 0.9f) return Hex(0xfff0c8);
    return Hex(0xffd0ea);
}

// Paints an opaque clouded gradient over the whole view, then scatters stars on it. The stars are
// drawn once, without the copies WrappedStar makes, so one at the border is cut off there.
void Nebula(Canvas& c, uint32_t seed, Color top, Color bottom, Color cloudA, Color cloudB) {
    float hw = c.Width() / (c.PxPerUnit() * 2), hh = c.Height() / (c.PxPerUnit() * 2);
    c.Apply({-hw, -hh, hw, hh}, [&](V2 p) {
        // The weight is 0 at the upper edge (p.y = hh) and 1 at the lower one (p.y = -hh).
        Color base = MixC(top, bottom, Clamp01((hh - p.y) / (2 * hh)));
        float n1 = Fbm2(seed, p.x * 1.3f, p.y * 1.3f, 5);
        // The other seed, scale and shift give the second cloud layer a pattern of its own, so the
        // two colours do not simply cover the same places.
        float n2 = Fbm2(seed + 9, p.x * 2.1f + 3, p.y * 2.1f, 5);
        base = MixC(base, cloudA, Clamp01(Smooth(0.0f, 0.6f, n1) * 0.55f));
        // cloudB is mixed into the already tinted colour, so it dominates cloudA where both are
        // strong.
        base = MixC(base, cloudB, Clamp01(Smooth(0.1f, 0.7f, n2) * 0.45f));
        return base.WithAlpha(1);
    });
    Rng rng(seed);
    for (int i = 0; i < 160; ++i) {
        V2 at{rng.Range(-hw, hw), rng.Range(-hh, hh)};
        float r = rng.Range(0.003f, 0.009f);
        c.Fill(Circle(at, r), StarTint(rng).WithAlpha(rng.Range(0.4f, 0.9f)));
    }
}

// Puts the origin in the middle and lets the shorter side run from -1 to 1. A 200 x 400 key gets
// 100 pixels per unit, so x spans -1..1 and y spans -2..2.
Canvas Blank(const ArtKey& k) {
    Canvas c(k.Width(), k.Height());
    c.SetView(k.Width() * 0.5f, k.Height() * 0.5f, std::min(k.Width(), k.Height()) * 0.5f);
    return c;
}

// Draws a lump with 7 to 9 corners. The farthest corner reaches 0.85 + 0.05 + 0.08 = 0.98 with
// rounding and outline, which still fits in the unit view.
void Rock(Canvas& c, uint32_t seed, Color base) {
    Rng rng(seed);
    std::vector<V2> pts;
    int n = 7 + static_cast<int>(rng.Next() % 3);
    // With 9 corners the spacing is about 0.70 radians, so two neighbours that each jitter 0.2
    // towards the other stay in order and the outline cannot cross itself.
    for (int i = 0; i < n; ++i) pts.push_back(Polar(rng.Range(0.55f, 0.85f), i * 2 * kPi / n + rng.Range(-0.2f, 0.2f)));
    Shape rock = Offset(Polygon(pts), 0.05f);
    c.Fill(Offset(rock, 0.08f), kOutline);
    c.Fill(rock, Paint([=](V2 p) {
               // Light falls from the upper left: (-0.5, 0.5) gives weight 0.05, nearly the light
               // tone, and (0.5, -0.5) gives 0.95.
               return MixC(Lighten(base, 0.3f), Darken(base, 0.35f), Clamp01(0.5f + (p.x - p.y) * 0.45f));
           }));
    // The dent is clipped to the rock, so it cannot spill over the outline.
    c.Fill(Intersect(rock, Circle({0.25f, -0.2f}, 0.22f)), Darken(base, 0.25f));
}

}  // namespace

// The seed comes from the key text, so each key repeats its own picture. Star tiles scatter over
// -1..1 on both axes, which fills the picture only when the key is square.
Canvas MakeBackground(const ArtKey& k) {
    const std::string& key = k.key;
    Canvas c = Blank(k);
    uint32_t seed = HashText(key.c_str());
    Rng rng(seed);
    if (key == "StarTileBig") {
        for (int i = 0; i < 26; ++i) {
            // Braces fix the order of the draws, x before y. Adding or moving a draw in this loop
            // changes every star after it.
            V2 at{rng.Range(-1, 1), rng.Range(-1, 1)};
            float r = rng.Range(0.006f, 0.014f);
            WrappedStar(c, at, r, StarTint(rng), i % 4 == 0);
        }
    } else if (key == "StarTileSmall") {
        for (int i = 0; i < 170; ++i) {
            V2 at{rng.Range(-1, 1), rng.Range(-1, 1)};
            float r = rng.Range(0.0025f, 0.0055f);
            WrappedStar(c, at, r, StarTint(rng).WithAlpha(rng.Range(0.45f, 0.95f)), false);
        }
    } else if (key == "SpaceBackground") {
        Nebula(c, seed, Hex(0x0c0a2e), Hex(0x2a1450), Hex(0x3a2a8f), Hex(0xb03a8a));
    } else if (key == "HomeBackground") {
        Nebula(c, seed, Hex(0x101a4a), Hex(0x3a1f6a), Hex(0x2f6ad8), Hex(0x9a4ad8));
    } else {
        UnknownKey(k);
    }
    return c;
}

// Picks a recipe by key and paints it back to front in the view set by Blank. Apart from the
// debris family, which is matched by prefix, keys must match exactly.
Canvas MakeEffect(const ArtKey& k) {
    const std::string& key = k.key;
    Canvas c = Blank(k);
    uint32_t seed = HashText(key.c_str());
    Rng rng(seed);
    if (key == "Spark") {
        Glow(c, Circle({0, 0}, 0.15f), Color{1, 0.95f, 0.8f, 0.8f}, 0.6f);
        c.Fill(Star({0, 0}, 0.95f, 0.12f, 4, 0, 0.02f), Color{1, 1, 1});
    } else if (key == "Glow") {
        // Alpha at half radius is 0.5 to the power 2.2, about 0.22. The inner clamp matters in the
        // corners, where Len(p) exceeds 1 and a negative base would give NaN.
        c.Apply({-1, -1, 1, 1}, [](V2 p) { return Color{1, 1, 1, Clamp01(std::pow(Clamp01(1 - Len(p)), 2.2f))}; });
    } else if (key == "StarParticle") {
        // Neutral, white to grey: the bursts tint it with the block's colour, which a coloured
        // picture would shift (yellow times blue reads green).
        c.Fill(Offset(Star({0, -0.03f}, 0.85f, 0.4f, 5, 0, 0.08f), 0.07f), Hex(0x5a5a5a));
        c.Fill(Star({0, -0.03f}, 0.85f, 0.4f, 5, 0, 0.08f), VGradient(Hex(0xffffff), Hex(0xb4b4b4), 0.85f, -0.8f));
    } else if (key == "CoinParticle") {
        c.Fill(Ellipse({0, 0}, 0.55f, 0.85f), kOutline);
        c.Fill(Ellipse({0, 0}, 0.45f, 0.75f), VGradient(Hex(0xfff08a), Hex(0xf0a01a), 0.75f, -0.75f));
        c.Fill(Ellipse({0, 0}, 0.2f, 0.45f), Hex(0xd98a10));
        c.Fill(Ellipse({-0.15f, 0.35f}, 0.1f, 0.2f), Color{1, 1, 1, 0.6f});
    } else if (key.rfind("Debris", 0) == 0) {
        // The number after the six letters only chooses the tone: 1 gives the first, 3 the last,
        // and 4 starts over. The outline differs because the seed covers the whole key.
        int n = std::atoi(key.c_str() + 6);
        const Color tones[] = {Hex(0x9a7a6a), Hex(0x7a6a8a), Hex(0xb08a5a)};
        Rock(c, seed, tones[(n + 2) % 3]);
    } else if (key == "Smoke") {
        // Six overlapping puffs, each fading from alpha 0.35 at its centre to 0 at its rim. They
        // reach at most 0.4 + 0.5 = 0.9, inside the view.
        for (int i = 0; i < 6; ++i) {
            V2 at = Polar(rng.Range(0.1f, 0.4f), rng.Range(0, 2 * kPi));
            float r = rng.Range(0.3f, 0.5f);
            c.Fill(Circle(at, r), Paint([=](V2 p) {
                       return Color{1, 1, 1, 0.35f * Clamp01(1 - Len(p - at) / r)};
                   }),
                   2.0f);
        }
    } else if (key == "CrashEffect") {
        // The strike: a jagged yellow burst with speed streaks.
        Glow(c, Circle({0, 0}, 0.3f), Hex(0xfff3a0, 0.8f), 0.5f);
        std::vector<V2> pts;
        // Even points lie far out and odd ones close in, 15 degrees apart, which makes twelve
        // spikes of uneven length.
        for (int i = 0; i < 24; ++i)
            pts.push_back(Polar(i % 2 ? rng.Range(0.35f, 0.45f) : rng.Range(0.7f, 0.95f), i * kPi / 12));
        Shape burst = Polygon(pts);
        c.Fill(Offset(burst, 0.03f), Hex(0xff7a1a));
        c.Fill(burst, VGradient(Hex(0xfff6c0), Hex(0xffc629), 0.9f, -0.9f));
        c.Fill(Star({0, 0}, 0.42f, 0.22f, 8, 0.2f, 0.03f), Color{1, 1, 1});
    } else if (key == "ExplosionEffect") {
        c.Apply({-1, -1, 1, 1}, [&](V2 p) {
            float r = Len(p), a = std::atan2(p.y, p.x);
            // The noise is sampled along a circle rather than by the angle itself, so the ragged
            // edge closes without a seam where atan2 jumps from pi to -pi.
            float n = Fbm2(seed, std::cos(a) * 2 + 3, std::sin(a) * 2 + 3, 4);
            float edge = 0.72f + n * 0.22f;
            // t is 1 on the ragged edge. With n = 0 the edge is 0.72, so r = 0.36 gives t = 0.5,
            // between the yellow and orange stops.
            float t = r / edge;
            // The last stop has already faded to alpha 0 at 1.1, so this cut leaves no visible
            // rim.
            if (t > 1.1f) return Color{0, 0, 0, 0};
            Stop s[] = {{0.0f, Hex(0xffffff)},
                        {0.35f, Hex(0xfff06a)},
                        {0.7f, Hex(0xff8a1f)},
                        {0.95f, Hex(0xd42a1e, 0.8f)},
                        {1.1f, Hex(0x6a1a2a, 0.0f)}};
            return Ramp(s, t);
        });
        for (int i = 0; i < 10; ++i) {
            V2 at = Polar(rng.Range(0.55f, 0.85f), rng.Range(0, 2 * kPi));
            c.Fill(Circle(at, rng.Range(0.04f, 0.08f)), Hex(0xfff3a0, 0.9f));
        }
    } else if (key == "PowderLight") {
        for (int i = 0; i < 40; ++i) {
            // The square root spreads the sparkles evenly over the disc's area; a plain random
            // radius would crowd them in the middle. A draw of 0.25 lands at 0.45, half way out.
            V2 at = Polar(std::sqrt(rng.F()) * 0.9f, rng.Range(0, 2 * kPi));
            float s = rng.Range(0.025f, 0.07f);
            Sparkle(c, at, s, i % 3 ? Hex(0xfff3a0) : Hex(0xffffff));
        }
    } else if (key == "BackLight") {
        c.Apply({-1, -1, 1, 1}, [](V2 p) {
            float r = Len(p), a = std::atan2(p.y, p.x);
            // The whole number 12 gives twelve rays and lets the pattern meet itself at the atan2
            // seam.
            float rays = Smooth(0.2f, 0.6f, 0.5f + 0.5f * std::cos(a * 12));
            float fall = Clamp01(1 - r);
            return MixC(Hex(0xfffbe0), Hex(0xffd23f), Clamp01(r)).WithAlpha(fall * fall * (0.25f + 0.6f * rays));
        });
    } else if (key == "TrailIdle") {
        c.Apply({-1, -1, 1, 1}, [](V2 p) {
            // Stretching y by 1.6 flattens the blob: it reaches 1 sideways but only 0.625 up and
            // down from its centre at y = -0.2.
            float d = Len(V2{p.x, (p.y + 0.2f) * 1.6f});
            return Hex(0x9fe3ff).WithAlpha(Clamp01(1 - d) * 0.55f);
        });
        for (int i = 0; i < 6; ++i)
            c.Fill(Circle({rng.Range(-0.5f, 0.5f), rng.Range(-0.7f, 0.3f)}, 0.03f), Color{1, 1, 1, 0.8f});
    } else if (key == "TrailFast") {
        // Half the view's height: 2 for a picture twice as tall as wide, so the trail runs over
        // the full length.
        float hh = static_cast<float>(k.Height()) / std::min(k.Width(), k.Height());
        c.Apply({-1, -hh, 1, hh}, [=](V2 p) {
            float t = Clamp01((hh - p.y) / (2 * hh));  // 0 at the top (the character), 1 at the tail
            // The half-width shrinks from 0.75 to 0.15 and never gets to zero, which keeps the
            // division below defined.
            float w = 0.75f * (1 - t * 0.8f);
            float a = Clamp01(1 - std::fabs(p.x) / w) * (1 - t);
            return MixC(Hex(0xffffff), Hex(0x5fb8ff), t).WithAlpha(a * 0.85f);
        });
        for (int i = 0; i < 8; ++i) {
            float x = rng.Range(-0.5f, 0.5f), y = rng.Range(-hh * 0.6f, hh * 0.4f);
            c.Fill(Capsule({x, y}, {x, y - 0.4f}, 0.025f), Color{1, 1, 1, 0.7f});
        }
    } else {
        UnknownKey(k);
    }
    return c;
}

}  // namespace ob::assetgen

// The game screen's own art: pattern blocks, the two pattern buttons and their lights, the time
// gauge, combo digits (the word "combo" is a text of the game), the stage-progress markers, the stage banner and the
// warning flash.
#include <cmath>
#include <string>

#include "Generators.h"
#include "Noise.h"
#include "Style.h"
#include "Text.h"

namespace ob::assetgen {
namespace {

const Color kRed = Hex(0xe7482c);   // the round's red (231, 72, 44)
const Color kBlue = Hex(0x18b1d7);  // the round's blue (24, 177, 215)

// Canvas whose unit is half its shorter side.
Canvas Blank(const ArtKey& k) {
    Canvas c(k.Width(), k.Height());
    c.SetView(k.Width() * 0.5f, k.Height() * 0.5f, std::min(k.Width(), k.Height()) * 0.5f);
    return c;
}
float HalfW(const ArtKey& k) { return static_cast<float>(k.Width()) / std::min(k.Width(), k.Height()); }
float HalfH(const ArtKey& k) { return static_cast<float>(k.Height()) / std::min(k.Width(), k.Height()); }

// The two kinds of block and button differ in shape as well as colour, for players who cannot
// tell red from blue: red carries a round dot, blue a triangle. Both have the same visual weight
// and a dark rim, so each reads at the smallest block size on either colour.
enum class Kind { Red, Blue };

Shape KindShape(Kind kind, V2 at, float size) {
    if (kind == Kind::Red) return Circle(at, size * 0.8f);
    // Centred on its area's middle (a third down from the apex), with rounded corners.
    const float r = size * 1.05f, corner = size * 0.12f;
    return Offset(Polygon({at + Polar(r - corner, kPi / 2), at + Polar(r - corner, kPi / 2 + 2 * kPi / 3),
                           at + Polar(r - corner, kPi / 2 + 4 * kPi / 3)}),
                  corner);
}

void KindMark(Canvas& c, Kind kind, V2 at, float size, float alpha) {
    Shape mark = KindShape(kind, at, size);
    c.Fill(Offset(mark, size * 0.16f), kOutline.WithAlpha(0.75f * alpha));
    c.Fill(mark, Color{1, 1, 1, alpha});
}

void Block(Canvas& c, float hw, Color base, Kind kind, bool glow) {
    Shape face = RoundRect({0, 0.06f}, hw - 0.12f, 0.74f, 0.32f);
    if (glow) Glow(c, face, Lighten(base, 0.3f).WithAlpha(0.9f), 0.18f);
    GlossyPlate(c, face, glow ? Lighten(base, 0.2f) : base, 0.12f, false, 0.05f);
    KindMark(c, kind, {0, 0.06f}, 0.4f, 0.95f);
    if (glow) c.Fill(Outline(Offset(face, -0.06f), 0.03f), Color{1, 1, 1, 0.75f});
}

void PatternButton(Canvas& c, Color base, Kind kind, bool pressed) {
    // Metal bezel, then the dome.
    c.Fill(Circle({0, 0}, 0.98f), kOutline);
    c.Fill(Circle({0, 0}, 0.93f), VGradient(Hex(0xe8eaf5), Hex(0x8a8fae), 0.93f, -0.93f));
    c.Fill(Circle({0, 0}, 0.8f), Darken(base, 0.55f));
    float sink = pressed ? -0.05f : 0.0f;
    Shape lip = Circle({0, -0.08f + sink * 0.3f}, 0.74f);
    Shape dome = Circle({0, 0.02f + sink}, 0.74f);
    c.Fill(Offset(Union(lip, dome), 0.02f), kOutline);
    c.Fill(lip, Darken(base, 0.3f));
    Color face = pressed ? Darken(base, 0.12f) : base;
    c.Fill(dome, Paint([=](V2 p) {
               float r = Len(p - V2{-0.2f, 0.3f + sink});
               return MixC(Lighten(face, 0.35f), Darken(face, 0.15f), Clamp01(r / 1.1f));
           }));
    // The kind's mark on the dome, under the shine; it sinks with the dome.
    KindMark(c, kind, {0, -0.02f + sink}, 0.3f, pressed ? 0.8f : 0.92f);
    c.Fill(Ellipse({-0.12f, 0.38f + sink}, 0.42f, 0.22f, 0.25f), Color{1, 1, 1, pressed ? 0.2f : 0.4f}, 3.0f);
}

void Lights(Canvas& c, int mode) {
    const int n = 14;
    Color on = mode == 1 ? Hex(0xff5a3c) : mode == 2 ? Hex(0x3fd0ff) : Hex(0xfff0c8);
    for (int i = 0; i < n; ++i) {
        V2 at = Polar(0.86f, kPi / 2 + i * 2 * kPi / n);
        bool lit = mode != 0 || i % 2 == 0;
        if (mode != 0) Glow(c, Circle(at, 0.06f), on.WithAlpha(0.8f), 0.14f);
        c.Fill(Circle(at, 0.075f), kOutline);
        c.Fill(Circle(at, 0.058f), lit ? Lighten(on, mode ? 0.35f : 0.0f) : Darken(on, 0.45f));
        c.Fill(Circle(at + V2{-0.018f, 0.02f}, 0.02f), Color{1, 1, 1, 0.8f});
    }
}

void Bar(Canvas& c, float hw, float hh, Color top, Color bottom, bool stripes) {
    Shape bar = RoundRect({0, 0}, hw, hh, hh);
    c.Fill(bar, VGradient(top, bottom, hh, -hh));
    if (stripes) {
        c.Fill(bar, Paint([=](V2 p) {
                   float s = std::fmod(p.x * 2.2f + p.y * 1.2f + 100.0f, 1.0f);
                   return Color{1, 1, 1, s < 0.5f ? 0.12f : 0.0f};
               }));
    }
    c.Fill(Intersect(Offset(bar, -hh * 0.25f), RoundRect({0, hh * 0.55f}, hw, hh * 0.3f, hh * 0.3f)),
           Color{1, 1, 1, 0.4f});
}

void DigitPicture(Canvas& c, const std::string& text, int px) {
    DrawLabel(c, text, c.Width() * 0.5f, c.Height() * 0.5f, px, Hex(0xfff3a0), Hex(0xff9a1f), kOutline, px * 0.1f);
}

void StageDot(Canvas& c, int type) {
    if (type == 2) {
        // Boss: an angry red planet with horns.
        for (int s = -1; s <= 1; s += 2) {
            Shape horn = Offset(Polygon({{s * 0.25f, 0.4f}, {s * 0.62f, 0.88f}, {s * 0.55f, 0.25f}}), 0.03f);
            c.Fill(Offset(horn, 0.06f), kOutline);
            c.Fill(horn, VGradient(Hex(0xfff1d0), Hex(0xd9b98a), 0.9f, 0.25f));
        }
    }
    Color base = type == 0 ? Hex(0x8d9bd6) : type == 1 ? Hex(0xffc83a) : Hex(0xe83a4a);
    float r = type == 0 ? 0.7f : 0.66f;
    if (type == 1) Glow(c, Circle({0, 0}, r), Hex(0xfff3a0, 0.9f), 0.3f);
    c.Fill(Circle({0, 0}, r + 0.08f), kOutline);
    c.Fill(Circle({0, 0}, r), Paint([=](V2 p) {
               float k = Len(p - V2{-0.25f * r, 0.3f * r}) / (r * 1.3f);
               return MixC(Lighten(base, 0.35f), Darken(base, 0.25f), Clamp01(k));
           }));
    c.Fill(Intersect(Circle({0, 0}, r), Circle({0.35f * r, -0.45f * r}, 0.25f * r)), Darken(base, 0.2f));
    c.Fill(Intersect(Circle({0, 0}, r), Circle({-0.4f * r, 0.1f * r}, 0.15f * r)), Darken(base, 0.15f));
    c.Fill(Ellipse({-0.3f * r, 0.38f * r}, 0.28f * r, 0.15f * r, 0.5f), Color{1, 1, 1, 0.45f}, 2.0f);
    if (type == 1) {
        Shape band = Subtract(Ellipse({0, 0}, 0.9f, 0.26f, -0.3f), Ellipse({0, 0}, 0.74f, 0.16f, -0.3f));
        Shape hidden = Intersect(Circle({0, 0}, r), Rotate(RoundRect({0, 0.6f}, 1.2f, 0.6f, 0), {0, 0}, -0.3f));
        Shape front = Subtract(band, hidden);
        c.Fill(Offset(front, 0.04f), kOutline);
        c.Fill(front, Hex(0xfff6d8));
    }
    if (type == 2) {
        // Angry eyes.
        for (int s = -1; s <= 1; s += 2) {
            c.Fill(Ellipse({s * 0.22f, 0.02f}, 0.09f, 0.12f), kOutline);
            c.Fill(Capsule({s * 0.38f, 0.22f}, {s * 0.1f, 0.12f}, 0.045f), kOutline);
        }
        c.Fill(Arc({0, -0.4f}, 0.18f, 0.4f, kPi - 0.4f, 0.04f), kOutline);
    }
}

}  // namespace

Canvas MakeHud(const ArtKey& k) {
    const std::string& key = k.key;
    Canvas c = Blank(k);
    float hw = HalfW(k), hh = HalfH(k);
    if (key == "BlockRed") Block(c, hw, kRed, Kind::Red, false);
    else if (key == "BlockBlue") Block(c, hw, kBlue, Kind::Blue, false);
    else if (key == "BlockRedGlow") Block(c, hw, kRed, Kind::Red, true);
    else if (key == "BlockBlueGlow") Block(c, hw, kBlue, Kind::Blue, true);
    else if (key == "PatternButtonRed") PatternButton(c, kRed, Kind::Red, false);
    else if (key == "PatternButtonRedPressed") PatternButton(c, kRed, Kind::Red, true);
    else if (key == "PatternButtonBlue") PatternButton(c, kBlue, Kind::Blue, false);
    else if (key == "PatternButtonBluePressed") PatternButton(c, kBlue, Kind::Blue, true);
    else if (key == "ButtonLightIdle") Lights(c, 0);
    else if (key == "ButtonLightRed") Lights(c, 1);
    else if (key == "ButtonLightBlue") Lights(c, 2);
    else if (key == "GaugeFrame") {
        Shape outer = RoundRect({0, 0}, hw - 0.04f, hh - 0.08f, hh - 0.08f);
        c.Fill(Offset(outer, 0.04f), kOutline);
        c.Fill(outer, VGradient(Hex(0xf4f1ff), Hex(0x9c94c8), hh, -hh));
        c.Fill(RoundRect({0, 0}, hw - 0.2f, hh - 0.3f, hh - 0.3f), Hex(0x2a2346));
        c.Fill(RoundRect({0, -0.12f}, hw - 0.22f, hh - 0.42f, hh - 0.42f), Hex(0x3a3160));
    } else if (key == "GaugeFill") Bar(c, hw - 0.02f, hh - 0.04f, Hex(0xfff06a), Hex(0xffa41f), true);
    else if (key == "GaugeFillRed") Bar(c, hw - 0.02f, hh - 0.04f, Hex(0xff7a6a), Hex(0xd42a2a), false);
    else if (key == "GaugeFillGreen") Bar(c, hw - 0.02f, hh - 0.04f, Hex(0xb6ff8a, 0.85f), Hex(0x3fcf5a, 0.85f), false);
    else if (key == "GaugeClock") {
        c.Fill(Circle({0, 0}, 0.92f), kOutline);
        c.Fill(Circle({0, 0}, 0.82f), VGradient(Hex(0xfff6d8), Hex(0xffc94a), 0.8f, -0.8f));
        c.Fill(Circle({0, 0}, 0.62f), Color{1, 1, 1});
        for (int i = 0; i < 12; ++i) c.Fill(Circle(Polar(0.5f, i * kPi / 6), i % 3 ? 0.03f : 0.05f), kOutline);
        c.Fill(Capsule({0, 0}, {0, 0.4f}, 0.05f), kOutline);
        c.Fill(Capsule({0, 0}, {0.28f, -0.1f}, 0.05f), Hex(0xe7482c));
        c.Fill(Capsule({-0.16f, 0.9f}, {0.16f, 0.9f}, 0.07f), kOutline);
    } else if (k.kind == "digit" && key.rfind("Combo", 0) == 0 && key.size() == 6 &&
               std::isdigit(static_cast<unsigned char>(key[5]))) {
        DigitPicture(c, key.substr(5), static_cast<int>(k.Height() * 0.66f));
    } else if (key == "StageNormal") StageDot(c, 0);
    else if (key == "StageCurrent") StageDot(c, 1);
    else if (key == "StageBoss") StageDot(c, 2);
    else if (key == "StageBossEffect") {
        c.Apply({-1, -1, 1, 1}, [](V2 p) {
            float r = Len(p), a = std::atan2(p.y, p.x);
            float rays = std::pow(0.5f + 0.5f * std::cos(a * 10), 4.0f);
            float alpha = Clamp01((1 - r) * 1.2f) * (0.35f + 0.65f * rays) * Smooth(0.0f, 0.3f, r);
            return MixC(Hex(0xffe08a), Hex(0xff3a3a), Clamp01(r * 1.4f)).WithAlpha(alpha);
        });
    } else if (key == "StageLine") {
        for (int i = 0; i < 4; ++i) c.Fill(Circle({0, hh - 0.6f - i * (2 * hh - 1.2f) / 3}, 0.4f), Hex(0xffffff, 0.7f));
    } else if (key == "StageBanner") {
        Shape mid = RoundRect({0, 0}, hw * 0.8f, hh * 0.55f, 0.2f);
        for (int s = -1; s <= 1; s += 2) {
            float sd = static_cast<float>(s);
            Shape tail = Polygon({{sd * hw * 0.62f, hh * 0.3f},
                                  {sd * (hw - 0.05f), hh * 0.3f},
                                  {sd * (hw - 0.35f), -hh * 0.05f},
                                  {sd * (hw - 0.05f), -hh * 0.55f},
                                  {sd * hw * 0.62f, -hh * 0.55f}});
            c.Fill(Offset(tail, 0.05f), kOutline);
            c.Fill(tail, Hex(0x5b3fb8));
        }
        GlossyPlate(c, mid, Hex(0x8a63ff), 0.12f, false, 0.05f);
        c.Fill(Outline(Offset(mid, -0.08f), 0.025f), Hex(0xffe27a, 0.9f));
        for (int i = 0; i < 3; ++i) Sparkle(c, {-hw * 0.6f + i * hw * 0.6f, hh * 0.62f}, 0.16f, Hex(0xfff3a0));
    } else if (key == "WarningFlash") {
        c.Apply({-hw, -hh, hw, hh}, [=](V2 p) {
            float dx = hw - std::fabs(p.x), dy = hh - std::fabs(p.y);
            float d = std::min(dx, dy);
            return Hex(0xff2a2a).WithAlpha(Clamp01(std::pow(Clamp01(1 - d / 0.55f), 2.0f)) * 0.85f);
        });
    } else if (key == "NextPlanetFrame") {
        c.Fill(Ring({0, 0.08f}, 0.78f, 0.09f), kOutline);
        c.Fill(Ring({0, 0.08f}, 0.78f, 0.05f), VGradient(Hex(0xffffff), Hex(0xb9b3e8), 0.9f, -0.7f));
        c.Fill(Circle({0, 0.08f}, 0.72f), Hex(0x1a1640, 0.45f));
        Shape tag = RoundRect({0, -0.72f}, 0.5f, 0.2f, 0.2f);
        // The tag's word is a text of the game's, in the player's language.
        GlossyPlate(c, tag, Hex(0xff8a3d), 0.05f, false, 0.04f);
    } else if (key == "ScorePlate") {
        Shape plate = RoundRect({0, 0}, hw - 0.05f, hh - 0.1f, hh - 0.1f);
        c.Fill(Offset(plate, 0.04f), Hex(0xffffff, 0.35f));
        c.Fill(plate, VGradient(Hex(0x2a2356, 0.75f), Hex(0x140f33, 0.8f), hh, -hh));
    } else {
        UnknownKey(k);
    }
    return c;
}

}  // namespace ob::assetgen

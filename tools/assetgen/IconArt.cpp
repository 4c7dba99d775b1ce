// Small round-cornered icons: currencies, medals, marks and the symbols of the interface buttons.
#include <cmath>
#include <string>

#include "Generators.h"
#include "Style.h"
#include "Text.h"

namespace ob::assetgen {
namespace {

const float kOl = 0.09f;  // icon outline width

void Outlined(Canvas& c, const Shape& s, const Paint& p) {
    c.Fill(Offset(s, kOl), kOutline);
    c.Fill(s, p);
}
void Outlined(Canvas& c, const Shape& s, Color col) {
    c.Fill(Offset(s, kOl), kOutline);
    c.Fill(s, VGradient(Lighten(col, 0.25f), Darken(col, 0.1f), s.box.y1, s.box.y0));
}
void Shine(Canvas& c, V2 at, float rx, float ry) { c.Fill(Ellipse(at, rx, ry, 0.5f), Color{1, 1, 1, 0.55f}, 2.0f); }

void Coin(Canvas& c, float r) {
    Outlined(c, Circle({0, 0}, r), Paint([r](V2 p) {
                 return MixC(Hex(0xfff08a), Hex(0xf0a01a), Clamp01((r - p.y) / (2 * r) + 0.1f * p.x));
             }));
    c.Fill(Ring({0, 0}, r * 0.74f, r * 0.05f), Hex(0xd98a10));
    Shape star = Star({0, -0.02f}, r * 0.45f, r * 0.2f, 5, 0, r * 0.04f);
    c.Fill(Translate(star, {0.02f, -0.03f}), Hex(0xc9780c));
    c.Fill(star, Hex(0xfff6c0));
    Shine(c, {-0.3f * r, 0.45f * r}, 0.22f * r, 0.12f * r);
}

void Medal(Canvas& c, Color base, Color dark) {
    for (int s = -1; s <= 1; s += 2) {
        float sd = static_cast<float>(s);
        Shape band = Polygon({{sd * 0.1f, 0.2f}, {sd * 0.55f, 0.95f}, {sd * 0.25f, 0.95f}, {sd * -0.2f, 0.2f}});
        Outlined(c, band, s < 0 ? Hex(0x3fa8ff) : Hex(0xff5a4f));
    }
    Outlined(c, Circle({0, -0.22f}, 0.62f),
             Paint([&](V2 p) { return MixC(Lighten(base, 0.3f), dark, Clamp01((0.4f - p.y) / 1.2f)); }));
    c.Fill(Ring({0, -0.22f}, 0.46f, 0.035f), dark);
    c.Fill(Star({0, -0.24f}, 0.3f, 0.13f, 5, 0, 0.03f), Lighten(base, 0.45f));
    Shine(c, {-0.22f, 0.05f}, 0.16f, 0.08f);
}

void Gear(Canvas& c) {
    std::vector<V2> pts;
    for (int i = 0; i < 64; ++i) {
        float a = i * 2 * kPi / 64;
        float tooth = std::fmod(i, 8.0f) < 4 ? 0.78f : 0.6f;
        pts.push_back(Polar(tooth, a));
    }
    Shape g = Subtract(Offset(Polygon(pts), 0.04f), Circle({0, 0}, 0.24f));
    Outlined(c, g, Hex(0xb9c0d9));
}

}  // namespace

Canvas MakeIcon(const ArtKey& k) {
    const std::string& key = k.key;
    Canvas c(k.Width(), k.Height());
    c.SetView(k.Width() * 0.5f, k.Height() * 0.5f, std::min(k.Width(), k.Height()) * 0.5f * 0.92f);
    if (key == "Gold") Coin(c, 0.8f);
    else if (key == "GoldStack") {
        for (int i = 0; i < 3; ++i) {
            Shape s = RoundRect({-0.25f, -0.55f + i * 0.22f}, 0.55f, 0.14f, 0.14f);
            Outlined(c, s, Hex(0xffc629));
        }
        c.SetView(k.Width() * 0.62f, k.Height() * 0.42f, std::min(k.Width(), k.Height()) * 0.5f * 0.62f);
        Coin(c, 0.8f);
    } else if (key == "Token") {
        Shape gem = Polygon({{0, 0.85f}, {0.72f, 0.3f}, {0.45f, -0.7f}, {-0.45f, -0.7f}, {-0.72f, 0.3f}});
        Outlined(c, Offset(gem, 0.03f),
                 Paint([](V2 p) { return MixC(Hex(0xe8a6ff), Hex(0x7a3fe0), Clamp01((0.85f - p.y) / 1.6f)); }));
        c.Fill(Polygon({{0, 0.85f}, {0.72f, 0.3f}, {0, 0.15f}}), Color{1, 1, 1, 0.35f});
        c.Fill(Polygon({{0, 0.15f}, {0.45f, -0.7f}, {-0.45f, -0.7f}}), Color{0.3f, 0, 0.5f, 0.25f});
        c.Fill(Polygon({{0, 0.85f}, {-0.72f, 0.3f}, {0, 0.15f}}), Color{1, 1, 1, 0.15f});
        Sparkle(c, {0.55f, 0.7f}, 0.2f, Color{1, 1, 1});
    } else if (key == "TokenStack") {
        for (int i = 0; i < 3; ++i) {
            V2 at{-0.38f + i * 0.38f, -0.25f + (i == 1 ? 0.35f : 0.0f)};
            Shape gem = Polygon({at + V2{0, 0.45f}, at + V2{0.38f, 0.15f}, at + V2{0.24f, -0.38f},
                                 at + V2{-0.24f, -0.38f}, at + V2{-0.38f, 0.15f}});
            Outlined(c, Offset(gem, 0.02f), Paint([at](V2 p) {
                         return MixC(Hex(0xe8a6ff), Hex(0x7a3fe0), Clamp01((at.y + 0.45f - p.y) / 0.85f));
                     }));
            c.Fill(Polygon({at + V2{0, 0.45f}, at + V2{0.38f, 0.15f}, at + V2{0, 0.07f}}), Color{1, 1, 1, 0.35f});
        }
        Sparkle(c, {0.62f, 0.62f}, 0.2f, Color{1, 1, 1});
    } else if (key == "Search") {
        Shape handle = Capsule({0.2f, -0.2f}, {0.62f, -0.62f}, 0.13f);
        Outlined(c, handle, Hex(0xb07440));
        Shape lens = Ring({-0.15f, 0.15f}, 0.42f, 0.1f);
        c.Fill(Offset(lens, kOl), kOutline);
        c.Fill(lens, Hex(0xdfe6f2));
        c.Fill(Circle({-0.15f, 0.15f}, 0.32f), Hex(0x9fe3ff, 0.6f));
        Shine(c, {-0.28f, 0.3f}, 0.12f, 0.06f);
    } else if (key == "MedalGold") Medal(c, Hex(0xffd23f), Hex(0xd98a10));
    else if (key == "MedalSilver") Medal(c, Hex(0xdfe6f2), Hex(0x8a93ad));
    else if (key == "MedalBronze") Medal(c, Hex(0xe8a06a), Hex(0x9a5a2a));
    else if (key == "Lock") {
        Shape shackle = Arc({0, 0.2f}, 0.36f, 0, kPi, 0.1f);
        c.Fill(Offset(shackle, kOl), kOutline);
        c.Fill(shackle, Hex(0xc9cfe2));
        Outlined(c, RoundRect({0, -0.3f}, 0.6f, 0.45f, 0.14f), Hex(0xffc629));
        c.Fill(Union(Circle({0, -0.22f}, 0.11f), Capsule({0, -0.25f}, {0, -0.5f}, 0.05f)), kOutline);
    } else if (key == "Star") {
        Outlined(c, Star({0, -0.03f}, 0.9f, 0.42f, 5, 0, 0.08f), Hex(0xffd23f));
        Shine(c, {-0.15f, 0.3f}, 0.14f, 0.08f);
    } else if (key == "StarEmpty") {
        Outlined(c, Star({0, -0.03f}, 0.9f, 0.42f, 5, 0, 0.08f), Hex(0x8a8fae));
        c.Fill(Star({0, -0.03f}, 0.6f, 0.28f, 5, 0, 0.05f), Hex(0x6a6f8e));
    } else if (key == "New") {
        Outlined(c, Star({0, 0}, 0.92f, 0.72f, 14, 0, 0.03f), Hex(0xff4a4a));
        DrawLabel(c, "N", c.Width() * 0.5f, c.Height() * 0.5f, static_cast<int>(c.Height() * 0.42f), Color{1, 1, 1},
                  Hex(0xffe0e0), kOutline, 0);
    } else if (key == "Pause") {
        for (int s = -1; s <= 1; s += 2) Outlined(c, RoundRect({s * 0.3f, 0}, 0.17f, 0.62f, 0.1f), Color{1, 1, 1});
    } else if (key == "Play") {
        Outlined(c, Offset(Polygon({{-0.45f, 0.6f}, {0.6f, 0}, {-0.45f, -0.6f}}), 0.1f), Color{1, 1, 1});
    } else if (key == "Settings") Gear(c);
    else if (key == "Close") {
        Shape x = Union(Capsule({-0.5f, -0.5f}, {0.5f, 0.5f}, 0.16f), Capsule({-0.5f, 0.5f}, {0.5f, -0.5f}, 0.16f));
        Outlined(c, x, Color{1, 1, 1});
    } else if (key == "Video") {
        Outlined(c, RoundRect({-0.12f, 0}, 0.6f, 0.45f, 0.14f), Hex(0xff5a4f));
        Outlined(c, Offset(Polygon({{0.5f, 0.05f}, {0.85f, 0.32f}, {0.85f, -0.32f}, {0.5f, -0.05f}}), 0.04f),
                 Hex(0xff5a4f));
        c.Fill(Offset(Polygon({{-0.3f, 0.22f}, {0.1f, 0}, {-0.3f, -0.22f}}), 0.04f), Color{1, 1, 1});
    } else if (key == "Home") {
        Shape house =
            Union(Polygon({{-0.75f, 0.05f}, {0, 0.75f}, {0.75f, 0.05f}}), RoundRect({0, -0.3f}, 0.52f, 0.42f, 0.06f));
        Outlined(c, Offset(house, 0.03f), Color{1, 1, 1});
        c.Fill(RoundRect({0, -0.45f}, 0.15f, 0.27f, 0.08f), Hex(0xff8a3d));
    } else if (key == "Retry") {
        Shape arc = Arc({0, 0}, 0.52f, 0.5f, 2 * kPi - 0.2f, 0.13f);
        Shape head = Offset(Polygon({{0.35f, 0.75f}, {0.75f, 0.25f}, {0.18f, 0.22f}}), 0.04f);
        Outlined(c, Union(arc, head), Color{1, 1, 1});
    } else if (key == "Back") {
        Shape arrow = Union(Capsule({-0.5f, 0}, {0.6f, 0}, 0.14f), Union(Capsule({-0.5f, 0}, {-0.05f, 0.45f}, 0.14f),
                                                                         Capsule({-0.5f, 0}, {-0.05f, -0.45f}, 0.14f)));
        Outlined(c, arrow, Color{1, 1, 1});
    } else if (key == "Check") {
        Outlined(c, Polyline({{-0.55f, 0.0f}, {-0.15f, -0.42f}, {0.6f, 0.5f}}, 0.15f), Hex(0x5fd34a));
    } else if (key == "Plus") {
        Outlined(c, Union(Capsule({-0.55f, 0}, {0.55f, 0}, 0.17f), Capsule({0, -0.55f}, {0, 0.55f}, 0.17f)),
                 Hex(0x5fd34a));
    } else if (key == "Info") {
        Outlined(c, Circle({0, 0}, 0.8f), Hex(0x3fa8ff));
        c.Fill(Circle({0, 0.38f}, 0.11f), Color{1, 1, 1});
        c.Fill(Capsule({0, -0.45f}, {0, 0.08f}, 0.1f), Color{1, 1, 1});
    } else if (key == "Music" || key == "Sound") {
        if (key == "Music") {
            Shape note =
                Union({Ellipse({-0.35f, -0.5f}, 0.22f, 0.17f, 0.3f), Ellipse({0.4f, -0.35f}, 0.22f, 0.17f, 0.3f),
                       Capsule({-0.16f, -0.48f}, {-0.16f, 0.55f}, 0.06f), Capsule({0.6f, -0.33f}, {0.6f, 0.7f}, 0.06f),
                       Polyline({{-0.16f, 0.55f}, {0.6f, 0.7f}}, 0.12f)});
            Outlined(c, note, Hex(0xff7bb8));
        } else {
            Shape spk = Union(RoundRect({-0.52f, 0}, 0.16f, 0.22f, 0.04f),
                              Polygon({{-0.45f, 0.2f}, {0.0f, 0.55f}, {0.0f, -0.55f}, {-0.45f, -0.2f}}));
            Outlined(c, Offset(spk, 0.03f), Hex(0x3fa8ff));
            for (int i = 0; i < 2; ++i) {
                Shape w = Arc({0.0f, 0}, 0.3f + i * 0.25f, -0.8f, 0.8f, 0.06f);
                c.Fill(Offset(w, kOl * 0.7f), kOutline);
                c.Fill(w, Color{1, 1, 1});
            }
        }
    } else if (key == "Vibration") {
        Outlined(c, RoundRect({0, 0}, 0.32f, 0.62f, 0.12f), Hex(0x9a6bff));
        c.Fill(RoundRect({0, 0.05f}, 0.22f, 0.42f, 0.06f), Hex(0xd9ccff));
        for (int s = -1; s <= 1; s += 2) {
            float sd = static_cast<float>(s);
            Shape w = Polyline(
                {{sd * 0.5f, 0.35f}, {sd * 0.62f, 0.18f}, {sd * 0.5f, 0.0f}, {sd * 0.62f, -0.18f}, {sd * 0.5f, -0.35f}},
                0.05f);
            c.Fill(Offset(w, 0.06f), kOutline);
            c.Fill(w, Color{1, 1, 1});
        }
    } else if (key == "Shop") {
        Shape bag = RoundRect({0, -0.2f}, 0.62f, 0.55f, 0.14f);
        Shape handle = Arc({0, 0.35f}, 0.28f, 0, kPi, 0.07f);
        c.Fill(Offset(handle, kOl), kOutline);
        c.Fill(handle, Hex(0xffffff));
        Outlined(c, bag, Hex(0xff9a2e));
        c.Fill(Star({0, -0.22f}, 0.28f, 0.12f, 5, 0, 0.03f), Hex(0xfff3c0));
    } else if (key == "Quest") {
        Outlined(c, RoundRect({0, 0}, 0.58f, 0.78f, 0.1f), Hex(0xfff3d0));
        for (int i = 0; i < 3; ++i) {
            c.Fill(Capsule({-0.15f, 0.35f - i * 0.32f}, {0.38f, 0.35f - i * 0.32f}, 0.05f), Hex(0xb9a88a));
            c.Fill(Circle({-0.35f, 0.35f - i * 0.32f}, 0.07f), Hex(0x5fd34a));
        }
    } else if (key == "Trophy" || key == "Ranking") {
        if (key == "Trophy") {
            Shape cup = Union({Intersect(Circle({0, 0.35f}, 0.55f), RoundRect({0, 0.05f}, 0.6f, 0.55f, 0)),
                               RoundRect({0, 0.55f}, 0.55f, 0.08f, 0.04f), RoundRect({0, -0.4f}, 0.1f, 0.25f, 0.02f),
                               RoundRect({0, -0.7f}, 0.42f, 0.1f, 0.05f)});
            Shape handles = Union(Ring({-0.52f, 0.3f}, 0.18f, 0.06f), Ring({0.52f, 0.3f}, 0.18f, 0.06f));
            Outlined(c, Union(cup, handles), Hex(0xffc629));
            c.Fill(Star({0, 0.2f}, 0.2f, 0.09f, 5, 0, 0.02f), Hex(0xfff6c0));
        } else {
            const float hs[3] = {0.55f, 0.85f, 0.35f};
            const Color cs[3] = {Hex(0xdfe6f2), Hex(0xffd23f), Hex(0xe8a06a)};
            for (int i = 0; i < 3; ++i)
                Outlined(c, RoundRect({-0.52f + i * 0.52f, -0.8f + hs[i] * 0.5f}, 0.22f, hs[i] * 0.5f, 0.05f), cs[i]);
            c.Fill(Star({0, 0.6f}, 0.2f, 0.09f, 5, 0, 0.02f), Hex(0xffd23f));
        }
    } else if (key == "Character") {
        Shape head = Union({Circle({0, -0.05f}, 0.62f), Circle({-0.45f, 0.45f}, 0.2f), Circle({0.45f, 0.45f}, 0.2f)});
        Outlined(c, head, Hex(0xffb04f));
        for (int s = -1; s <= 1; s += 2) c.Fill(Ellipse({s * 0.22f, 0.02f}, 0.08f, 0.11f), kOutline);
        c.Fill(Arc({0, -0.15f}, 0.12f, kPi * 1.15f, kPi * 1.85f, 0.04f), kOutline);
    } else if (key == "Collection") {
        Outlined(c, Circle({0, 0}, 0.6f),
                 Paint([](V2 p) { return MixC(Hex(0x9fe3ff), Hex(0x3f6fd8), Clamp01((0.6f - p.y) / 1.2f)); }));
        c.Fill(Intersect(Circle({0, 0}, 0.6f), Circle({0.3f, -0.2f}, 0.25f)), Hex(0x5fd34a));
        Shape ring = Subtract(Ellipse({0, 0}, 0.95f, 0.25f, -0.3f), Ellipse({0, 0}, 0.72f, 0.13f, -0.3f));
        Shape front =
            Subtract(ring, Intersect(Circle({0, 0}, 0.6f), Rotate(RoundRect({0, 0.6f}, 1.2f, 0.6f, 0), {0, 0}, -0.3f)));
        c.Fill(Offset(front, 0.05f), kOutline);
        c.Fill(front, Hex(0xfff3d0));
    } else if (key == "Deco") {
        Shape handle = Capsule({0.5f, -0.55f}, {0.05f, 0.05f}, 0.1f);
        Outlined(c, handle, Hex(0xb07440));
        Shape brush = Offset(Polygon({{-0.05f, 0.0f}, {0.12f, 0.17f}, {-0.35f, 0.7f}, {-0.6f, 0.5f}}), 0.06f);
        Outlined(c, brush, Hex(0xff7bb8));
        Sparkle(c, {0.55f, 0.55f}, 0.22f, Hex(0xfff3a0));
    } else if (key == "Gift") {
        Outlined(c, RoundRect({0, -0.25f}, 0.62f, 0.5f, 0.08f), Hex(0xff5a4f));
        Outlined(c, RoundRect({0, 0.32f}, 0.72f, 0.15f, 0.06f), Hex(0xff7a6a));
        c.Fill(RoundRect({0, -0.1f}, 0.12f, 0.62f, 0.02f), Hex(0xffd23f));
        for (int s = -1; s <= 1; s += 2) {
            Shape bow = Ellipse({s * 0.2f, 0.6f}, 0.22f, 0.13f, s * 0.5f);
            c.Fill(Offset(bow, kOl), kOutline);
            c.Fill(bow, Hex(0xffd23f));
        }
    } else if (key == "Versus") {
        Outlined(c, Star({0, 0}, 0.9f, 0.62f, 10, 0, 0.04f), Hex(0xff8a3d));
        DrawLabel(c, "VS", c.Width() * 0.5f, c.Height() * 0.5f, static_cast<int>(c.Height() * 0.32f), Color{1, 1, 1},
                  Hex(0xffe0c0), kOutline, 3);
    } else if (key == "Draw") {
        Outlined(c, RoundRect({0, -0.2f}, 0.65f, 0.5f, 0.1f), Hex(0x9a6bff));
        Outlined(c, RoundRect({0, 0.4f}, 0.75f, 0.16f, 0.06f), Hex(0xb99bff));
        DrawLabel(c, "?", c.Width() * 0.5f, c.Height() * 0.6f, static_cast<int>(c.Height() * 0.35f), Hex(0xfff3a0),
                  Hex(0xffc629), kOutline, 3);
    } else {
        UnknownKey(k);
    }
    return c;
}

}  // namespace ob::assetgen

// Interface pieces: panels with borders and title bars, coloured buttons (normal and pressed),
// tabs, bars, sliders, toggles, list boxes, badges, the title logo and the versus marks.
#include <cmath>
#include <map>
#include <string>

#include "Generators.h"
#include "Noise.h"
#include "Style.h"
#include "Text.h"

namespace ob::assetgen {
namespace {

// Puts the origin at the centre, with half the shorter side as one unit and y pointing up. A
// 256x128 picture gets 64 pixels per unit.
Canvas Blank(const ArtKey& k) {
    Canvas c(k.Width(), k.Height());
    c.SetView(k.Width() * 0.5f, k.Height() * 0.5f, std::min(k.Width(), k.Height()) * 0.5f);
    return c;
}

const std::map<std::string, Color>& ButtonColours() {
    static const std::map<std::string, Color> m = {
        {"Green", Hex(0x5fd34a)},  {"Yellow", Hex(0xffc629)}, {"Blue", Hex(0x3fa8ff)},   {"Red", Hex(0xff5a4f)},
        {"Purple", Hex(0x9a6bff)}, {"Grey", Hex(0xa9adc2)},   {"Orange", Hex(0xff9a2e)}, {"Pink", Hex(0xff7bb8)},
    };
    return m;
}

// Paints from the outside in, each layer a shrunken copy of `outer` covering the middle of the
// last. The order matters: what stays visible is a 0.035 outline, then a 0.065 rim, then the face
// with a hairline just inside its edge.
void Panel(Canvas& c, float hw, float hh) {
    Shape outer = RoundRect({0, 0}, hw - 0.04f, hh - 0.04f, 0.22f);
    c.Fill(Translate(outer, {0, -0.03f}), Color{0, 0, 0, 0.25f}, 6.0f);
    c.Fill(outer, kOutline);
    Shape rim = Offset(outer, -0.035f);
    c.Fill(rim, VGradient(Hex(0x9f8cff), Hex(0x5a46c8), hh, -hh));
    Shape face = Offset(outer, -0.1f);
    c.Fill(face, VGradient(Hex(0xfdfbff), Hex(0xe6e0ff), hh, -hh));
    c.Fill(Outline(Offset(outer, -0.13f), 0.008f), Hex(0xc9bfff, 0.8f));
}

void TitleBar(Canvas& c, float hw, float hh) {
    // The corner radius is almost the half height, so the ends are nearly round. The bar sits 0.04
    // above centre to leave room for the lip below it.
    Shape bar = RoundRect({0, 0.04f}, hw - 0.06f, hh - 0.18f, hh - 0.2f);
    GlossyPlate(c, bar, Hex(0xff8a3d), 0.1f, false, 0.05f);
    for (int s = -1; s <= 1; s += 2) Sparkle(c, {s * (hw - 0.45f), 0.1f}, 0.14f, Color{1, 1, 1, 0.9f});
}

}  // namespace

// Picks the drawing by key, and the order of the tests matters: ButtonDisabled and the round
// buttons also start with "Button", so they must be kept out of the colour lookup, which would
// reject them.
Canvas MakeUi(const ArtKey& k) {
    const std::string& key = k.key;
    Canvas c = Blank(k);
    // Half sizes in view units, of which the shorter is 1: a 512x128 picture has hw 4 and hh 1.
    // Shapes built from them fit other proportions without stretching their corners.
    float hw = static_cast<float>(k.Width()) / std::min(k.Width(), k.Height());
    float hh = static_cast<float>(k.Height()) / std::min(k.Width(), k.Height());
    // A plate that cannot be pressed: grey, flat and sunk, so it never passes for a live one.
    if (key == "ButtonDisabled") {
        // The same face as the live buttons below, so swapping one picture for the other does not
        // move the shape. Keep the two in step.
        Shape face = RoundRect({0, 0.08f}, hw - 0.06f, hh - 0.26f, hh - 0.3f);
        GlossyPlate(c, face, Hex(0x7d8094), 0.14f, true, 0.06f);
        // The veil is moved down by three quarters of the lip, 0.105, because the plate is drawn
        // pressed and its face sits lower.
        c.Fill(Translate(face, {0, -0.14f * 0.75f}), Color{0.16f, 0.16f, 0.2f, 0.35f});
        return c;
    }
    // Buttons: Button<Colour> and Button<Colour>Pressed.
    if (key.rfind("Button", 0) == 0 && key != "ButtonRound" && key != "ButtonRoundPressed") {
        std::string name = key.substr(6);
        // "GreenPressed" becomes "Green" with pressed set. The length test keeps size() - 7 from
        // wrapping on short names, and a bare "Pressed" is left whole and fails the colour lookup.
        bool pressed = name.size() > 7 && name.compare(name.size() - 7, 7, "Pressed") == 0;
        if (pressed) name = name.substr(0, name.size() - 7);
        auto it = ButtonColours().find(name);
        // UnknownKey must not return here, since the iterator is used right after.
        if (it == ButtonColours().end()) UnknownKey(k);
        Shape face = RoundRect({0, 0.08f}, hw - 0.06f, hh - 0.26f, hh - 0.3f);
        GlossyPlate(c, face, it->second, 0.14f, pressed, 0.06f);
        return c;
    }
    if (key == "ButtonRound" || key == "ButtonRoundPressed") {
        GlossyPlate(c, Circle({0, 0.07f}, 0.82f), Hex(0xffffff), 0.12f, key == "ButtonRoundPressed", 0.06f);
    } else if (key == "Panel") Panel(c, hw, hh);
    else if (key == "PanelTitle") TitleBar(c, hw, hh);
    else if (key == "PanelInner") {
        // The lighter face is shrunk by 0.04 and moved down 0.03, so the dark edge is 0.07 wide on
        // top and 0.01 below, which reads as a hollow.
        Shape s = RoundRect({0, 0}, hw - 0.04f, hh - 0.04f, 0.2f);
        c.Fill(s, Hex(0xd9d1ff));
        c.Fill(Translate(Offset(s, -0.04f), {0, -0.03f}), Hex(0xf3f0ff));
    } else if (key == "Ribbon") {
        Shape mid = RoundRect({0, 0}, hw * 0.78f, hh * 0.5f, 0.1f);
        // Both tails come from one outline mirrored by the sign. They are drawn before the middle
        // plate, which reaches 0.78 of hw and hides their inner ends at 0.6. The third point,
        // pulled inwards, cuts the notch.
        for (int s = -1; s <= 1; s += 2) {
            float sd = static_cast<float>(s);
            Shape tail = Polygon({{sd * hw * 0.6f, hh * 0.3f},
                                  {sd * (hw - 0.03f), hh * 0.3f},
                                  {sd * (hw - 0.3f), -hh * 0.1f},
                                  {sd * (hw - 0.03f), -hh * 0.6f},
                                  {sd * hw * 0.6f, -hh * 0.6f}});
            c.Fill(Offset(tail, 0.05f), kOutline);
            c.Fill(tail, Hex(0xc9302c));
        }
        GlossyPlate(c, mid, Hex(0xff5a4f), 0.1f, false, 0.05f);
    } else if (key == "Tab" || key == "TabSelected") {
        bool sel = key == "TabSelected";
        Shape tab = RoundRect({0, -0.05f}, hw - 0.06f, hh - 0.1f, 0.3f);
        // The box's lower edge is 0.15 above the tab's, so the bottom is sliced straight while the
        // top corners stay round.
        Shape clipped = Intersect(tab, RoundRect({0, 0.2f}, hw, hh, 0));
        c.Fill(Offset(clipped, 0.05f), kOutline);
        c.Fill(clipped, VGradient(sel ? Hex(0xffe27a) : Hex(0xb7add8), sel ? Hex(0xffb52e) : Hex(0x8a7fb8), hh, -hh));
        c.Fill(Intersect(Offset(clipped, -0.08f), RoundRect({0, hh * 0.6f}, hw, hh * 0.3f, 0)), Color{1, 1, 1, 0.35f});
    } else if (key == "LoadingBarFrame" || key == "ProgressFrame" || key == "SliderTrack") {
        // With the radius equal to the half height, the ends are full half circles.
        Shape s = RoundRect({0, 0}, hw - 0.06f, hh - 0.12f, hh - 0.12f);
        c.Fill(Offset(s, 0.05f), kOutline);
        c.Fill(s, Hex(0x3a3160));
        // Overlapping the bar with a raised copy of itself leaves a strip of the lighter tone
        // along the bottom edge.
        c.Fill(Intersect(s, Translate(s, {0, 0.12f * hh})), Hex(0x2a2346));
    } else if (key == "LoadingBarFill" || key == "LoadingBarFillRed" || key == "ProgressFill" || key == "SliderFill") {
        Color top = key == "LoadingBarFillRed" ? Hex(0xff8a7a) : key == "ProgressFill" ? Hex(0x9fff7a) : Hex(0x7fe3ff);
        Color bottom = key == "LoadingBarFillRed" ? Hex(0xd42a2a)
                       : key == "ProgressFill"    ? Hex(0x2fbf4a)
                                                  : Hex(0x2f8fff);
        Shape s = RoundRect({0, 0}, hw - 0.02f, hh - 0.04f, hh - 0.04f);
        c.Fill(s, VGradient(top, bottom, hh, -hh));
        c.Fill(s, Paint([](V2 p) {
                   // Slanted stripes: the fraction of a sloping sum is below one half on a stripe.
                   // Adding 100 keeps the sum positive, because fmod keeps the sign and the
                   // negative side would otherwise turn into one solid stripe.
                   float f = std::fmod(p.x * 0.9f + p.y * 0.6f + 100.0f, 1.0f);
                   return Color{1, 1, 1, f < 0.5f ? 0.15f : 0.0f};
               }));
        c.Fill(Intersect(Offset(s, -0.1f * hh), RoundRect({0, hh * 0.5f}, hw, hh * 0.28f, 0)), Color{1, 1, 1, 0.45f});
    } else if (key == "SliderKnob") {
        GlossyPlate(c, Circle({0, 0.05f}, 0.78f), Hex(0xffffff), 0.1f, false, 0.08f);
        c.Fill(Circle({0, 0.05f}, 0.3f), Hex(0x3fa8ff));
    } else if (key == "ToggleOn" || key == "ToggleOff") {
        bool on = key == "ToggleOn";
        Shape track = RoundRect({0, 0}, hw - 0.06f, hh - 0.1f, hh - 0.1f);
        c.Fill(Offset(track, 0.05f), kOutline);
        c.Fill(track, on ? Hex(0x5fd34a) : Hex(0x8a8fae));
        // The knob's centre is hh from either end, so both positions mirror each other: with hw 2
        // and hh 1 they are 1 and -1.
        V2 knob{on ? hw - hh : -hw + hh, 0};
        c.Fill(Circle(knob, hh - 0.18f), kOutline);
        c.Fill(Circle(knob, hh - 0.24f), VGradient(Hex(0xffffff), Hex(0xd9dcef), hh, -hh));
    } else if (key == "CheckBox" || key == "CheckBoxOn") {
        Shape box = RoundRect({0, 0}, 0.8f, 0.8f, 0.25f);
        c.Fill(Offset(box, 0.08f), kOutline);
        c.Fill(box, Color{1, 1, 1});
        if (key == "CheckBoxOn") {
            Shape tick = Polyline({{-0.45f, 0.0f}, {-0.1f, -0.38f}, {0.5f, 0.45f}}, 0.13f);
            c.Fill(Offset(tick, 0.07f), kOutline);
            c.Fill(tick, Hex(0x5fd34a));
        }
    } else if (key == "ListBox" || key == "ListBoxDone") {
        // Both states share this shape and differ only in the gradient, so a row keeps its size
        // when it is done.
        Shape s = RoundRect({0, 0}, hw - 0.05f, hh - 0.08f, 0.25f);
        c.Fill(Translate(Offset(s, 0.04f), {0, -0.04f}), Hex(0xb9addf));
        c.Fill(Offset(s, 0.04f), kOutline.WithAlpha(0.0f));
        c.Fill(s, VGradient(key == "ListBoxDone" ? Hex(0xe9e6f2) : Hex(0xffffff),
                            key == "ListBoxDone" ? Hex(0xd4d0e2) : Hex(0xf1eeff), hh, -hh));
        c.Fill(Outline(s, 0.015f), Hex(0xc9bfff));
    } else if (key == "Badge") {
        c.Fill(Circle({0, 0}, 0.92f), Color{1, 1, 1});
        c.Fill(Circle({0, 0}, 0.76f), VGradient(Hex(0xff7a6a), Hex(0xe02a3a), 0.76f, -0.76f));
        c.Fill(Ellipse({-0.15f, 0.35f}, 0.35f, 0.18f, 0.3f), Color{1, 1, 1, 0.4f});
    } else if (key == "NameTag") {
        Shape s = RoundRect({0, 0}, hw - 0.06f, hh - 0.12f, hh - 0.12f);
        c.Fill(Offset(s, 0.05f), kOutline);
        c.Fill(s, VGradient(Hex(0x5a46c8), Hex(0x3a2a8f), hh, -hh));
        c.Fill(Outline(Offset(s, -0.08f), 0.015f), Hex(0xffffff, 0.35f));
    } else if (key == "Dim") {
        c.Apply({-hw, -hh, hw, hh}, [](V2) { return Hex(0x0a0820, 0.65f); });
    } else if (key == "WhiteSquare") {
        c.Apply({-hw, -hh, hw, hh}, [](V2) { return Color{1, 1, 1, 1}; });
    } else if (key == "TitleLogo") {
        // A ringed planet behind the game's name.
        c.Fill(Circle({hw * 0.55f, 0.25f}, 0.55f), Paint([&](V2 p) {
                   // The bright spot lies up and to the left of the planet's centre, and the
                   // colour reaches full orange one unit away from it.
                   float r = Len(p - V2{hw * 0.45f, 0.45f}) / 1.0f;
                   return MixC(Hex(0xffd37a), Hex(0xff6a3d), Clamp01(r));
               }));
        // Subtracting a smaller ellipse with the same centre and tilt leaves a band. It is painted
        // after the planet, so it passes in front.
        Shape ring = Subtract(Ellipse({hw * 0.55f, 0.25f}, 0.95f, 0.22f, -0.25f),
                              Ellipse({hw * 0.55f, 0.25f}, 0.72f, 0.12f, -0.25f));
        c.Fill(ring, Hex(0xfff3d0, 0.9f));
        // Labels take pixels counted from the top, unlike the shapes around them: 0.33 of the
        // height is the upper line and 0.7 the lower. They come after the planet so that the
        // letters stay on top.
        DrawLabel(c, "ORBIT", c.Width() * 0.5f, c.Height() * 0.33f, static_cast<int>(c.Height() * 0.24f), Hex(0xffffff),
                  Hex(0x9fe3ff), kOutline, c.Height() * 0.03f);
        DrawLabel(c, "BREAKER", c.Width() * 0.5f, c.Height() * 0.7f, static_cast<int>(c.Height() * 0.26f),
                  Hex(0xfff06a), Hex(0xff8a1f), kOutline, c.Height() * 0.035f);
        for (int i = 0; i < 4; ++i)
            Sparkle(c, {-hw * 0.85f + i * 0.5f * hw, (i % 2) ? -0.85f : 0.85f}, 0.12f, Hex(0xfff3a0));
    } else if (key == "VersusMark") {
        // The same star grown by 0.04 goes underneath and shows as the dark rim; change both calls
        // together.
        c.Fill(Offset(Star({0, 0}, 0.9f, 0.62f, 12, 0, 0.05f), 0.04f), kOutline);
        c.Fill(Star({0, 0}, 0.9f, 0.62f, 12, 0, 0.05f), VGradient(Hex(0xfff06a), Hex(0xff6a1f), 0.9f, -0.9f));
        DrawLabel(c, "VS", c.Width() * 0.5f, c.Height() * 0.5f, static_cast<int>(c.Height() * 0.3f), Color{1, 1, 1},
                  Hex(0xffe0e0), kOutline, c.Height() * 0.03f);
    } else if (key == "WinMark" || key == "LoseMark" || key == "DrawMark") {
        // Each of these choices ends in the DrawMark case, so another mark added to this branch
        // would need its own test in all three.
        const char* word = key == "WinMark" ? "WIN!" : key == "LoseMark" ? "LOSE" : "DRAW";
        Color top = key == "WinMark" ? Hex(0xfff06a) : key == "LoseMark" ? Hex(0xc9d4ff) : Hex(0xffffff);
        Color bottom = key == "WinMark" ? Hex(0xff8a1f) : key == "LoseMark" ? Hex(0x6a78c8) : Hex(0xb0b5d0);
        if (key == "WinMark")
            for (int i = 0; i < 3; ++i) Sparkle(c, {-hw * 0.8f + i * hw * 0.8f, 0.75f}, 0.18f, Hex(0xfff3a0));
        DrawLabel(c, word, c.Width() * 0.5f, c.Height() * 0.52f, static_cast<int>(c.Height() * 0.5f), top, bottom,
                  kOutline, c.Height() * 0.05f);
    } else {
        UnknownKey(k);
    }
    return c;
}

}  // namespace ob::assetgen

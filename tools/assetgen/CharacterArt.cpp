// The nine playable creatures: round mochi bodies with big glossy eyes, told apart by ears, beaks,
// muzzles, patches and tails, drawn with a dark outline and soft shading. One pose description
// drives every picture: the portrait, the round icon and the animation sheet.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "Generators.h"
#include "Noise.h"

namespace ob::assetgen {
namespace {

// Turns an art key into a finished picture: a species row supplies colours and features, a pose
// supplies the attitude, and the drawing class paints both onto a canvas from back to front. Body
// parts are authored in one local space with y up and go through a shared squash, tilt and move,
// while most effects are built directly in canvas units around transformed anchors. The caller
// must set the canvas view before drawing, because the shapes know nothing of pixels. The sheet
// builder repeats this once per named pose and writes JSON whose clips refer to those names, so
// pose names and clip lists have to stay in step.
enum class Ears { Cat, Floppy, Long, Fox, Round, None, Tufts };
enum class Eyes { Open, Happy, Closed, Dizzy, Determined, Sad };
// Cat and Grin share one case in DrawMouth and look the same. Smile is the value whose shape
// depends on the species.
enum class Mouth { Smile, Open, Grin, Flat, Wavy, Cat };

// The key does more than name the row: Creature::Is compares it to pick tails, belly marks, beaks
// and mouth positions. A renamed key still compiles but drops those branches. What accent colours
// varies too: inner ears for Cat, ear tips for Fox, beak and feet for Penguin, eye patches and
// arms for Panda.
struct Species {
    const char* key;
    Color body, belly, accent, nose;
    Ears ears;
    bool muzzle;  // light snout patch around the nose
    bool whiskers;
    Color badge;  // icon background
};

// Rows are filled by position, so a field added to Species must be added at the same place in each
// row. The table has static storage, which lets SpeciesOf hand out references that stay valid.
const Species kSpecies[] = {
    {"Cat", Hex(0xffb04f), Hex(0xfff0d8), Hex(0xff9db5), Hex(0xff7f9e), Ears::Cat, false, true, Hex(0xffd9a0)},
    {"Dog", Hex(0xd9a066), Hex(0xfff3e0), Hex(0x8a5534), Hex(0x2b2030), Ears::Floppy, true, false, Hex(0xbfe3ff)},
    {"Bunny", Hex(0xfbf7f4), Hex(0xffffff), Hex(0xffa8c5), Hex(0xff8fb1), Ears::Long, false, false, Hex(0xffcfe3)},
    {"Fox", Hex(0xff7a2e), Hex(0xfff4e6), Hex(0x4a2418), Hex(0x2b2030), Ears::Fox, true, false, Hex(0xffe08a)},
    {"Panda", Hex(0xfbfbfb), Hex(0xffffff), Hex(0x2c2a35), Hex(0x2b2030), Ears::Round, false, false, Hex(0xc8f0b0)},
    {"Penguin", Hex(0x34467a), Hex(0xfdfcff), Hex(0xffa12b), Hex(0xffa12b), Ears::None, false, false, Hex(0xb7e6ff)},
    {"Frog", Hex(0x78d35a), Hex(0xe4f8c4), Hex(0xff9db5), Hex(0x2b2030), Ears::None, false, false, Hex(0xfff1a8)},
    {"Owl", Hex(0xa3703f), Hex(0xf3dcb4), Hex(0xffb23a), Hex(0xffb23a), Ears::Tufts, false, false, Hex(0xd9c8ff)},
    {"Bear", Hex(0xb07440), Hex(0xf0cf9e), Hex(0x7a4a26), Hex(0x2b2030), Ears::Round, true, false, Hex(0xffc9a8)},
};

// The match is exact and case-sensitive. The returned reference points into kSpecies, so a
// Creature can hold it without copying.
const Species& SpeciesOf(const std::string& key) {
    for (const auto& s : kSpecies)
        if (key == s.key) return s;
    throw std::runtime_error("unknown character '" + key + "'");
}

// The defaults are the neutral front view that Frames resets to. Lengths are in units and angles
// in radians; sx and sy scale about the feet, so a squashed creature stays on the ground.
struct Pose {
    V2 offset{0, 0};
    float rot = 0;
    float sx = 1, sy = 1;
    Eyes eyes = Eyes::Open;
    Mouth mouth = Mouth::Smile;
    float armL = 0.35f, armR = 0.35f;  // 0 hangs down, pi/2 sideways, pi straight up
    bool back = false;
    float faceShift = 0;  // turning: the face slides across the body
    // Above zero the ears sink and spread, below zero they lift, as in Fly0 with -0.1. Round ears
    // ignore it.
    float earDroop = 0;
    bool speedLines = false, spin = false, impact = false, dizzyStars = false, sparkles = false, tear = false,
         sweat = false, blush = true;
};

const Color kInk = Hex(0x2e2036);
const Color kEye = Hex(0x2a2140);

// Soft light from the upper left, darker lower right, plus a glossy spot.
Paint Shaded(Color base, V2 c, float r, float gloss = 0.28f) {
    // Captures by value, so the returned paint may outlive the arguments it was built from. It
    // receives canvas positions, so callers pass a centre that has already gone through TP, and r
    // must not be zero because it divides.
    return [=](V2 p) {
        V2 d = p - c;
        // Projects the offset onto the lower-right direction (0.6, -0.8), which has length 1. At d
        // = (0.6r, -0.8r) this gives 0.36 + 0.64 = 1, the darkest point; the opposite rim gives
        // -1, past the -0.7 where the lightest tone begins.
        float k = (d.x * 0.6f - d.y * 0.8f) / r;
        Color col = MixC(Lighten(base, 0.16f), Darken(base, 0.2f), Smooth(-0.7f, 1.0f, k));
        // Distance from the glossy spot, measured in spot radii of 0.3r. The reversed limits in
        // the next Smooth make the white strongest at 0 and gone at 1.
        float hl = Len(d - V2{-0.38f * r, 0.45f * r}) / (0.3f * r);
        col = MixC(col, Color{1, 1, 1}, gloss * Smooth(1.0f, 0.0f, hl));
        return col;
    };
}

// Paints one species in one pose. It keeps a reference to the species, which must outlive it, and
// its own copy of the pose; Draw is the single entry point and fixes the layer order the helpers
// rely on.
class Creature {
public:
    Creature(const Species& s, const Pose& p) : _s(s), _p(p), _outline(MixC(kInk, Darken(s.body, 0.6f), 0.3f)) {}

    void Draw(Canvas& c) {
        const bool back = _p.back;
        // Behind the body: tail (front view), feet.
        if (!back) DrawTail(c);
        // Feet go down before the body so that it hides their upper part: they reach up to -0.445
        // while the body's lowest point is -0.57.
        DrawFeet(c);
        Shape body = T(Ellipse(kBody, 0.5f, 0.45f));
        // Index 0 is the body and the ears or eye bumps follow, which is why the second fill loop
        // below starts at 1.
        std::vector<Shape> sil{body};
        AddEarShapes(sil);
        // These bumps belong to the silhouette in both views and carry the eyes, so their height
        // of 0.3 has to match the frog eye height in DrawFace.
        if (std::string(_s.key) == "Frog") {
            sil.push_back(T(Circle(Face({-0.2f, 0.3f}), 0.155f)));
            sil.push_back(T(Circle(Face({0.2f, 0.3f}), 0.155f)));
        }
        // The grown outlines are all laid down before any silhouette is filled. Outlining and
        // filling shape by shape would draw a dark line across the joint where an ear meets the
        // body.
        for (const auto& s : sil) c.Fill(Offset(s, kLine), _outline);
        for (size_t i = 1; i < sil.size(); ++i) c.Fill(sil[i], Shaded(_s.body, TP(kBody), 0.55f, 0.1f));
        // The body is filled after the ears, hiding their roots so that they seem to grow from
        // behind it.
        c.Fill(body, Shaded(_s.body, TP(kBody), 0.5f));
        // Has to follow the body fill, because floppy ears hang in front of it.
        DrawEarDetails(c);
        if (!back) {
            DrawBellyAndMarks(c);
            DrawFace(c);
        } else {
            DrawBackMarks(c);
            // From behind, the tail is nearest to the viewer, so here it goes over the body
            // instead of under it.
            DrawTail(c);
        }
        // Arms come after the face and marks, so a raised hand passes in front of them.
        DrawArms(c);
        DrawEffects(c);
    }

private:
    static constexpr V2 kBody{0, -0.12f};
    static constexpr float kLine = 0.032f;
    const Species& _s;
    Pose _p;
    Color _outline;

    bool Is(const char* k) const { return std::string(_s.key) == k; }
    // Local creature space to canvas: squash about the feet, tilt about the body, then move.
    V2 TP(V2 q) const {
        // The pivot is the body's lowest point, -0.12 - 0.45 = -0.57. T repeats the same pivot and
        // the same order of steps, and the two must agree or shading centres drift off their
        // shapes. For Attack2 (sy 1.1, offset 0.06) the body centre goes to -0.57 + 0.45 * 1.1 =
        // -0.075 and then to -0.015.
        V2 pivot{0, -0.57f};
        V2 a = pivot + V2{(q.x - pivot.x) * _p.sx, (q.y - pivot.y) * _p.sy};
        return kBody + Rot(a - kBody, _p.rot) + _p.offset;
    }
    Shape T(const Shape& s) const {
        V2 pivot{0, -0.57f};
        return Translate(Rotate(Scale(s, pivot, _p.sx, _p.sy), kBody, _p.rot), _p.offset);
    }
    // Slides without squeezing, unlike FaceX. With faceShift 0.2, x = 0.2 becomes 0.4 here but 0.2
    // * 0.88 + 0.2 = 0.376 there.
    V2 Face(V2 q) const { return {q.x + _p.faceShift, q.y}; }
    // Face features squeeze towards the side they turn to.
    float FaceX(float x) const { return x * (1 - std::fabs(_p.faceShift) * 0.6f) + _p.faceShift; }

    // Takes a shape in local space and applies T itself, so a shape that is already transformed
    // must go to c.Fill instead. The outline is grown after T, which keeps the line equally thick
    // however much the pose squashes the body.
    void Fill(Canvas& c, const Shape& s, Color col, bool outline = false) {
        if (outline) c.Fill(Offset(T(s), kLine), _outline);
        c.Fill(T(s), col);
    }
    // The centre is local as well and goes through TP here, but r is used as given and does not
    // follow the pose's scale.
    void FillShaded(Canvas& c, const Shape& s, Color col, V2 centre, float r, bool outline = true) {
        if (outline) c.Fill(Offset(T(s), kLine), _outline);
        c.Fill(T(s), Shaded(col, TP(centre), r));
    }

    // Collects the ears that form part of the silhouette, already transformed, so that Draw can
    // outline them together with the body. Each side is the mirror image of the other through sd.
    void AddEarShapes(std::vector<Shape>& out) const {
        float droop = _p.earDroop;
        for (int side = -1; side <= 1; side += 2) {
            float sd = static_cast<float>(side);
            switch (_s.ears) {
                // Droop moves just the tip: at 0.4 it goes from (0.42, 0.6) to (0.46, 0.52) while
                // the base corners stay put. Growing the triangle by 0.04 rounds its corners.
                case Ears::Cat:
                    out.push_back(T(Offset(Polygon({{sd * 0.16f, 0.22f},
                                                    {sd * (0.42f + droop * 0.1f), 0.6f - droop * 0.2f},
                                                    {sd * 0.46f, 0.12f}}),
                                           0.04f)));
                    break;
                case Ears::Fox:
                    out.push_back(T(Offset(Polygon({{sd * 0.12f, 0.24f},
                                                    {sd * (0.44f + droop * 0.1f), 0.72f - droop * 0.25f},
                                                    {sd * 0.47f, 0.1f}}),
                                           0.04f)));
                    break;
                // Droop tilts the ear as well as lowering it. At 0.6 the centre moves from (0.17,
                // 0.55) to (0.26, 0.46) and the tilt grows from 0.12 to 0.66 radians.
                case Ears::Long:
                    out.push_back(T(Ellipse({sd * (0.17f + droop * 0.15f), 0.55f - droop * 0.15f}, 0.1f, 0.3f,
                                            -sd * (0.12f + droop * 0.9f))));
                    break;
                case Ears::Round: out.push_back(T(Circle({sd * 0.33f, 0.26f}, 0.13f))); break;
                case Ears::Tufts:
                    // Feather tufts: narrow, swept outwards, with a second smaller feather.
                    out.push_back(
                        T(Offset(Polygon({{sd * 0.24f, 0.3f}, {sd * 0.58f, 0.5f - droop * 0.15f}, {sd * 0.42f, 0.2f}}),
                                 0.025f)));
                    out.push_back(T(Offset(
                        Polygon({{sd * 0.3f, 0.28f}, {sd * 0.5f, 0.36f - droop * 0.1f}, {sd * 0.44f, 0.16f}}), 0.02f)));
                    break;
                // Floppy ears add nothing here. DrawEarDetails paints them over the body with an
                // outline of their own.
                case Ears::Floppy:
                case Ears::None: break;
            }
        }
    }

    // Paints inside the ears laid out by AddEarShapes and repeats their positions and droop terms,
    // so a change to an ear there needs the same change here. Inner ear colours are left out of
    // the back view.
    void DrawEarDetails(Canvas& c) {
        float droop = _p.earDroop;
        for (int side = -1; side <= 1; side += 2) {
            float sd = static_cast<float>(side);
            switch (_s.ears) {
                case Ears::Cat:
                    if (!_p.back)
                        Fill(c,
                             Offset(Polygon({{sd * 0.22f, 0.24f},
                                             {sd * (0.4f + droop * 0.1f), 0.52f - droop * 0.2f},
                                             {sd * 0.41f, 0.2f}}),
                                    0.02f),
                             _s.accent);
                    break;
                // The dark tip is the full ear cut by a circle around its point, so the colour
                // cannot run past the ear's edge. It shows from behind too; the pale inner ear
                // does not.
                case Ears::Fox:
                    Fill(c,
                         Intersect(Offset(Polygon({{sd * 0.12f, 0.24f},
                                                   {sd * (0.44f + droop * 0.1f), 0.72f - droop * 0.25f},
                                                   {sd * 0.47f, 0.1f}}),
                                          0.04f),
                                   Circle({sd * (0.44f + droop * 0.1f), 0.74f - droop * 0.25f}, 0.17f)),
                         _s.accent);
                    if (!_p.back)
                        Fill(c,
                             Offset(Polygon({{sd * 0.2f, 0.26f},
                                             {sd * (0.4f + droop * 0.1f), 0.54f - droop * 0.2f},
                                             {sd * 0.42f, 0.2f}}),
                                    0.015f),
                             Hex(0xfff0e0));
                    break;
                case Ears::Long:
                    if (!_p.back)
                        Fill(c,
                             Ellipse({sd * (0.17f + droop * 0.15f), 0.55f - droop * 0.15f}, 0.05f, 0.21f,
                                     -sd * (0.12f + droop * 0.9f)),
                             _s.accent);
                    break;
                case Ears::Round:
                    // Repaints the whole ear in the dark accent over the body-coloured fill, in
                    // both views. Bear, the other round-eared species, gets a small inner circle
                    // from the front.
                    if (Is("Panda")) {
                        c.Fill(T(Circle({sd * 0.33f, 0.26f}, 0.13f)),
                               Shaded(_s.accent, TP({sd * 0.33f, 0.26f}), 0.13f, 0.15f));
                    } else if (!_p.back) {
                        Fill(c, Circle({sd * 0.33f, 0.26f}, 0.07f), _s.belly);
                    }
                    break;
                case Ears::Floppy: {
                    // Floppy ears hang over the head sides, in front of the body.
                    Shape ear = Ellipse({sd * 0.44f, 0.08f - droop * 0.05f}, 0.12f, 0.24f, sd * (0.35f + droop * 0.3f));
                    FillShaded(c, ear, _s.accent, {sd * 0.44f, 0.08f}, 0.24f);
                    break;
                }
                case Ears::Tufts:
                case Ears::None: break;
            }
        }
    }

    // Penguin and Owl feet take the beak's accent colour and Panda's are dark; the remaining
    // species use a slightly darker body tone.
    void DrawFeet(Canvas& c) {
        Color col = (Is("Penguin") || Is("Owl")) ? _s.accent : (Is("Panda") ? Hex(0x2c2a35) : Darken(_s.body, 0.08f));
        for (int side = -1; side <= 1; side += 2) {
            float sd = static_cast<float>(side);
            FillShaded(c, Ellipse({sd * 0.2f, -0.53f}, 0.14f, 0.085f), col, {sd * 0.2f, -0.53f}, 0.14f);
        }
    }

    // Species without a branch here, such as Frog or Owl, have no tail. Draw decides whether this
    // lands under or over the body.
    void DrawTail(Canvas& c) {
        if (Is("Cat")) {
            Shape t = Polyline({{0.36f, -0.34f}, {0.56f, -0.3f}, {0.66f, -0.1f}, {0.62f, 0.1f}}, 0.055f);
            FillShaded(c, t, _s.body, {0.6f, -0.1f}, 0.3f);
            // Intersecting with the tail itself keeps the darker tip within the tail's outline.
            Fill(c, Intersect(t, Circle({0.62f, 0.08f}, 0.08f)), Darken(_s.body, 0.25f));
        } else if (Is("Fox")) {
            Shape t = Ellipse({0.58f, -0.12f}, 0.15f, 0.33f, -0.6f);
            FillShaded(c, t, _s.body, {0.58f, -0.12f}, 0.33f);
            Fill(c, Intersect(t, Circle({0.8f, 0.1f}, 0.17f)), _s.belly);
        } else if (Is("Dog")) {
            FillShaded(c, Capsule({0.4f, -0.3f}, {0.6f, -0.05f}, 0.05f), _s.body, {0.5f, -0.2f}, 0.2f);
        } else if (Is("Bunny") || Is("Bear")) {
            FillShaded(c, Circle({0.47f, -0.36f}, 0.09f), Is("Bunny") ? Color{1, 1, 1} : _s.body, {0.47f, -0.36f},
                       0.09f);
        }
    }

    // Goes over the body and under the face, so that Panda's patches and Owl's discs lie beneath
    // the eyes. Belly shapes move by 0.6 or 0.7 of faceShift while the face moves by all of it: at
    // 0.2 a plain belly slides 0.12, which makes the body look round as it turns.
    void DrawBellyAndMarks(Canvas& c) {
        float fs = _p.faceShift;
        if (Is("Penguin")) {
            // The two face circles and the belly are joined into one shape before filling, so a
            // single shading runs across them without seams.
            Shape mask = Union(Circle({FaceX(-0.14f), -0.02f}, 0.24f), Circle({FaceX(0.14f), -0.02f}, 0.24f));
            c.Fill(T(Union(mask, Ellipse({fs * 0.7f, -0.3f}, 0.3f, 0.25f))),
                   Shaded(_s.belly, TP({0, -0.1f}), 0.4f, 0.1f));
        } else if (Is("Owl")) {
            c.Fill(T(Ellipse({fs * 0.6f, -0.3f}, 0.28f, 0.2f)), _s.belly);
            // Five feather marks, 0.08 apart, alternate between y -0.26 and -0.34.
            for (int i = 0; i < 5; ++i) {
                float x = fs * 0.6f - 0.16f + i * 0.08f, y = -0.26f - (i % 2) * 0.08f;
                c.Fill(T(Arc({x, y}, 0.04f, kPi * 1.1f, kPi * 1.9f, 0.01f)), Darken(_s.belly, 0.2f));
            }
        } else if (Is("Frog") || Is("Bear") || Is("Dog") || Is("Cat")) {
            c.Fill(T(Ellipse({fs * 0.6f, -0.36f}, 0.24f, 0.13f)), _s.belly.WithAlpha(0.9f));
        } else if (Is("Fox")) {
            Shape cheeks = Union(Ellipse({FaceX(-0.17f), -0.13f}, 0.2f, 0.14f, -0.3f),
                                 Ellipse({FaceX(0.17f), -0.13f}, 0.2f, 0.14f, 0.3f));
            c.Fill(T(Union(cheeks, Ellipse({fs * 0.6f, -0.37f}, 0.22f, 0.12f))), _s.belly);
        }
        if (Is("Cat")) {
            // The outer stripes reach down to 0.19 and the middle one to 0.22, and all three lean
            // together slightly towards the bottom.
            for (int i = -1; i <= 1; ++i)
                c.Fill(T(Capsule({FaceX(i * 0.07f), 0.3f}, {FaceX(i * 0.06f), 0.22f - std::abs(i) * 0.03f}, 0.018f)),
                       Darken(_s.body, 0.22f));
        }
        if (Is("Panda")) {
            for (int side = -1; side <= 1; side += 2) {
                float sd = static_cast<float>(side);
                c.Fill(T(Ellipse({FaceX(sd * 0.19f), 0.0f}, 0.12f, 0.15f, sd * 0.5f)), _s.accent);
            }
        }
        if (Is("Owl")) {
            for (int side = -1; side <= 1; side += 2) {
                float sd = static_cast<float>(side);
                c.Fill(T(Circle({FaceX(sd * 0.19f), 0.03f}, 0.16f)),
                       Shaded(Hex(0xfff1d6), TP({FaceX(sd * 0.19f), 0.03f}), 0.16f, 0.15f));
            }
        }
        // The body fill covered the lower part of the eye bumps. Repainting them with their own
        // shading brings them back as separate domes, and this has to happen before DrawFace puts
        // the eyes on them.
        if (Is("Frog")) {
            for (int side = -1; side <= 1; side += 2) {
                float sd = static_cast<float>(side);
                c.Fill(T(Circle(Face({sd * 0.2f, 0.3f}), 0.155f)),
                       Shaded(_s.body, TP(Face({sd * 0.2f, 0.3f})), 0.155f, 0.2f));
            }
        }
    }

    // Back view counterpart of DrawBellyAndMarks. Panda's band is cut with the same ellipse Draw
    // uses for the body, so those radii must change together. Species without a branch here have a
    // plain back.
    void DrawBackMarks(Canvas& c) {
        if (Is("Panda")) {
            // The dark shoulder band seen from behind.
            c.Fill(T(Intersect(Ellipse(kBody, 0.5f, 0.45f), RoundRect({0, -0.12f}, 0.6f, 0.08f, 0.04f))), _s.accent);
        }
        if (Is("Cat")) {
            for (int i = 0; i < 3; ++i)
                c.Fill(T(Capsule({-0.2f + i * 0.2f, 0.25f}, {-0.18f + i * 0.18f, 0.05f}, 0.025f)),
                       Darken(_s.body, 0.2f));
        }
        if (Is("Owl")) {
            for (int i = 0; i < 3; ++i)
                c.Fill(T(Arc({0, 0.1f - i * 0.12f}, 0.2f, kPi * 1.15f, kPi * 1.85f, 0.015f)), Darken(_s.body, 0.2f));
        }
    }

    // The position is local and has already been through FaceX. sd is -1 or 1 for the side and
    // mirrors the parts that must differ between the eyes.
    void DrawEye(Canvas& c, V2 at, float sd) {
        const float rx = 0.075f, ry = 0.1f;
        switch (_p.eyes) {
            case Eyes::Open:
            case Eyes::Determined: {
                // The paint is called with canvas positions, so the eye centre goes through TP
                // before the two are compared. The colour is darkest from the centre upwards and
                // lightens below it; at the lower rim, 0.1 down, it is about 0.71 of the way
                // through the 0.14 range.
                c.Fill(T(Ellipse(at, rx, ry)), Paint([&, at](V2 p) {
                           V2 q = TP(at);
                           return MixC(kEye, Hex(0x5a4a8a), Smooth(0.0f, -ry * 1.4f, p.y - q.y));
                       }));
                // The glints are not multiplied by sd, so both eyes catch the light on the same
                // side.
                c.Fill(T(Circle(at + V2{0.025f, 0.04f}, 0.032f)), Color{1, 1, 1});
                c.Fill(T(Circle(at + V2{-0.028f, -0.042f}, 0.014f)), Color{1, 1, 1, 0.9f});
                if (_p.eyes == Eyes::Determined)
                    c.Fill(T(Capsule(at + V2{-sd * 0.09f, 0.16f}, at + V2{sd * 0.07f, 0.11f}, 0.02f)), kEye);
                break;
            }
            // Sweeping from 0.25 to pi - 0.25 draws the upper part of a circle, an arched eye.
            // Closed uses the lower half, from pi to 2 pi, for a lid that curves down.
            case Eyes::Happy: c.Fill(T(Arc(at + V2{0, -0.03f}, 0.06f, 0.25f, kPi - 0.25f, 0.02f)), kEye); break;
            case Eyes::Closed:
                c.Fill(T(Arc(at + V2{0, 0.05f}, 0.06f, kPi + 0.35f, 2 * kPi - 0.35f, 0.018f)), kEye);
                break;
            case Eyes::Sad:
                c.Fill(T(Arc(at + V2{0, 0.06f}, 0.06f, kPi + 0.3f, 2 * kPi - 0.3f, 0.018f)), kEye);
                c.Fill(T(Capsule(at + V2{-sd * 0.08f, 0.1f}, at + V2{sd * 0.06f, 0.15f}, 0.016f)), kEye);
                break;
            case Eyes::Dizzy: {
                std::vector<V2> sp;
                // A spiral of 40 points growing from the centre to radius 0.075 over 4.2 pi, or
                // 2.1 turns. Dividing by 39 lets the last point reach t = 1, and sd makes the eyes
                // wind in opposite directions.
                for (int i = 0; i < 40; ++i) {
                    float t = i / 39.0f;
                    sp.push_back(at + Polar(0.075f * t, t * 4.2f * kPi * sd));
                }
                c.Fill(T(Polyline(sp, 0.014f)), kEye);
                break;
            }
        }
    }

    // Works from the back layer forwards: the muzzle patch must precede the nose and mouth that
    // sit on it. Positions go through FaceX, so the whole face turns together.
    void DrawFace(Canvas& c) {
        float ey = Is("Frog") ? 0.3f : 0.02f;
        float ex = 0.19f;
        if (Is("Frog")) ex = 0.2f;
        for (int side = -1; side <= 1; side += 2) {
            float sd = static_cast<float>(side);
            DrawEye(c, {FaceX(sd * ex), ey}, sd);
        }
        // Muzzle, nose, beak.
        float mx = FaceX(0);
        if (_s.muzzle) c.Fill(T(Ellipse({mx, -0.14f}, 0.15f, 0.1f)), _s.belly);
        if (Is("Penguin") || Is("Owl")) {
            Shape beak = Offset(Polygon({{mx - 0.06f, -0.06f}, {mx + 0.06f, -0.06f}, {mx, -0.15f}}), 0.02f);
            c.Fill(Offset(T(beak), 0.012f), _outline);
            c.Fill(T(beak), Shaded(_s.accent, TP({mx, -0.09f}), 0.08f, 0.3f));
        } else if (Is("Frog")) {
            // Frogs smile across the whole face.
        } else {
            float ny = _s.muzzle ? -0.1f : -0.08f;
            float nr = Is("Dog") ? 0.045f : 0.03f;
            c.Fill(T(Ellipse({mx, ny}, nr * 1.3f, nr)), Shaded(_s.nose, TP({mx, ny}), nr * 1.3f, 0.45f));
        }
        DrawMouth(c, mx);
        // The upper whisker rises from -0.1 to -0.07 and the lower one falls from -0.15 to -0.16,
        // so each pair fans outwards.
        if (_s.whiskers) {
            for (int side = -1; side <= 1; side += 2) {
                float sd = static_cast<float>(side);
                for (int i = 0; i < 2; ++i)
                    c.Fill(T(Capsule({FaceX(sd * 0.28f), -0.1f - i * 0.05f}, {FaceX(sd * 0.44f), -0.07f - i * 0.09f},
                                     0.008f)),
                           Darken(_s.body, 0.45f).WithAlpha(0.8f));
            }
        }
        // The larger softness value, 3 instead of the default 1, blurs the rim so the cheeks read
        // as a glow.
        if (_p.blush) {
            for (int side = -1; side <= 1; side += 2) {
                float sd = static_cast<float>(side);
                float by = Is("Frog") ? -0.02f : -0.1f;
                c.Fill(T(Ellipse({FaceX(sd * 0.31f), by}, 0.07f, 0.04f)), Hex(0xff6f91, 0.45f), 3.0f);
            }
        }
    }

    // Later tests override earlier ones when the height is chosen. Beaked species use -0.2 because
    // the rounded beak already reaches down to -0.17.
    void DrawMouth(Canvas& c, float mx) {
        float my = _s.muzzle ? -0.17f : -0.15f;
        if (Is("Penguin") || Is("Owl")) my = -0.2f;
        if (Is("Frog")) my = -0.1f;
        float w = Is("Frog") ? 0.17f : 0.055f;
        switch (_p.mouth) {
            case Mouth::Smile:
                if (Is("Frog")) c.Fill(T(Arc({mx, my + 0.1f}, 0.2f, kPi * 1.2f, kPi * 1.8f, 0.016f)), kInk);
                else if (Is("Cat") || Is("Bunny") || Is("Fox") || Is("Bear") || Is("Dog")) {
                    // Two half circles of radius 0.035, centred 0.035 either side of the middle,
                    // meet there and form the animal's double-curved lip.
                    c.Fill(T(Arc({mx - 0.035f, my + 0.02f}, 0.035f, kPi, 2 * kPi, 0.012f)), kInk);
                    c.Fill(T(Arc({mx + 0.035f, my + 0.02f}, 0.035f, kPi, 2 * kPi, 0.012f)), kInk);
                } else {
                    c.Fill(T(Arc({mx, my + 0.04f}, 0.05f, kPi * 1.2f, kPi * 1.8f, 0.013f)), kInk);
                }
                break;
            case Mouth::Cat:
            case Mouth::Grin: {
                // The rectangle cuts away the upper half of the ellipse, leaving a flat top and a
                // rounded bottom. For Frog the half width is 0.17 * 1.3 = 0.221, against about
                // 0.07 for the others.
                Shape m = Intersect(Ellipse({mx, my}, w * 1.3f, 0.07f), RoundRect({mx, my - 0.08f}, 0.3f, 0.08f, 0.0f));
                c.Fill(Offset(T(m), 0.012f), kInk);
                c.Fill(T(m), Hex(0x8a2a3a));
                // The tongue is intersected with the mouth, so it cannot spill over the lips.
                c.Fill(T(Intersect(m, Circle({mx, my - 0.085f}, 0.05f))), Hex(0xff7f8f));
                break;
            }
            case Mouth::Open: {
                Shape m = Ellipse({mx, my - 0.02f}, 0.045f, 0.05f);
                c.Fill(Offset(T(m), 0.012f), kInk);
                c.Fill(T(m), Hex(0x8a2a3a));
                c.Fill(T(Intersect(m, Circle({mx, my - 0.07f}, 0.035f))), Hex(0xff7f8f));
                break;
            }
            case Mouth::Flat: c.Fill(T(Capsule({mx - 0.04f, my}, {mx + 0.04f, my}, 0.012f)), kInk); break;
            case Mouth::Wavy: {
                std::vector<V2> pts;
                // Seventeen points trace two full sine waves across a width of 0.14.
                for (int i = 0; i <= 16; ++i) {
                    float t = i / 16.0f;
                    pts.push_back({mx - 0.07f + 0.14f * t, my + 0.015f * std::sin(t * 4 * kPi)});
                }
                c.Fill(T(Polyline(pts, 0.012f)), kInk);
                break;
            }
        }
        // The teeth are drawn after the lips so they overlap them, and the thin ink line splits
        // the single white block in two.
        if (Is("Bunny") && (_p.mouth == Mouth::Smile)) {
            c.Fill(Offset(T(RoundRect({mx, my - 0.045f}, 0.03f, 0.03f, 0.008f)), 0.01f), kInk);
            c.Fill(T(RoundRect({mx, my - 0.045f}, 0.03f, 0.03f, 0.008f)), Color{1, 1, 1});
            c.Fill(T(Capsule({mx, my - 0.02f}, {mx, my - 0.07f}, 0.004f)), kInk);
        }
    }

    void DrawArms(Canvas& c) {
        Color col = Is("Panda") ? _s.accent : (Is("Penguin") ? Darken(_s.body, 0.05f) : _s.body);
        for (int side = -1; side <= 1; side += 2) {
            float sd = static_cast<float>(side);
            float a = side < 0 ? _p.armL : _p.armR;
            V2 shoulder{sd * 0.38f, -0.13f};
            // Turns the pose's arm value into a direction, mirrored by side. At pi/2 the right arm
            // points along 0 and the left along -pi, both straight out.
            float dir = -kPi / 2 + sd * a;
            // Raised arms grow by up to 0.06 so the hands clear the round body: most species go
            // from 0.15 at a = 1.2 to 0.21 at 2.6 and beyond.
            float len = (Is("Penguin") || Is("Owl") ? 0.2f : 0.15f) + 0.06f * Smooth(1.2f, 2.6f, a);
            V2 hand = shoulder + Polar(len, dir);
            Shape arm =
                (Is("Penguin") || Is("Owl")) ? Cone(shoulder, hand, 0.09f, 0.04f) : Capsule(shoulder, hand, 0.075f);
            FillShaded(c, arm, col, hand, 0.12f);
        }
    }

    // Drawn last, over everything else. These shapes skip T, so squash and tilt do not distort
    // them; those tied to the creature take just their anchor from TP or add the pose offset,
    // while the speed lines stay fixed in the picture.
    void DrawEffects(Canvas& c) {
        if (_p.speedLines) {
            for (int i = 0; i < 5; ++i) {
                float x = -0.5f + i * 0.25f, y0 = 0.55f + (i % 2) * 0.12f;
                c.Fill(Capsule({x, y0}, {x, y0 + 0.22f + (i % 3) * 0.06f}, 0.018f), Color{1, 1, 1, 0.75f});
            }
        }
        if (_p.spin) {
            // Three arcs of 1.6 radians start 2.1 apart, close to a third of a turn. Each further
            // one is larger, thinner and fainter, with alpha 0.8, 0.6 and 0.4.
            for (int i = 0; i < 3; ++i)
                c.Fill(Arc(kBody + _p.offset, 0.68f + i * 0.06f, i * 2.1f, i * 2.1f + 1.6f, 0.02f - i * 0.005f),
                       Color{1, 1, 1, 0.8f - i * 0.2f});
        }
        if (_p.impact) {
            // The anchor lies below the feet at -0.57, so the burst appears under the creature and
            // follows its offset and stretch.
            V2 at = TP({0, -0.68f});
            c.Fill(Star(at, 0.3f, 0.13f, 8, 0.2f, 0.02f), Hex(0xffd23f, 0.95f));
            c.Fill(Star(at, 0.18f, 0.08f, 8, 0.2f, 0.02f), Hex(0xfffbe8));
        }
        if (_p.dizzyStars) {
            // The stars are spaced about a third of a turn apart on a flat ellipse, 0.32 wide and
            // 0.09 high, which looks like a ring tipped above the head.
            for (int i = 0; i < 3; ++i) {
                float a = i * 2.1f + 0.4f;
                V2 at = TP({0, 0.55f}) + V2{0.32f * std::cos(a), 0.09f * std::sin(a)};
                c.Fill(Offset(Star(at, 0.075f, 0.033f, 5, 0.0f, 0.01f), 0.015f), kInk);
                c.Fill(Star(at, 0.075f, 0.033f, 5, 0.0f, 0.01f), Hex(0xffd84a));
            }
        }
        if (_p.sparkles) {
            const V2 spots[] = {{-0.72f, 0.45f}, {0.7f, 0.55f}, {0.78f, -0.1f}, {-0.8f, -0.05f}};
            for (int i = 0; i < 4; ++i) {
                float s = i % 2 ? 0.07f : 0.1f;
                c.Fill(Star(spots[i] + _p.offset, s, s * 0.28f, 4), Hex(0xfff2a0));
                c.Fill(Star(spots[i] + _p.offset, s * 0.5f, s * 0.15f, 4), Color{1, 1, 1});
            }
        }
        if (_p.tear) {
            V2 at = TP({FaceX(0.24f), -0.1f});
            // A circle with a triangle on top makes the drop. It is built around the transformed
            // point, so it hangs upright even when the pose tilts the body.
            Shape drop = Union(Circle(at, 0.035f),
                               Polygon({at + V2{-0.033f, 0.01f}, at + V2{0.033f, 0.01f}, at + V2{0, 0.08f}}));
            c.Fill(drop, Hex(0x7fd0ff, 0.95f));
        }
        if (_p.sweat) {
            V2 at = TP({0.38f, 0.3f});
            Shape drop = Union(Circle(at, 0.045f),
                               Polygon({at + V2{-0.043f, 0.012f}, at + V2{0.043f, 0.012f}, at + V2{0, 0.1f}}));
            c.Fill(Offset(drop, 0.012f), kInk);
            c.Fill(drop, Hex(0xa8e4ff));
        }
    }
};

struct Frame {
    const char* name;
    Pose pose;
};

// Builds the poses in sheet order. Assigning idle resets the pose; a step without it continues
// from the one before, so Fly1 keeps the speed lines, open mouth and lifted ears of Fly0.
// Inserting a pose between such a pair would change the second one. Stretches in one direction are
// mostly paired with a squeeze in the other, so the body seems to keep its volume.
std::vector<Frame> Frames() {
    std::vector<Frame> f;
    Pose idle;
    // Takes the pose by value, so later edits to p leave stored frames untouched.
    auto add = [&](const char* n, Pose p) { f.push_back({n, p}); };
    Pose p = idle;
    add("Idle0", p);
    p.sy = 1.03f, p.sx = 0.98f, p.armL = p.armR = 0.45f;
    add("Idle1", p);
    p = idle, p.sy = 0.97f, p.sx = 1.02f, p.armL = p.armR = 0.3f;
    add("Idle2", p);
    p = idle, p.eyes = Eyes::Closed;
    add("Idle3", p);
    p = idle, p.sy = 1.08f, p.sx = 0.94f, p.armL = p.armR = 2.6f, p.speedLines = true, p.mouth = Mouth::Open,
    p.earDroop = -0.1f;
    add("Fly0", p);
    p.sy = 1.1f, p.sx = 0.92f, p.armL = p.armR = 2.8f, p.offset = {0, 0.03f}, p.eyes = Eyes::Determined;
    add("Fly1", p);
    p = idle, p.sy = 0.86f, p.sx = 1.12f, p.eyes = Eyes::Determined, p.mouth = Mouth::Flat, p.armL = p.armR = 1.2f;
    add("Attack0", p);
    p = idle, p.rot = 0.9f, p.eyes = Eyes::Closed, p.mouth = Mouth::Flat, p.armL = p.armR = 0.1f, p.spin = true,
    p.sx = 0.95f, p.sy = 0.95f;
    add("Attack1", p);
    p = idle, p.sy = 1.1f, p.sx = 0.92f, p.eyes = Eyes::Determined, p.mouth = Mouth::Grin, p.armL = p.armR = 0.05f,
    p.impact = true, p.offset = {0, 0.06f};
    add("Attack2", p);
    p = idle, p.back = true, p.armL = p.armR = 0.3f;
    add("Turn0", p);
    p = idle, p.faceShift = 0.2f, p.sx = 0.94f;
    add("Turn1", p);
    p = idle, p.eyes = Eyes::Happy, p.mouth = Mouth::Grin, p.armL = p.armR = 1.0f;
    add("Turn2", p);
    p = idle, p.eyes = Eyes::Dizzy, p.mouth = Mouth::Wavy, p.dizzyStars = true, p.sweat = true, p.rot = -0.12f,
    p.earDroop = 0.4f, p.blush = false;
    add("Fail0", p);
    p = idle, p.eyes = Eyes::Sad, p.mouth = Mouth::Wavy, p.tear = true, p.sy = 0.92f, p.sx = 1.06f, p.earDroop = 0.6f,
    p.armL = p.armR = 0.15f;
    add("Fail1", p);
    p = idle, p.eyes = Eyes::Happy, p.mouth = Mouth::Grin, p.armL = p.armR = 2.7f, p.sparkles = true;
    add("Win0", p);
    // Continues from Win0, keeping its sparkles, happy eyes and grin.
    p.offset = {0, 0.08f}, p.sy = 1.06f, p.sx = 0.96f, p.armL = p.armR = 2.9f;
    add("Win1", p);
    p = idle, p.eyes = Eyes::Happy, p.mouth = Mouth::Open, p.armL = 0.3f, p.armR = 2.5f;
    add("Loading0", p);
    p.armR = 2.0f, p.rot = 0.06f;
    add("Loading1", p);
    return f;
}

// Sheet frames: pixels per unit as a share of the cell.
constexpr float kSheetScale = 0.44f;

void DrawCreature(Canvas& c, const Species& s, const Pose& p) {
    Creature cr(s, p);
    cr.Draw(c);
}

}  // namespace

Canvas MakeCharacter(const ArtKey& key) {
    const Species& s = SpeciesOf(key.key);
    Canvas c(key.Width(), key.Height());
    // The shorter side spans about 1.85 units (1 / 0.54). The origin is then moved 0.06 units down
    // to leave more room for ears: on a 512 x 512 picture the scale is 276.48 and the origin lies
    // at y of about 272.6.
    const float scale = std::min(c.Width(), c.Height()) * 0.54f;
    c.SetView(c.Width() * 0.5f, c.Height() * 0.5f + 0.06f * scale, scale);
    Pose p;
    p.eyes = Eyes::Open;
    p.mouth = Mouth::Grin;
    p.armL = 0.4f;
    p.armR = 1.6f;
    DrawCreature(c, s, p);
    return c;
}

Canvas MakeCharacterIcon(const ArtKey& key) {
    std::string base = key.key.substr(0, key.key.size() - 4);
    if (key.key.size() < 5 || key.key.compare(key.key.size() - 4, 4, "Icon") != 0) UnknownKey(key);
    const Species& s = SpeciesOf(base);
    const int W = key.Width();
    Canvas c(W, key.Height());
    // The badge uses the canvas's default view, where x runs from -1 to 1. Its radii of 0.98, 0.95
    // and 0.9 leave a thin ink ring, a white ring and the coloured disc.
    Shape disc = Circle({0, 0}, 0.9f);
    c.Fill(Offset(disc, 0.08f), Hex(0x2e2036));
    c.Fill(Offset(disc, 0.05f), Color{1, 1, 1});
    // Lightest at the top and the full badge colour from about y = -0.83 down.
    c.Fill(disc, Paint([&](V2 p) { return MixC(Lighten(s.badge, 0.35f), s.badge, Clamp01(0.5f - p.y * 0.6f)); }));
    // The creature, zoomed onto its face, clipped to the disc.
    Canvas inner(W, key.Height());
    // Zoomed in compared with the default half width per unit, with the origin a little below the
    // middle so the face fills the disc.
    inner.SetView(W * 0.5f, key.Height() * 0.56f, W * 0.62f);
    Pose p;
    p.eyes = Eyes::Open;
    p.mouth = Mouth::Grin;
    DrawCreature(inner, s, p);
    // The mask keeps the default view, so its disc lines up in pixels with the one drawn on c, not
    // with the zoomed creature. It has the same size as inner, which MaskBy needs.
    Canvas mask(W, key.Height());
    mask.Fill(disc, Color{1, 1, 1});
    // Ears may rise above the disc, the rest is clipped to it.
    mask.Fill(Intersect(Circle({0, 0}, 1.0f), RoundRect({0, 0.6f}, 1, 0.4f, 0)), Color{1, 1, 1});
    inner.MaskBy(mask);
    c.Compose(inner, 0, 0);
    return c;
}

Baked MakeCharacterSheet(const ArtKey& key) {
    // The length test comes first, so the subtraction cannot wrap around, and it asks for at least
    // one character before the suffix. "CatSheet" leads to the species "Cat".
    if (key.key.size() < 6 || key.key.compare(key.key.size() - 5, 5, "Sheet") != 0) UnknownKey(key);
    const Species& s = SpeciesOf(key.key.substr(0, key.key.size() - 5));
    const int cell = key.Int("cell", 256);
    // The width has to hold at least one cell, because cols is a divisor below.
    const int cols = key.Width() / cell;
    std::vector<Frame> frames = Frames();
    // Rounds up, so a partly filled last row counts. The 18 frames with 8 columns need (18 + 7) /
    // 8 = 3 rows, or 768 pixels at a cell of 256.
    const int rows = static_cast<int>((frames.size() + cols - 1) / cols);
    if (rows * cell > key.Height()) throw std::runtime_error("sheet " + key.key + " is too small for its frames");
    Baked b;
    b.image = Canvas(key.Width(), key.Height());
    std::ostringstream js;
    // The JSON is written by hand without escaping. That works because the key is by now a species
    // name plus "Sheet" and the frame names are plain literals.
    js << "{\n  \"image\": \"" << key.key << ".png\",\n  \"width\": " << key.Width()
       << ",\n  \"height\": " << key.Height() << ",\n  \"pixelsPerUnit\": 100,\n  \"frames\": [\n";
    for (size_t i = 0; i < frames.size(); ++i) {
        // Cells fill row by row from the top left. With 8 columns of 256, frame 10 lands at x =
        // 512, y = 256.
        int x = static_cast<int>(i % cols) * cell, y = static_cast<int>(i / cols) * cell;
        // Stretched poses (flying, jumping) need head room, so a frame spans a bit more than -1..1.
        Canvas f(cell, cell);
        // Half a cell covers 0.5 / 0.44, about 1.14 units. Each frame has its own canvas, so
        // effects are cut at the cell edge and cannot leak into a neighbour.
        f.SetView(cell * 0.5f, cell * 0.5f, cell * kSheetScale);
        DrawCreature(f, s, frames[i].pose);
        b.image.Compose(f, x, y);
        // Pivot at the body's centre, from the bottom-left corner.
        char pivotY[16];
        // The 0.12 repeats the body centre from Creature::kBody and must change with it. The
        // result is 0.5 - 0.0528, written as 0.447.
        std::snprintf(pivotY, sizeof pivotY, "%.3f", 0.5f - 0.12f * kSheetScale);
        // The comma is left off after the last frame, since JSON does not allow a trailing one.
        js << "    {\"name\": \"" << frames[i].name << "\", \"x\": " << x << ", \"y\": " << y << ", \"w\": " << cell
           << ", \"h\": " << cell << ", \"pivotX\": 0.5, \"pivotY\": " << pivotY << "}"
           << (i + 1 < frames.size() ? "," : "") << "\n";
    }
    // Clip entries must spell names from Frames exactly, as nothing here checks them. Repeating a
    // name holds that pose: at 10 fps the doubled Attack1 stays for 0.2 seconds.
    js << "  ],\n  \"clips\": {\n"
       << "    \"HomeAnim\": {\"fps\": 6, \"loop\": true, \"frames\": [\"Idle0\", \"Idle1\", \"Idle0\", \"Idle2\", "
          "\"Idle0\", \"Idle3\"]},\n"
       << "    \"ReadyFloating\": {\"fps\": 5, \"loop\": true, \"frames\": [\"Idle0\", \"Idle1\", \"Idle0\", "
          "\"Idle2\"]},\n"
       << "    \"StayFloating\": {\"fps\": 5, \"loop\": true, \"frames\": [\"Idle1\", \"Idle0\", \"Idle2\", "
          "\"Idle0\"]},\n"
       << "    \"FlyUp\": {\"fps\": 10, \"loop\": true, \"frames\": [\"Fly0\", \"Fly1\"]},\n"
       << "    \"FlyDown\": {\"fps\": 10, \"loop\": true, \"frames\": [\"Fly1\", \"Fly0\"]},\n"
       << "    \"Attack\": {\"fps\": 10, \"loop\": false, \"frames\": [\"Attack0\", \"Attack1\", \"Attack1\", "
          "\"Attack2\", \"Attack2\"]},\n"
       << "    \"WaitAfterAttack\": {\"fps\": 6, \"loop\": true, \"frames\": [\"Win0\", \"Win1\"]},\n"
       << "    \"WaitAttackFail\": {\"fps\": 4, \"loop\": true, \"frames\": [\"Fail0\", \"Fail1\"]},\n"
       << "    \"TurnFront\": {\"fps\": 8, \"loop\": false, \"frames\": [\"Turn0\", \"Turn1\", \"Turn2\"]},\n"
       << "    \"Loading\": {\"fps\": 4, \"loop\": true, \"frames\": [\"Loading0\", \"Loading1\"]}\n"
       << "  }\n}\n";
    b.json = js.str();
    return b;
}

}  // namespace ob::assetgen

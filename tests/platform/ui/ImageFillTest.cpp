/*
 * Checks how filled, masked, cropped and camera-targeted images turn into pixels. The first test
 * needs no scene: it asks for radial fill triangles in the unit square and measures them by area
 * and by point probes. The others build a canvas through the fixture, call Step so that the new
 * settings reach the frame, and then mostly render a screenshot and probe single pixels. Expected
 * places come from halving reference sizes, since 400 reference pixels cover 200 on the screen,
 * around the centre (270, 480). One test counts draw items instead, and the last one also reads a
 * render texture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"

namespace ob::test {
namespace {

// Adds half the absolute cross product of each triple of points, so the winding of a triangle does
// not matter. Triangles that overlap are counted twice, which makes the sum differ from the
// expected area when a fill covers a part more than once.
float Area(const std::vector<Vec2>& tris) {
    float a = 0;
    // Written as i + 2 < size() so that an empty list gives 0 without an unsigned underflow; one
    // or two leftover points are ignored.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 p = tris[i], q = tris[i + 1], r = tris[i + 2];
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Finds on which side of each edge the point lies: it is inside a triangle when no two of the
// three signs are opposite. One such triangle is enough, so the list is treated as a union.
bool Inside(const std::vector<Vec2>& tris, Vec2 pt) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 a = tris[i], b = tris[i + 1], c = tris[i + 2];
        const float d1 = (pt.x - b.x) * (a.y - b.y) - (a.x - b.x) * (pt.y - b.y);
        const float d2 = (pt.x - c.x) * (b.y - c.y) - (b.x - c.x) * (pt.y - c.y);
        const float d3 = (pt.x - a.x) * (c.y - a.y) - (c.x - a.x) * (pt.y - a.y);
        // A zero is neither negative nor positive, so a point exactly on an edge counts as inside,
        // and both windings are accepted.
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(RadialFillTest, CoversTheExpectedPartOfTheSquare) {
    using FM = Image::FillMethod;
    struct Case {
        FM method;
        int origin;
        bool clockwise;
        float amount;
        float area;
        // Both points are in the unit square with y upwards. An x above 1, as in {2, 2}, means
        // there is no such point and skips that check: a full fill has nothing uncovered, an empty
        // one nothing covered.
        Vec2 in, out;  // a point covered and one not covered
    };
    // The eighth of a turn shows how the values arise: clockwise from the top it ends on the
    // diagonal to (1, 1), so the triangle (0.5, 0.5), (0.5, 1), (1, 1) has area 0.125. The point
    // (0.7, 0.9) is 0.2 right of and 0.4 above the centre, before the diagonal; (0.9, 0.7) is past
    // it.
    const Case cases[] = {
        {FM::Radial360, 2, true, 0.25f, 0.25f, {0.75f, 0.75f}, {0.25f, 0.75f}},   // top, clockwise: top-right
        {FM::Radial360, 2, false, 0.25f, 0.25f, {0.25f, 0.75f}, {0.75f, 0.75f}},  // top, counter: top-left
        {FM::Radial360, 2, true, 0.125f, 0.125f, {0.7f, 0.9f}, {0.9f, 0.7f}},
        {FM::Radial360, 0, true, 0.5f, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},  // bottom, clockwise: left half
        {FM::Radial360, 2, true, 1.0f, 1.0f, {0.01f, 0.99f}, {2, 2}},
        {FM::Radial360, 2, true, 0.0f, 0.0f, {2, 2}, {0.5f, 0.9f}},
        {FM::Radial90, 0, true, 0.5f, 0.5f, {0.1f, 0.5f}, {0.9f, 0.5f}},  // corner fan from bottom-left, from the top
        {FM::Radial180, 0, true, 0.5f, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},  // from the left, over the top
    };
    std::vector<Vec2> tris;
    for (const Case& c : cases) {
        // The same vector serves all the cases, so the area matches only if each call replaces the
        // triangles of the call before.
        Image::RadialFillPolygon(c.method, c.origin, c.amount, c.clockwise, tris);
        EXPECT_NEAR(Area(tris), c.area, 1e-4f) << static_cast<int>(c.method) << " " << c.amount;
        if (c.in.x <= 1) {
            EXPECT_TRUE(Inside(tris, c.in)) << c.amount;
        }
        if (c.out.x <= 1) {
            EXPECT_FALSE(Inside(tris, c.out)) << c.amount;
        }
    }
}

// Rendered pixels (screen 540 x 960; texture rows from the top).
class FillRenderTest : public UiFixture {
protected:
    // Takes screen coordinates with y upwards and flips them to texture rows: y 0 is row 959, the
    // lowest one. The 959 ties this to a screen 960 pixels high.
    Color At(const Texture& t, float x, float y) { return t.GetPixel(static_cast<int>(x), 959 - static_cast<int>(y)); }
    // The margin of 0.05 per channel leaves room for rounding and blending.
    static bool IsWhite(Color c) { return c.r > 0.95f && c.g > 0.95f && c.b > 0.95f; }
};

TEST_F(FillRenderTest, QuarterRadialFillDrawsTheTopRightQuadrant) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* gauge = MakeImage("Gauge", canvas->gameObject(), {400, 400});
    gauge->type = Image::Type::Filled;
    gauge->fillMethod = Image::FillMethod::Radial360;
    gauge->fillOrigin = static_cast<int>(Image::Origin360::Top);
    gauge->fillAmount = 0.25f;
    Step();
    Texture frame;
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    // The gauge spans 170..370 x 380..580 on screen, centred at (270, 480).
    EXPECT_TRUE(IsWhite(At(frame, 320, 530)));
    // Only 5 pixels in from the corner at (370, 580): the fill must reach into the corners of the
    // square and not stop at a circle.
    EXPECT_TRUE(IsWhite(At(frame, 365, 575)));
    EXPECT_FALSE(IsWhite(At(frame, 220, 530)));
    EXPECT_FALSE(IsWhite(At(frame, 320, 430)));
    EXPECT_FALSE(IsWhite(At(frame, 220, 430)));
    EXPECT_FALSE(IsWhite(At(frame, 380, 530)));  // outside the rectangle

    // Three quarters clockwise from the top leave only the top-left quadrant empty, so the two
    // lower probes turn white and (220, 530) stays unfilled.
    gauge->fillAmount = 0.75f;
    Step();
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    EXPECT_TRUE(IsWhite(At(frame, 320, 430)));
    EXPECT_TRUE(IsWhite(At(frame, 220, 430)));
    EXPECT_FALSE(IsWhite(At(frame, 220, 530)));
}

TEST_F(FillRenderTest, HorizontalFillAndClipping) {
    Canvas* canvas = MakeCanvas("Canvas");
    // 200 pixels wide on the screen, from 170 to 370; a fill of 0.3 is 60 pixels, counted from the
    // left edge first and from the right edge afterwards.
    Image* bar = MakeImage("Bar", canvas->gameObject(), {400, 100});
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillAmount = 0.3f;  // 170..230 on screen
    Step();
    Texture frame;
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    EXPECT_TRUE(IsWhite(At(frame, 200, 480)));
    EXPECT_FALSE(IsWhite(At(frame, 240, 480)));
    bar->fillOrigin = static_cast<int>(Image::OriginHorizontal::Right);  // 310..370
    Step();
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    EXPECT_FALSE(IsWhite(At(frame, 200, 480)));
    EXPECT_TRUE(IsWhite(At(frame, 340, 480)));
}

TEST_F(FillRenderTest, MasksClipTheirChildren) {
    Canvas* canvas = MakeCanvas("Canvas");
    // Covers 220..320 x 430..530 on the screen. The child is 300 pixels wide, 120..420, so the
    // probes at x 180 and 360 hit the child's rectangle but not the view's.
    RectTransform* view = MakeRect("View", canvas->gameObject(), {200, 200});
    view->gameObject()->AddComponent<RectMask2D>();
    MakeImage("Wide", view->gameObject(), {600, 100});  // sticks out left and right
    // A round mask: a disc sprite; its child shows only inside the disc.
    auto disc = Texture::Create(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if ((x - 31.5f) * (x - 31.5f) + (y - 31.5f) * (y - 31.5f) < 32 * 32) disc->SetPixel(x, y, Color::White());
    Image* round = MakeImage("Round", canvas->gameObject(), {300, 300}, {0, 500});
    round->sprite = Sprite::FromTexture(disc);
    // The mask's own graphic is switched off, so the white expected at the disc centre has to come
    // from the Portrait child.
    round->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    MakeImage("Portrait", round->gameObject(), {300, 300});
    Step();
    Texture frame;
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    EXPECT_TRUE(IsWhite(At(frame, 270, 480)));
    EXPECT_TRUE(IsWhite(At(frame, 225, 480)));   // inside the 100-pixel view
    EXPECT_FALSE(IsWhite(At(frame, 180, 480)));  // clipped
    EXPECT_FALSE(IsWhite(At(frame, 360, 480)));
    EXPECT_TRUE(IsWhite(At(frame, 270, 730)));   // disc centre (150 x 150 at 270, 730)
    // The masked square starts at (195, 655), so this probe is 2 pixels inside it on both axes; a
    // mask that clipped to the rectangle alone would leave it white.
    EXPECT_FALSE(IsWhite(At(frame, 197, 657)));  // the square's corner, outside the disc
}

TEST_F(FillRenderTest, PreserveAspectFitsTheSpriteInsideItsRectangle) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto wide = Texture::Create(40, 20, Color::White());
    Image* img = MakeImage("Logo", canvas->gameObject(), {400, 400});
    img->sprite = Sprite::FromTexture(wide);
    img->preserveAspect = true;
    Step();
    Texture frame;
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    // 200 x 200 on screen, the 2:1 picture fills 200 x 100 in its middle.
    EXPECT_TRUE(IsWhite(At(frame, 270, 525)));
    // Inside the 380..580 rectangle but above the fitted picture, which spans y 430..530. The next
    // probe, near the left edge, shows that the full width is still used.
    EXPECT_FALSE(IsWhite(At(frame, 270, 540)));
    EXPECT_TRUE(IsWhite(At(frame, 175, 480)));
}

TEST_F(FillRenderTest, RawImageShowsTheChosenPartOfATexture) {
    Canvas* canvas = MakeCanvas("Canvas");
    // Top half green, bottom half red.
    auto tex = Texture::Create(8, 8, Color::Red());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, Color::Green());
    // Point sampling keeps the green and red halves from blending where the chosen part begins.
    tex->filterMode = FilterMode::Point;
    auto* raw = MakeRect("View", canvas->gameObject(), {200, 200})->gameObject()->AddComponent<RawImage>(tex);
    raw->uvRect = {0, 0.5f, 1, 0.5f};  // the top half only
    Step();
    Texture frame;
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    // The view spans y 430..530. The lowest probe, at 435, would be red if the whole texture were
    // drawn instead of its top half.
    for (float y : {435.0f, 480.0f, 525.0f}) {
        const Color c = At(frame, 270, y);
        EXPECT_GT(c.g, 0.9f) << y;
        EXPECT_LT(c.r, 0.1f) << y;
    }
}

// An image wholly off the screen, or outside the clip of a RectMask2D above it, adds no item to
// the frame (it would draw no pixel); one that reaches in by a few pixels is drawn.
TEST_F(FillRenderTest, ImagesThatWouldDrawNoPixelAddNoItem) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* view = MakeRect("View", canvas->gameObject(), {200, 200}, {0, -600});
    view->gameObject()->AddComponent<RectMask2D>();
    struct Case {
        const char* what;
        GameObject* parent;
        Vec2 pos;  // reference pixels from the parent's centre; the image is 100 x 100
        bool drawn;
    };
    // The canvas reaches 540 to each side and 960 up and down from its centre, and an image
    // reaches 50 from its own. At x 600 the left edge is at 550, outside; at 560 it is at 510, so
    // 30 reference pixels show. The view's clip reaches 100: a child at y 160 starts at 110,
    // outside, while one at x 120 starts at 70.
    const Case cases[] = {
        {"inside", canvas->gameObject(), {0, 0}, true},
        {"off the right", canvas->gameObject(), {600, 0}, false},
        {"reaching in from the right", canvas->gameObject(), {560, 0}, true},
        {"off the left", canvas->gameObject(), {-600, 0}, false},
        {"off the top", canvas->gameObject(), {0, 1020}, false},
        {"reaching in from the top", canvas->gameObject(), {0, 980}, true},
        {"off the bottom", canvas->gameObject(), {0, -1020}, false},
        {"inside the clip", view->gameObject(), {0, 0}, true},
        {"outside the clip", view->gameObject(), {0, 160}, false},
        {"across the clip's edge", view->gameObject(), {120, 0}, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        // The blue channel, (i + 1) / 32, gives each case its own colour, by which its draw item
        // is found again. The second loop must build the colour with the same expression, because
        // the comparison is exact.
        const Color color(0.1f, 0.2f, static_cast<float>(i + 1) / 32.0f, 1);
        MakeImage(k.what, k.parent, {100, 100}, k.pos, color);
    }
    Step();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Color color(0.1f, 0.2f, static_cast<float>(i + 1) / 32.0f, 1);
        int items = 0;
        for (const DrawItem& item : driver->render().drawList().items())
            if (item.color == color) ++items;
        EXPECT_EQ(items, cases[i].drawn ? 1 : 0) << cases[i].what;
    }
}

TEST_F(FillRenderTest, CanvasOfACameraDrawsIntoItsRenderTexture) {
    auto target = Texture::Create(200, 100);
    GameObject* camObject = GameObject::Create("VersusCamera");
    auto* cam = camObject->AddComponent<Camera>();
    cam->targetTexture = target;
    cam->backgroundColor = Color::Black();
    Canvas* gaugeCanvas = MakeCanvas("GaugeCanvas");
    gaugeCanvas->targetCamera = cam;
    // The texture is 200 x 100, so both axes give the same scale, 0.5. Half then covers reference
    // x 200..400, which is texture x 100..200: pixel 150 is inside it and pixel 50 is not.
    gaugeCanvas->referenceResolution = {400, 200};
    // Right half of the texture: 200 x 200 reference pixels at x 100 from the centre.
    Image* half = MakeImage("Half", gaugeCanvas->gameObject(), {200, 200}, {100, 0});
    Step();
    EXPECT_FLOAT_EQ(gaugeCanvas->scaleFactor(), 0.5f);
    Texture frame;
    ASSERT_TRUE(HeadlessScreenshot::Render(frame));
    EXPECT_TRUE(IsWhite(target->GetPixel(150, 50)));
    EXPECT_FALSE(IsWhite(target->GetPixel(50, 50)));
    EXPECT_FALSE(IsWhite(At(frame, 320, 480)));  // nothing on the screen itself
    // An object drawn into a render texture has no place on the screen, so no point is to be
    // returned for it.
    EXPECT_FALSE(engine().ScreenPointOf(*half->gameObject()));
}

}  // namespace
}  // namespace ob::test

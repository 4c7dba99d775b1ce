#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RenderFixture.h"
#include "platform/core/CpuFeatures.h"
#include "platform/render/Font.h"
#include "platform/render/SoftwareRenderer.h"

namespace ob::test {
namespace {

const Color kGrey = Color::FromBytes(40, 40, 40);

// 200 x 100 screen, 100 pixels per unit, the world origin at pixel (100, 50).
TEST(SoftwareRenderer, ScreenshotOfASmallSceneShowsSpritesInSortingOrder) {
    RenderWorld w(200, 100);
    w.AddCamera(0.5f, {0, 0}, kGrey);
    w.AddSprite("Red", RenderWorld::SolidSprite(40, 40, Color::Red()), {0, 0, 0}, 0);
    w.AddSprite("Blue", RenderWorld::SolidSprite(40, 40, Color::Blue()), {0.2f, 0, 0}, 1);
    // Lower order: hidden under red where they overlap even though it was made last.
    w.AddSprite("Green", RenderWorld::SolidSprite(40, 40, Color::Green()), {-0.1f, 0, 0}, -1);
    // Same order as red but farther from the camera: drawn first.
    w.AddSprite("Far", RenderWorld::SolidSprite(10, 10, Color::White()), {0, 0, 5}, 0);
    w.Frame();

    struct Probe {
        int x, y;
        Color c;
    };
    const Probe probes[] = {
        {90, 50, Color::Red()},   {110, 50, Color::Blue()},
        {135, 50, Color::Blue()}, {75, 50, Color::Green()},
        {71, 50, Color::Green()}, {68, 50, kGrey},
        {100, 50, Color::Blue()}, {95, 45, Color::Red()},
        {150, 50, kGrey},         {5, 5, kGrey},
        {90, 71, kGrey},          {90, 69, Color::Red()},
    };
    for (const Probe& p : probes) EXPECT_TRUE(Near(w.At(p.x, p.y), p.c)) << p.x << "," << p.y;

    // The same frame through a PNG file reads back pixel for pixel.
    const auto file = MakeTempDir("ob-render") / "shots" / "scene.png";
    std::string error;
    ASSERT_TRUE(HeadlessScreenshot::Save(file, &error)) << error;
    auto loaded = Texture::LoadPng(file, &error);
    ASSERT_TRUE(loaded) << error;
    ASSERT_EQ(loaded->width(), 200);
    ASSERT_EQ(loaded->height(), 100);
    EXPECT_EQ(0, std::memcmp(loaded->pixels(), w.picture.pixels(), w.picture.stride() * 100));
    std::filesystem::remove_all(file.parent_path().parent_path());
}

TEST(SoftwareRenderer, TintAlphaAndHiddenObjects) {
    RenderWorld w(200, 100);
    w.AddCamera(0.5f, {0, 0}, Color::Black());
    auto* half = w.AddSprite("Half", RenderWorld::SolidSprite(20, 20, Color::White()), {-0.5f, 0, 0});
    half->color = {1, 0, 0, 0.5f};
    auto* tinted = w.AddSprite("Tinted", RenderWorld::SolidSprite(20, 20, Color::White()), {-0.8f, 0, 0});
    tinted->color = {0.2f, 0.6f, 1, 1};
    auto* off = w.AddSprite("Off", RenderWorld::SolidSprite(20, 20, Color::White()), {0.5f, 0, 0});
    off->SetEnabled(false);
    auto* inactive = w.AddSprite("Inactive", RenderWorld::SolidSprite(20, 20, Color::White()), {0, 0, 0});
    inactive->gameObject()->SetActive(false);
    auto* culled = w.AddSprite("Culled", RenderWorld::SolidSprite(20, 20, Color::White()), {0.8f, 0, 0});
    culled->gameObject()->layer = 5;
    Camera::main()->cullingMask = ~(1u << 5);
    w.Frame();
    EXPECT_TRUE(Near(w.At(50, 50), {0.5f, 0, 0, 1}));
    EXPECT_TRUE(Near(w.At(20, 50), {0.2f, 0.6f, 1, 1}));
    EXPECT_TRUE(Near(w.At(150, 50), Color::Black()));
    EXPECT_TRUE(Near(w.At(100, 50), Color::Black()));
    EXPECT_TRUE(Near(w.At(180, 50), Color::Black()));
}

TEST(SoftwareRenderer, SubRectanglesFlipsAndPointSampling) {
    RenderWorld w(200, 100);
    w.AddCamera(0.5f, {0, 0}, Color::Black());
    // A 4 x 1 sheet: red, green | blue, white. The sprite shows the right pair only.
    auto sheet = Texture::Create(4, 1);
    sheet->SetPixel(0, 0, Color::Red());
    sheet->SetPixel(1, 0, Color::Green());
    sheet->SetPixel(2, 0, Color::Blue());
    sheet->SetPixel(3, 0, Color::White());
    sheet->filterMode = FilterMode::Point;
    auto sprite = Sprite::Create(sheet, {2, 0, 2, 1}, {0.5f, 0.5f}, 100);
    auto* plain = w.AddSprite("Plain", sprite, {-0.5f, 0, 0});
    plain->transform().localScale = {20, 20, 1};  // 40 x 20 pixels
    auto* flipped = w.AddSprite("Flipped", sprite, {0.5f, 0, 0});
    flipped->transform().localScale = {20, 20, 1};
    flipped->flipX = true;
    w.Frame();
    EXPECT_TRUE(Near(w.At(35, 50), Color::Blue()));
    EXPECT_TRUE(Near(w.At(65, 50), Color::White()));
    EXPECT_TRUE(Near(w.At(135, 50), Color::White()));
    EXPECT_TRUE(Near(w.At(165, 50), Color::Blue()));
    // Nothing of the sheet's left half (red, green) anywhere on the row.
    for (int x = 0; x < 200; ++x) {
        const Color c = w.At(x, 50);
        EXPECT_FALSE(c.r > 0.5f && c.g < 0.5f && c.b < 0.5f) << x;
        EXPECT_FALSE(c.g > 0.5f && c.r < 0.5f && c.b < 0.5f) << x;
    }
}

TEST(SoftwareRenderer, PivotAndParentTransformPlaceTheSprite) {
    RenderWorld w(200, 100);
    w.AddCamera(0.5f, {0, 0}, Color::Black());
    // Parent turned a quarter left and doubled; the child's sprite hangs from its bottom-left pivot.
    GameObject* parent = GameObject::Create("Parent");
    parent->transform().localPosition = {0.2f, -0.1f, 0};
    parent->transform().localEulerAngles = {0, 0, 90};
    parent->transform().localScale = {2, 2, 1};
    auto sprite = Sprite::Create(Texture::Create(20, 10, Color::Red()), {0, 0, 20, 10}, {0, 0});
    w.AddSprite("Child", sprite, {0, 0, 0}, 0, parent);
    w.Frame();
    // 40 x 20 px after scaling, turned: it runs 40 px up from (120, 40) and 20 px to the left.
    EXPECT_TRUE(Near(w.At(110, 45), Color::Red()));
    EXPECT_TRUE(Near(w.At(101, 78), Color::Red()));
    EXPECT_TRUE(Near(w.At(121, 60), Color::Black()));
    EXPECT_TRUE(Near(w.At(98, 60), Color::Black()));
    EXPECT_TRUE(Near(w.At(110, 81), Color::Black()));
    EXPECT_TRUE(Near(w.At(110, 38), Color::Black()));
}

TEST(SoftwareRenderer, BilinearEdgesStayInsideTheSourceRectangle) {
    DrawList list;
    list.Begin(40, 10, Color::Black());
    auto sheet = Texture::Create(2, 1);
    sheet->SetPixel(0, 0, Color::Red());
    sheet->SetPixel(1, 0, Color::Green());
    // Only the green texel, stretched: bilinear must not pull red in at the left edge.
    list.AddQuad(sheet, {1, 0, 1, 1}, Affine2{40, 0, 0, 10, 0, 0}, Color::White(), {});
    Texture out;
    SoftwareRenderer().Render(list, out);
    EXPECT_TRUE(Near(out.GetPixel(0, 5), Color::Green()));
    EXPECT_TRUE(Near(out.GetPixel(39, 5), Color::Green()));
}

TEST(SoftwareRenderer, ClipRectangleAndRotatedQuad) {
    DrawList list;
    list.Begin(100, 100, Color::Black());
    DrawItem& item = list.AddRect({0, 0, 100, 100}, Color::White(), {});
    item.hasClip = true;
    item.clipRect = {10, 20, 30, 40};
    // A square of side 20 turned 45 degrees about (70, 70).
    list.AddQuad(nullptr, {}, Affine2::TRS({70, 70}, 45, {20, 20}) * Affine2{1, 0, 0, 1, -0.5f, -0.5f}, Color::Red(),
                 {});
    Texture out;
    SoftwareRenderer().Render(list, out);
    auto at = [&](int x, int y) { return out.GetPixel(x, 99 - y); };
    EXPECT_TRUE(Near(at(10, 20), Color::White()));
    EXPECT_TRUE(Near(at(39, 59), Color::White()));
    EXPECT_TRUE(Near(at(9, 30), Color::Black()));
    EXPECT_TRUE(Near(at(40, 30), Color::Black()));
    EXPECT_TRUE(Near(at(20, 60), Color::Black()));
    EXPECT_TRUE(Near(at(70, 70), Color::Red()));
    EXPECT_TRUE(Near(at(70, 83), Color::Red()));    // along the turned diagonal (reach 14.1)
    EXPECT_TRUE(Near(at(79, 79), Color::Black()));  // the unturned square's corner
}

TEST(SoftwareRenderer, MeshTrianglesShareEdgesWithoutDoubleBlending) {
    DrawList list;
    list.Begin(20, 20, Color::Black());
    const Color half{1, 1, 1, 0.5f};
    const DrawVertex v[6] = {
        {{0, 0}, {}, half}, {{20, 0}, {}, half},  {{20, 20}, {}, half},
        {{0, 0}, {}, half}, {{20, 20}, {}, half}, {{0, 20}, {}, half},
    };
    list.AddMesh(nullptr, v, 6, {});
    Texture out;
    SoftwareRenderer().Render(list, out);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(Near(out.GetPixel(i, 19 - i), {0.5f, 0.5f, 0.5f, 1})) << i;

    // Per-vertex colour runs across the triangle.
    list.Begin(20, 20, Color::Black());
    const DrawVertex g[3] = {{{0, 0}, {}, Color::Red()}, {{20, 0}, {}, Color::Blue()}, {{0, 20}, {}, Color::Red()}};
    list.AddMesh(nullptr, g, 3, {});
    SoftwareRenderer().Render(list, out);
    const Color left = out.GetPixel(0, 19), right = out.GetPixel(18, 19);
    EXPECT_GT(left.r, 0.9f);
    EXPECT_GT(right.b, 0.85f);
    EXPECT_TRUE(Near(out.GetPixel(19, 0), Color::Black()));
}

TEST(SoftwareRenderer, RenderTextureCameraDrawsIntoItsTextureWithStraightAlpha) {
    RenderWorld w(100, 100);
    w.AddCamera(0.5f, {0, 0}, Color::Black());
    GameObject* viewCam = GameObject::Create("ViewCamera");
    viewCam->transform().localPosition = {50, 0, -10};
    Camera* cam = viewCam->AddComponent<Camera>();
    cam->orthographicSize = 0.1f;  // 20 px high
    cam->depth = -5;
    cam->backgroundColor = Color::Clear();
    cam->targetTexture = Texture::Create(20, 20);
    auto* red = w.AddSprite("Red", RenderWorld::SolidSprite(10, 20, Color::Red()), {49.95f, 0, 0});
    red->color = {1, 1, 1, 0.5f};
    // The main camera shows the render texture as a sprite.
    w.AddSprite("Screen", Sprite::FromTexture(cam->targetTexture), {0, 0, 0});
    w.Frame();
    const Texture& rt = *cam->targetTexture;
    EXPECT_TRUE(Near(rt.GetPixel(2, 10), {1, 0, 0, 0.5f}));
    EXPECT_TRUE(Near(rt.GetPixel(15, 10), Color::Clear()));
    // On screen: the texture at the centre, 20 x 20, half-red over black on its left half.
    EXPECT_TRUE(Near(w.At(45, 50), {0.5f, 0, 0, 1}));
    EXPECT_TRUE(Near(w.At(55, 50), Color::Black()));
}

TEST(SoftwareRenderer, TextLeavesInkWithinItsLine) {
    auto font = Font::GetDefault(32);
    if (!font) GTEST_SKIP() << "no Nanum Gothic font on this machine";
    DrawList list;
    list.Begin(200, 60, Color::Black());
    const float advance = list.AddText(*font, "가A", Affine2{1, 0, 0, 1, 10, 20}, Color::White(), {});
    EXPECT_GT(advance, 30.0f);
    Texture out;
    SoftwareRenderer().Render(list, out);
    int ink = 0, minX = 999, maxX = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (out.GetPixel(x, y).r > 0.5f) {
                ++ink;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    EXPECT_GT(ink, 100);
    EXPECT_GE(minX, 9);
    EXPECT_LE(maxX, 10 + static_cast<int>(advance) + 2);
    // Nothing drawn below the descent or above the ascent.
    for (int x = 0; x < 200; ++x) {
        EXPECT_LT(out.GetPixel(x, 59 - (20 - static_cast<int>(font->descent()) - 2)).r, 0.5f);
        EXPECT_LT(out.GetPixel(x, 59 - (20 + static_cast<int>(font->ascent()) + 2)).r, 0.5f);
    }
}

TEST(SoftwareRenderer, BandsOnSeveralThreadsDrawTheSamePicture) {
    DrawList list;
    list.Begin(300, 400, Color::Black());
    auto tex = Texture::Create(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) tex->SetPixel(x, y, {x / 15.0f, y / 15.0f, 0.5f, (x + y) / 30.0f});
    for (int i = 0; i < 40; ++i) {
        DrawKey key;
        key.order = i % 3;
        list.AddQuad(tex, {0, 0, 16, 16}, Affine2::TRS({15.0f + i * 7, 20.0f + i * 9}, i * 17.0f, {60, 45}),
                     Color(1, 1, 1, 0.8f), key);
    }
    DrawMask m;
    m.transform = Affine2{150, 0, 0, 400, 0, 0};
    const uint32_t mask = list.AddMask(m);
    DrawItem& masked = list.AddRect({0, 100, 300, 50}, Color(0, 1, 0, 0.5f), {});
    list.SetMasks(masked, MaskInteraction::VisibleInsideMask, &mask, 1);
    const DrawVertex tri[3] = {
        {{10, 300}, {}, Color::Red()}, {{290, 310}, {}, Color::Blue()}, {{150, 395}, {}, Color::White()}};
    list.AddMesh(nullptr, tri, 3, {});

    Texture one, four;
    SoftwareRenderer single;
    single.Render(list, one);
    SoftwareRenderer banded;
    banded.threads = 4;
    banded.Render(list, four);
    banded.Render(list, four);  // the pool is reused
    ASSERT_EQ(one.width(), four.width());
    EXPECT_EQ(0, std::memcmp(one.pixels(), four.pixels(), one.stride() * one.height()));
    int drawn = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 300; ++x) drawn += one.PixelAt(x, y)[0] + one.PixelAt(x, y)[1] + one.PixelAt(x, y)[2] > 0;
    EXPECT_GT(drawn, 20000);  // a busy picture, not an empty one
}

// A picture drawn at exactly half its size, halfway between texels in both directions (which
// reads the half-size copy): every pixel is the mean of its 2 x 2 texels, at each pairing of
// odd and even texels; and the copy follows a change of the texture.
TEST(SoftwareRenderer, PictureAtHalfSizeIsTheMeanOfEachTwoByTwoTexels) {
    auto tex = Texture::Create(66, 66);
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    };
    auto fill = [&] {
        for (int y = 0; y < 66; ++y)
            for (int x = 0; x < 66; ++x) {
                uint8_t* p = tex->PixelAt(x, y);
                p[0] = next(), p[1] = next(), p[2] = next(), p[3] = 255;
            }
        tex->MarkDirty();
    };
    fill();
    SoftwareRenderer renderer;
    for (int round = 0; round < 2; ++round)
        for (int phase = 0; phase < 4; ++phase) {
            const int ux = phase & 1, uy = phase >> 1;
            DrawList list;
            list.Begin(40, 40, Color::Black());
            list.AddQuad(tex, {static_cast<float>(ux), static_cast<float>(uy), 64, 64}, Affine2{32, 0, 0, 32, 3, 5},
                         Color::White(), {});
            Texture out;
            renderer.Render(list, out);
            int wrong = 0;
            for (int y = 5; y < 37; ++y)
                for (int x = 3; x < 35; ++x) {
                    // Texel row of the top pair: from the source's top edge, two per pixel row.
                    const int i0 = ux + 2 * (x - 3), j0 = uy + 2 * (36 - y);
                    for (int c = 0; c < 3; ++c) {
                        const int sum = tex->PixelAt(i0, j0)[c] + tex->PixelAt(i0 + 1, j0)[c] +
                                        tex->PixelAt(i0, j0 + 1)[c] + tex->PixelAt(i0 + 1, j0 + 1)[c];
                        wrong += out.PixelAt(x, 39 - y)[c] != sum / 4;
                    }
                }
            EXPECT_EQ(wrong, 0) << "phase " << phase << " round " << round;
            if (phase == 3) fill();
        }
}

// An unturned quad's rows (columns found once, samples blended a run at a time) come out as the
// sample-by-sample draw: the same item outside a mask that covers nothing takes that path. Odd
// widths and row ends, clear blocks beside inked ones, a sheet cell whose last column has no
// right neighbour, the half-size copy, point sampling, tints, and what lies under: opaque,
// translucent, clear. Each case is drawn at a few sub-pixel and pixel shifts (runs then start
// at other columns, and end short of four or eight), scales up to six texels a column and past
// it, with the wide (AVX2) rows and without.
// Masks the list's last item with a mask far off screen (every pixel still shows): the renderer
// then draws it pixel by pixel, the path the row forms must match.
static void DrawPixelByPixel(DrawList& list) {
    DrawMask nowhere;
    nowhere.transform = Affine2{4, 0, 0, 4, -900, -900};
    const uint32_t mask = list.AddMask(nowhere);
    list.SetMasks(list.items().back(), MaskInteraction::VisibleOutsideMask, &mask, 1);
}

TEST(SoftwareRenderer, UnturnedQuadRowsMatchTheSampleBySampleDraw) {
    auto tex = Texture::Create(75, 37);
    uint32_t seed = 11;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    };
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 75; ++x) {
            uint8_t* p = tex->PixelAt(x, y);
            p[0] = next(), p[1] = next(), p[2] = next();
            // Clear blocks at the left and in the middle, opaque and translucent ink between.
            const bool ink = (x >= 17 && x < 30) || x >= 41 || (y > 20 && x > 5);
            const uint8_t a = next();
            p[3] = !ink ? 0 : (x % 7 == 0 ? 255 : a);
        }
    tex->MarkDirty();
    struct Case {
        const char* name;
        Rect uv;
        Affine2 m;
        Color tint;
        bool point;
    };
    const Case cases[] = {
        {"0.494 scale", {0, 0, 75, 37}, Affine2{37.05f, 0, 0, 18.28f, 3.3f, 2.7f}, Color::White(), false},
        {"half copy, even phase", {0, 0, 64, 32}, Affine2{32, 0, 0, 16, 4, 3}, Color::White(), false},
        {"half copy, odd phase", {1, 1, 64, 32}, Affine2{32, 0, 0, 16, 5, 2}, Color(1, 0.6f, 0.3f, 0.8f), false},
        {"half copy cut by the screen", {11, 5, 64, 32}, Affine2{32, 0, 0, 16, 30, 9}, Color::White(), false},
        {"0.73 tinted", {0, 0, 75, 37}, Affine2{54.75f, 0, 0, 27.1f, -6.4f, 1.2f}, Color(0.5f, 1, 0.8f, 0.7f), false},
        {"row end cut by the screen", {0, 0, 75, 37}, Affine2{49.4f, 0, 0, 24.1f, 22.6f, 0.4f}, Color::White(), false},
        {"sheet cell", {17, 3, 24, 30}, Affine2{13.3f, 0, 0, 16.1f, 9.2f, 6.6f}, Color(1, 1, 1, 0.9f), false},
        {"magnified", {40, 10, 9, 7}, Affine2{41, 0, 0, 33, 2.5f, 1.5f}, Color::White(), false},
        {"point", {0, 0, 75, 37}, Affine2{31.7f, 0, 0, 16.6f, 6.2f, 4.9f}, Color(0.9f, 0.9f, 1, 1), true},
        {"0.31 scale", {0, 0, 75, 37}, Affine2{23.3f, 0, 0, 11.5f, 1.6f, 8.2f}, Color::White(), false},
        {"six texels a column", {0, 0, 75, 37}, Affine2{12.6f, 0, 0, 30.2f, 0.7f, 0.9f}, Color::White(), false},
        {"past six texels a column", {0, 0, 75, 37}, Affine2{12.2f, 0, 0, 30.2f, 0.7f, 0.9f}, Color::White(), false},
        {"one texel a pixel, shifted", {2, 0, 49, 37}, Affine2{49, 0, 0, 37, 0.4f, -2.3f}, Color(1, 0.8f, 1, 1), false},
        {"cell at the right edge", {44, 2, 31, 33}, Affine2{15.3f, 0, 0, 16.4f, 30.1f, 5.4f}, Color::White(), false},
    };
    const Color unders[] = {Color::FromBytes(30, 90, 160), Color(0.2f, 0.7f, 0.4f, 0.5f), Color::Clear()};
    const float shifts[] = {0, 1.37f, 2, 3.61f};
    SoftwareRenderer renderer;
    int inked = 0;
    for (const bool baseline : {false, true})
        for (const Case& c : cases)
            for (const float shift : shifts)
                for (const Color& under : unders) {
                    cpu::UseBaselineOnly(baseline);  // the wide rows, then the baseline ones
                    Affine2 m = c.m;
                    m.tx += shift;
                    Texture picture[2];
                    for (int way = 0; way < 2; ++way) {
                        DrawList list;
                        list.Begin(51, 33, Color::Clear());
                        list.AddRect({0, 0, 51, 33}, under, {});
                        DrawKey key;
                        key.order = 1;
                        DrawItem& item = list.AddQuad(tex, c.uv, m, c.tint, key);
                        item.forcePointSampling = c.point;
                        if (way == 1) DrawPixelByPixel(list);
                        renderer.Render(list, picture[way]);
                    }
                    int wrong = 0;
                    for (int y = 0; y < 33; ++y)
                        for (int x = 0; x < 51; ++x) {
                            wrong += std::memcmp(picture[0].PixelAt(x, y), picture[1].PixelAt(x, y), 4) != 0;
                            inked += std::memcmp(picture[0].PixelAt(x, y), picture[0].PixelAt(0, 32), 4) != 0;
                        }
                    EXPECT_EQ(wrong, 0) << c.name << " shifted " << shift << " over " << under.a
                                        << (baseline ? ", baseline only" : "");
                }
    cpu::UseBaselineOnly(false);
    EXPECT_GT(inked, 51 * 33 * 5);  // the quads drew, not only the ground
}

// Rows of samples tinted and blended into the frame, with the processor's wide path, with the
// baseline one, and one pixel at a time (a mask that hides nothing takes that way): the same
// bytes. Run lengths around the four- and eight-pixel steps, from columns 0 to 3; each row of
// samples mixes clear, opaque and translucent ones in another way (clear halves of an
// eight-pixel step, clear steps inside ink); the ground under is opaque, translucent, clear or
// a mix, and the tint white, coloured, translucent or both.
TEST(SoftwareRenderer, RowsBlendTheSameOnEveryPath) {
    constexpr int kW = 48, kRows = 8;
    uint32_t seed = 5;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<uint8_t>(seed >> 24);
    };
    auto pixel = [&](Texture& t, int x, int y, int alpha) {
        uint8_t* p = t.PixelAt(x, y);
        p[0] = next(), p[1] = next(), p[2] = next();
        p[3] = static_cast<uint8_t>(alpha);
    };
    auto translucent = [&] { return 1 + next() % 254; };
    auto samples = Texture::Create(kW, kRows);
    for (int x = 0; x < kW; ++x) {
        const int mixed[3] = {0, 255, translucent()};
        const int kind8[4] = {0, 255, translucent(), mixed[next() % 3]};
        const int rows[kRows] = {
            255,                               // opaque
            translucent(),                     // translucent
            mixed[next() % 3],                 // any of the three
            (x / 4) % 2 ? 255 : 0,             // clear and opaque halves of a step
            kind8[(x / 8) % 4],                // whole steps clear, opaque, translucent, mixed
            x == kW - 1 ? 255 : 0,             // clear but the last
            x % 5 == 2 ? translucent() : 255,  // opaque, a translucent one here and there
            x % 3 == 0 ? 0 : translucent(),    // translucent, clear ones between
        };
        for (int y = 0; y < kRows; ++y) pixel(*samples, x, y, rows[y]);
    }
    samples->MarkDirty();
    auto ground = [&](int kind) {
        auto t = Texture::Create(kW, kRows);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kW; ++x) {
                const int pick = kind < 3 ? kind : ((x * 7 + y) % 11 == 0 ? 1 + (x + y) % 2 : 0);
                pixel(*t, x, y, pick == 0 ? 255 : pick == 1 ? translucent() : 0);
            }
        t->MarkDirty();
        return t;
    };
    const char* groundNames[] = {"opaque", "translucent", "clear", "mixed"};
    const Color tints[] = {Color::White(), Color(1, 0.6f, 0.3f, 1), Color(0.8f, 1, 0.5f, 0.7f), Color(1, 1, 1, 0.5f)};
    const bool wideHere = cpu::HasAvx2();
    if (!wideHere) std::printf("no wide path on this processor: the baseline is compared with itself\n");
    SoftwareRenderer renderer;
    for (int g = 0; g < 4; ++g) {
        const TexturePtr under = ground(g);
        for (const int n : {1, 3, 4, 5, 7, 8, 9, 11, 12, 15, 16, 17, 24, 31, 32, 33, 40})
            for (const Color& tint : tints) {
                const int x0 = (n * 7) % 4;
                Texture picture[3];
                for (int way = 0; way < 3; ++way) {
                    cpu::UseBaselineOnly(way == 1);
                    DrawList list;
                    list.Begin(kW, kRows, Color::Clear());
                    DrawKey key;
                    list.AddQuad(under, {0, 0, kW, kRows}, Affine2{kW, 0, 0, kRows, 0, 0}, Color::White(), key);
                    key.order = 1;
                    list.AddQuad(samples, {0, 0, static_cast<float>(n), kRows},
                                 Affine2{static_cast<float>(n), 0, 0, kRows, static_cast<float>(x0), 0}, tint, key);
                    if (way == 2) DrawPixelByPixel(list);
                    renderer.Render(list, picture[way]);
                }
                cpu::UseBaselineOnly(false);
                for (int way = 1; way < 3; ++way) {
                    int wrong = 0, firstX = -1, firstY = -1;
                    for (int y = 0; y < kRows; ++y)
                        for (int x = 0; x < kW; ++x)
                            if (std::memcmp(picture[0].PixelAt(x, y), picture[way].PixelAt(x, y), 4) != 0 &&
                                wrong++ == 0) {
                                firstX = x;
                                firstY = y;
                            }
                    EXPECT_EQ(wrong, 0) << (way == 1 ? "baseline" : "pixel by pixel") << ", " << n << " from " << x0
                                        << " over " << groundNames[g] << ", tint " << tint.r << " " << tint.g << " "
                                        << tint.b << " " << tint.a << ": first at " << firstX << "," << firstY;
                }
            }
    }
}

// Whatever lies under an opaque quad over the whole screen is not drawn (nor the clear); a quad
// that lets anything through (a translucent tint or texel, a gap at the edge) keeps it.
TEST(SoftwareRenderer, OnlyAnOpaqueWholeScreenQuadHidesWhatIsUnderIt) {
    auto opaque = Texture::Create(8, 8, Color::Blue());
    auto holed = Texture::Create(8, 8, Color::Blue());
    holed->SetPixel(4, 4, Color(0, 0, 1, 0.5f));
    struct Case {
        const char* name;
        TexturePtr tex;
        Affine2 m;
        float alpha;
        bool redShows;
    };
    const Case cases[] = {
        {"opaque", opaque, Affine2{40, 0, 0, 40, -2, -2}, 1, false},
        {"plain colour", nullptr, Affine2{40, 0, 0, 40, -2, -2}, 1, false},
        {"translucent tint", opaque, Affine2{40, 0, 0, 40, -2, -2}, 0.9f, true},
        {"translucent texel", holed, Affine2{40, 0, 0, 40, -2, -2}, 1, true},
        {"edge gap", opaque, Affine2{40, 0, 0, 40, 1, -2}, 1, true},
    };
    for (const Case& c : cases) {
        DrawList list;
        list.Begin(32, 32, Color::Green());
        list.AddRect({0, 0, 32, 32}, Color::Red(), {});
        DrawKey top;
        top.order = 1;
        list.AddQuad(c.tex, {0, 0, 8, 8}, c.m, Color(0, 0, 1, c.alpha), top);
        Texture out;
        SoftwareRenderer renderer;
        renderer.Render(list, out);
        bool red = false, green = false;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const uint8_t* p = out.PixelAt(x, y);
                red |= p[0] > 0;
                green |= p[1] > 0;
                EXPECT_EQ(p[3], 255) << c.name;
            }
        EXPECT_EQ(red, c.redShows) << c.name;
        EXPECT_FALSE(green) << c.name;  // the clear is always covered
    }
}

// A still quad over a backdrop, its tint changing every frame, drawn again column by column and
// in wider tiles: from the second frame its kept samples are replayed, only over the runs of
// inked columns (short gaps read through, long ones skipped), and opaque untinted samples
// stored without reading what is under them. Each case puts ink at other columns: gaps just
// shorter and longer than what a run bridges, ink at the picture's edges, opaque or not.
TEST(SoftwareRenderer, KeptSamplesReplayedOverAnyAreaComeOutAsInTheWholeFrame) {
    struct Case {
        const char* name;
        std::vector<int> inked;  // texel columns with ink (the others clear)
        float texelAlpha;
        bool whiteTint;  // else the tint pulses
    };
    const Case cases[] = {
        {"gaps 1, 7, 8, 9", {0, 2, 10, 19, 29, 30, 31}, 1, true},
        {"edges only", {0, 47}, 1, true},
        {"long gap, translucent", {3, 4, 5, 6, 40, 41}, 0.6f, true},
        {"solid, tinted", {}, 1, false},
        {"gaps, tinted", {1, 9, 17, 18, 19, 20, 21, 22, 23, 24, 46}, 0.8f, false},
    };
    constexpr int kSize = 48, kW = 64, kH = 16;
    for (const Case& c : cases) {
        auto pic = Texture::Create(kSize, 4);
        for (int x = 0; x < kSize; ++x) {
            const bool ink = c.inked.empty() || std::find(c.inked.begin(), c.inked.end(), x) != c.inked.end();
            for (int y = 0; y < 4; ++y)
                pic->SetPixel(x, y, ink ? Color(0.1f + x / 60.0f, 0.9f, 0.3f * y, c.texelAlpha) : Color::Clear());
        }
        pic->filterMode = FilterMode::Point;
        DrawList list;
        list.Begin(kW, kH, Color::Black());
        DrawKey key;
        list.AddRect({0, 0, kW, kH}, Color(0.2f, 0.3f, 0.4f, 1), key);
        key.order = 1;
        // Whole pixels, one texel each, from column 5.
        DrawItem& quad = list.AddQuad(pic, {0, 0, kSize, 4}, Affine2{kSize, 0, 0, 12, 5, 2}, Color::White(), key);
        const uint32_t quadIndex = static_cast<uint32_t>(&quad - list.items().data());
        for (const int tileW : {1, 3, 7, 64}) {
            SoftwareRenderer renderer;
            Texture tiled(kW, kH, Color(1, 0, 1, 0.5f));
            for (int frame = 0; frame < 4; ++frame) {
                list.items()[quadIndex].color = c.whiteTint ? Color::White() : Color(1, 0.7f, 0.9f, 1 - 0.15f * frame);
                Texture whole;
                SoftwareRenderer().Render(list, whole);
                for (int x = 0; x < kW; x += tileW) renderer.RenderArea(list, tiled, {x, 0, x + tileW, kH});
                renderer.EndAreaFrame();
                if (frame > 0) {
                    EXPECT_GT(renderer.keptSamples(), 0u) << c.name;
                }
                int differing = 0;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                        differing += std::memcmp(whole.PixelAt(x, y), tiled.PixelAt(x, y), 4) != 0;
                EXPECT_EQ(differing, 0) << c.name << ", tiles " << tileW << " wide, frame " << frame;
            }
        }
    }
}

}  // namespace
}  // namespace ob::test

// The software renderer's picture of a fixed scene, compared with a stored reference image, so
// that speed work on the renderer cannot change what is drawn. The scene is made in code (seeded
// pictures, no game art, no fonts) and holds what a game frame holds: a backdrop drawn a little
// larger than itself, big star tiles that are almost all transparent, art drawn at about half its
// size, turned and tinted sprites, whole-pixel copies, a mask and a mesh with vertex colours.
// Tolerance: every channel within 2 of the reference, and on average within 0.05.
// OB_UPDATE_REFERENCE=1 writes the reference anew (after a change meant to alter the picture).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/CpuFeatures.h"
#include "platform/render/DrawList.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Texture.h"
#include "support/TestDriver.h"

namespace ob::test {
namespace {

constexpr int kW = 540, kH = 960;

struct Lcg {
    uint32_t s;
    float Next() {
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / 16777216.0f;
    }
};

TexturePtr Backdrop(Lcg& rng) {
    auto t = Texture::Create(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const float n = rng.Next() * 0.08f;
            t->SetPixel(x, y, {0.1f + 0.3f * x / kW + n, 0.05f + n, 0.25f + 0.4f * y / kH, 1});
        }
    return t;
}

// A tile of clear pixels with a few soft dots.
TexturePtr StarTile(Lcg& rng, int size) {
    auto t = Texture::Create(size, size);
    for (int i = 0; i < 40; ++i) {
        const int cx = static_cast<int>(rng.Next() * (size - 16)) + 8,
                  cy = static_cast<int>(rng.Next() * (size - 16)) + 8;
        const float r = 1.5f + rng.Next() * 5;
        for (int y = cy - 7; y <= cy + 7; ++y)
            for (int x = cx - 7; x <= cx + 7; ++x) {
                const float a = Clamp01(r - std::hypot(x - cx, y - cy));
                if (a > 0) t->SetPixel(x, y, {1, 1, 0.8f + 0.2f * rng.Next(), a});
            }
    }
    return t;
}

// A disc with a soft edge and a stripe, on clear.
TexturePtr Disc(int size, Color c) {
    auto t = Texture::Create(size, size);
    const float h = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - h, y + 0.5f - h);
            const float a = Clamp01(h - 1 - d);
            const float k = (x / 8 + y / 8) % 2 ? 1.0f : 0.7f;
            if (a > 0) t->SetPixel(x, y, {c.r * k, c.g * k, c.b * k, a});
        }
    return t;
}

Affine2 Quad(Vec2 centre, float degrees, Vec2 size) {
    return Affine2::TRS(centre, degrees, size) * Affine2{1, 0, 0, 1, -0.5f, -0.5f};
}

void BuildScene(DrawList& list) {
    Lcg rng{99};
    list.Begin(kW, kH, Color::Black());
    DrawKey key;
    const auto back = Backdrop(rng);
    list.AddQuad(back, {0, 0, kW, kH}, Quad({kW / 2.0f, kH / 2.0f}, 0, {kW * 1.06f, kH * 1.06f}), Color::White(), key);
    for (int i = 0; i < 6; ++i) {
        key.order = 1;
        const auto tile = StarTile(rng, 512);
        const float s = 0.5f + 0.25f * (i % 3);
        list.AddQuad(tile, {0, 0, 512, 512},
                     Quad({90.0f + 180 * (i % 3), 240.0f + 480 * (i / 3)}, 0, {512 * s, 512 * s}),
                     Color(1, 1, 1, i % 2 ? 0.7f : 1), key);
    }
    const Color colours[] = {{0.9f, 0.4f, 0.2f, 1}, {0.3f, 0.7f, 1, 1}, {0.6f, 0.9f, 0.3f, 1}};
    for (int i = 0; i < 24; ++i) {
        key.order = 2;
        const auto disc = Disc(128, colours[i % 3]);
        const Vec2 at{30 + rng.Next() * 480, 30 + rng.Next() * 900};
        const float size = i % 4 == 0 ? 128 : 64 + rng.Next() * 10;  // half size, and exact copies
        const float turn = i % 3 == 0 ? rng.Next() * 360 : 0;
        Affine2 m = Quad(at, turn, {size, size});
        if (i % 4 == 0) m = Affine2{128, 0, 0, 128, std::floor(at.x), std::floor(at.y)};
        const Color tint = i % 5 == 0 ? Color(1, 0.8f, 0.6f, 0.8f) : Color::White();
        list.AddQuad(disc, {0, 0, 128, 128}, m, tint, key);
    }
    // A masked sprite: only inside a turned square.
    key.order = 3;
    DrawMask mask;
    mask.transform = Quad({270, 480}, 30, {160, 160});
    const uint32_t maskIndex = list.AddMask(mask);
    DrawItem& masked =
        list.AddQuad(Disc(256, colours[1]), {0, 0, 256, 256}, Quad({270, 480}, 0, {240, 240}), Color::White(), key);
    list.SetMasks(masked, MaskInteraction::VisibleInsideMask, &maskIndex, 1);
    // A mesh with a colour per vertex, translucent, untextured.
    key.order = 4;
    const DrawVertex verts[] = {
        {{40, 60}, {0, 0}, {1, 0, 0, 0.8f}},   {{500, 90}, {0, 0}, {0, 1, 0, 0.5f}},
        {{260, 300}, {0, 0}, {0, 0, 1, 0.9f}}, {{40, 900}, {0, 0}, {1, 1, 0, 0.3f}},
        {{500, 880}, {0, 0}, {0, 1, 1, 0.6f}}, {{300, 700}, {0, 0}, {1, 0, 1, 0.4f}},
    };
    list.AddMesh(nullptr, verts, 6, key);
    // Plain rectangles: an opaque bar and a translucent panel.
    key.order = 5;
    list.AddRect({0, 0, kW, 40}, Color(0.1f, 0.1f, 0.15f, 1), key);
    list.AddRect({60, 380, 420, 200}, Color(0, 0, 0, 0.35f), key);
}

std::filesystem::path ReferencePath() { return SourceDir() / "tests/platform/render/reference/software-frame.png"; }

TEST(ReferenceFrame, SoftwareFrameMatchesTheStoredPicture) {
    DrawList list;
    BuildScene(list);
    SoftwareRenderer renderer;
    Texture frame;
    renderer.Render(list, frame);
    std::string error;
    if (const char* update = std::getenv("OB_UPDATE_REFERENCE"); update && std::string(update) == "1") {
        ASSERT_TRUE(frame.SavePng(ReferencePath(), &error)) << error;
        GTEST_SKIP() << "reference written to " << ReferencePath();
    }
    auto reference = Texture::LoadPng(ReferencePath(), &error);
    ASSERT_TRUE(reference) << error;
    ASSERT_EQ(reference->width(), frame.width());
    ASSERT_EQ(reference->height(), frame.height());
    int worst = 0;
    double total = 0;
    const size_t bytes = frame.stride() * static_cast<size_t>(frame.height());
    for (size_t i = 0; i < bytes; ++i) {
        const int d = std::abs(static_cast<int>(frame.pixels()[i]) - static_cast<int>(reference->pixels()[i]));
        worst = std::max(worst, d);
        total += d;
    }
    std::printf("difference from the reference: at most %d, mean %.4f per channel\n", worst,
                total / static_cast<double>(bytes));
    EXPECT_LE(worst, 2);
    EXPECT_LE(total / static_cast<double>(bytes), 0.05);
}

TEST(ReferenceFrame, BandsOnWorkerThreadsGiveTheSamePixels) {
    DrawList list;
    BuildScene(list);
    SoftwareRenderer one, four;
    four.threads = 4;
    Texture a, b;
    one.Render(list, a);
    four.Render(list, b);
    ASSERT_EQ(a.stride() * a.height(), b.stride() * b.height());
    EXPECT_EQ(0, std::memcmp(a.pixels(), b.pixels(), a.stride() * a.height()));
}

// The processor's wide pixel loops and the baseline ones give the same bytes, whole frame and
// kept samples replayed in tiles alike.
TEST(ReferenceFrame, WideAndBaselineLoopsGiveTheSamePixels) {
    DrawList list;
    BuildScene(list);
    TexturePtr picture[2][2];
    for (int baseline = 0; baseline < 2; ++baseline) {
        cpu::UseBaselineOnly(baseline == 1);
        picture[baseline][0] = Texture::Create(kW, kH);
        SoftwareRenderer().Render(list, *picture[baseline][0]);
        SoftwareRenderer tiles;
        picture[baseline][1] = Texture::Create(kW, kH, Color(1, 0, 1, 0.5f));
        Texture& tiled = *picture[baseline][1];
        for (int frame = 0; frame < 2; ++frame) {  // the second replays samples kept from the first
            for (int y = 0; y < kH; y += 64)
                for (int x = 0; x < kW; x += 90) tiles.RenderArea(list, tiled, {x, y, x + 90, y + 64});
            tiles.EndAreaFrame();
        }
        EXPECT_GT(tiles.keptSamples(), 0u);
    }
    cpu::UseBaselineOnly(false);
    for (int way = 0; way < 2; ++way)
        EXPECT_EQ(0, std::memcmp(picture[0][way]->pixels(), picture[1][way]->pixels(),
                                 picture[0][way]->stride() * static_cast<size_t>(kH)))
            << (way ? "tiles" : "whole frame");
}

// The scene and a few items it lacks (a clip rectangle cutting a turned sprite, a point-sampled
// picture, a sprite hidden inside a mask, a translucent bar off the left edge), drawn whole and
// then again tile by tile over a picture of garbage: every tile comes out as in the whole frame,
// whatever the tile's size and place, because no pixel depends on where its row is drawn from.
// Three frames of tiles running, the tints changing between them: from the second on, quads
// drawn the same but for their tint come from their kept samples, and still look the same.
TEST(ReferenceFrame, AnyAreaDrawnAgainComesOutAsInTheWholeFrame) {
    DrawList list;
    BuildScene(list);
    DrawKey key;
    key.order = 6;
    DrawItem& clipped = list.AddQuad(Disc(128, {1, 0.5f, 0.5f, 1}), {0, 0, 128, 128},
                                     Quad({200.3f, 640.7f}, 17, {150, 150}), Color(1, 1, 1, 0.9f), key);
    clipped.hasClip = true;
    clipped.clipRect = {151.5f, 600.25f, 97.0f, 70.5f};
    auto sharp = Disc(64, {0.2f, 1, 0.6f, 1});
    sharp->filterMode = FilterMode::Point;
    list.AddQuad(sharp, {0, 0, 64, 64}, Quad({400.4f, 300.6f}, 0, {91, 77}), Color::White(), key);
    DrawMask hole;
    hole.transform = Quad({420, 760}, 10, {90, 90});
    const uint32_t holeIndex = list.AddMask(hole);
    DrawItem& outside = list.AddQuad(Disc(128, {0.9f, 0.9f, 0.2f, 1}), {0, 0, 128, 128},
                                     Quad({420.5f, 760.5f}, 0, {140, 140}), Color(1, 1, 1, 0.8f), key);
    list.SetMasks(outside, MaskInteraction::VisibleOutsideMask, &holeIndex, 1);
    list.AddRect({-30.7f, 820.2f, 300.1f, 33.3f}, Color(0.8f, 0.2f, 0.9f, 0.45f), key);
    std::vector<Color> tints;
    for (const DrawItem& item : list.items()) tints.push_back(item.color);

    struct Case {
        int tileW, tileH, threads;
    };
    for (const Case c : {Case{37, 23, 1}, Case{97, 1, 1}, Case{1, 131, 1}, Case{61, 45, 4}}) {
        SoftwareRenderer renderer;
        renderer.threads = c.threads;
        for (int frame = 0; frame < 3; ++frame) {
            for (size_t i = 0; i < tints.size(); ++i) {
                const float fade = 1 - 0.2f * frame * (i % 2);
                list.items()[i].color = Color(tints[i].r, tints[i].g * fade, tints[i].b, tints[i].a * fade);
            }
            Texture whole;
            SoftwareRenderer().Render(list, whole);
            Texture tiled(kW, kH, Color(1, 0, 1, 0.5f));
            for (int y = 0; y < kH; y += c.tileH)
                for (int x = 0; x < kW; x += c.tileW)
                    renderer.RenderArea(list, tiled, {x, y, x + c.tileW, y + c.tileH});
            renderer.EndAreaFrame();
            if (frame > 0 && c.threads == 1) {
                EXPECT_GT(renderer.keptSamples(), 0u);
            }
            int differing = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    if (std::memcmp(whole.PixelAt(x, y), tiled.PixelAt(x, y), 4) != 0 && differing++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
            EXPECT_EQ(differing, 0) << c.tileW << " x " << c.tileH << " tiles, " << c.threads << " threads, frame "
                                    << frame << ": first at " << firstX << "," << firstY;
        }
    }
}

}  // namespace
}  // namespace ob::test

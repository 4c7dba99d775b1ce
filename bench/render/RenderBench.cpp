// The software renderer at the reference resolution (1080 x 1920): 1,000 sprites from a sheet
// (turned, scaled, some translucent) and 200 lines of Korean and Latin text, plus the cost of
// collecting 1,000 sprite renderers into the draw list.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace ob;

constexpr int kW = 1080, kH = 1920;

// The seed is fixed, so each new Lcg repeats the same sequence and every BuildFrame call with the
// same sizes lays out the same sprites.
struct Lcg {
    uint32_t s = 7;
    float Next() {
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result stays
        // below 1 and Next() * 16 cut to int is 0 to 15.
        return (s >> 8) / 16777216.0f;
    }
};

// A 1024 x 1024 sheet of 16 discs of 256 px with soft edges.
TexturePtr MakeSheet() {
    auto tex = Texture::Create(1024, 1024);
    for (int cell = 0; cell < 16; ++cell) {
        const int cx = (cell % 4) * 256, cy = (cell / 4) * 256;
        const Color c{0.3f + 0.04f * cell, 0.9f - 0.05f * cell, 0.5f, 1};
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const float d = std::hypot(x - 127.5f, y - 127.5f);
                // Alpha is full up to 125 px from the cell's centre and falls to 0 at 126: d =
                // 125.4 gives 0.6. Pixels further out are left as Create made them, so discs do
                // not touch across cell borders.
                if (d < 126) tex->SetPixel(cx + x, cy + y, {c.r, c.g, c.b, Clamp01(126 - d)});
            }
    }
    return tex;
}

void BuildFrame(DrawList& list, const TexturePtr& sheet, Font* font, float minSize = 48, float maxSize = 208) {
    list.Begin(kW, kH, Color::Black());
    Lcg rng;
    for (int i = 0; i < 1000; ++i) {
        const int cell = static_cast<int>(rng.Next() * 16);
        const float size = minSize + rng.Next() * (maxSize - minSize);
        const Vec2 at{rng.Next() * kW, rng.Next() * kH};
        // The half-unit shift applies before the scale and turn, so a unit quad pivots about its
        // centre and lands with its middle on the random point.
        const Affine2 m = Affine2::TRS(at, rng.Next() * 360, {size, size}) * Affine2{1, 0, 0, 1, -0.5f, -0.5f};
        DrawKey key;
        // Neighbouring sprites get different orders from 0 to 6, so insertion order is not draw
        // order and the list has real sorting to do.
        key.order = i % 7;
        const Color tint = i % 4 == 0 ? Color(1, 1, 1, 0.6f) : Color::White();
        list.AddQuad(sheet, {static_cast<float>((cell % 4) * 256), static_cast<float>((cell / 4) * 256), 256, 256}, m,
                     tint, key);
    }
    if (!font) return;
    DrawKey textKey;
    textKey.layer = DrawLayer::kOverlay;
    for (int i = 0; i < 200; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %d %s", i % 2 ? "점수" : "Score", i * 137, i % 3 ? "콤보!" : "Combo");
        // Four columns 260 px apart and 50 rows 38 px apart; integer division picks the row, so i
        // = 199 lands at x 800, y 1882, still inside the 1920 px height.
        list.AddText(*font, line, Affine2{1, 0, 0, 1, 20.0f + (i % 4) * 260, 20.0f + (i / 4) * 38},
                     Color(1, 0.9f, 0.4f, 1), textKey);
    }
}

// The list is built once, before the loop, so only Render is timed. The arguments choose, in
// order, sampling, sprite size range and thread count.
void BM_SoftwareRender1000Sprites200Texts(benchmark::State& state) {
    auto sheet = MakeSheet();
    auto font = Font::GetDefault(32);
    DrawList list;
    // Sprites 48..208 px across (about nine screens of overdraw), or game-sized 24..96 px.
    if (state.range(1)) BuildFrame(list, sheet, font.get(), 24, 96);
    else BuildFrame(list, sheet, font.get());
    SoftwareRenderer renderer;
    renderer.sampling = state.range(0) ? SoftwareRenderer::Sampling::Bilinear : SoftwareRenderer::Sampling::Nearest;
    renderer.threads = static_cast<int>(state.range(2));
    Texture screen(kW, kH);
    for (auto _ : state) {
        renderer.Render(list, screen);
        benchmark::DoNotOptimize(screen.pixels());
    }
    state.counters["items"] = static_cast<double>(list.size());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SoftwareRender1000Sprites200Texts)
    ->ArgNames({"bilinear", "small", "threads"})
    ->Args({1, 0, 1})
    ->Args({0, 0, 1})
    ->Args({1, 1, 1})
    ->Args({1, 0, 4})
    ->Args({1, 1, 4})
    ->Unit(benchmark::kMillisecond);

void BM_BuildDrawListText(benchmark::State& state) {
    auto sheet = MakeSheet();
    auto font = Font::GetDefault(32);
    DrawList list;
    BuildFrame(list, sheet, font.get());  // glyphs rasterised once, outside the loop
    for (auto _ : state) {
        BuildFrame(list, sheet, font.get());
        // Sorted() is called inside the loop so that ordering is part of the measured cost, along
        // with the 1,000 quads.
        benchmark::DoNotOptimize(list.Sorted().data());
    }
}
BENCHMARK(BM_BuildDrawListText)->Unit(benchmark::kMicrosecond);

void BM_CollectSpriteRenderers(benchmark::State& state) {
    Engine engine;
    engine.app().screenWidth = kW;
    engine.app().screenHeight = kH;
    RenderSystem render(engine);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().localPosition = {0, 0, -10};
    // Read as half the view's height, 9.6 shows 10.8 by 19.2 units at this aspect, so sprite
    // centres within 5 across and 9 up or down fall in view.
    cam->AddComponent<Camera>()->orthographicSize = 9.6f;
    auto sprite = Sprite::Create(MakeSheet(), {0, 0, 256, 256});
    Lcg rng;
    for (int i = 0; i < 1000; ++i) {
        GameObject* o = GameObject::Create("Sprite");
        o->transform().localPosition = {rng.Next() * 10 - 5, rng.Next() * 18 - 9, 0};
        o->AddComponent<SpriteRenderer>(sprite)->sortingOrder = i % 5;
    }
    for (auto _ : state) {
        render.BuildFrame();
        benchmark::DoNotOptimize(render.drawList().Sorted().data());
    }
}
BENCHMARK(BM_CollectSpriteRenderers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

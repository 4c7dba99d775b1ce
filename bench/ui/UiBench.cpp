// The interface passes on a game-sized screen (1080 x 1920): a home screen of 20 panels with
// 400 images (some radially filled) and 100 Korean/Latin texts, laid out, drawn into the draw
// list (the pass the render system runs each frame) and hit-tested at scattered points; and one
// of its panels (27 objects, 28 components) copied as a template is, then freed.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace {

using namespace ob;

// Each benchmark builds its own Screen before its timed loop, so the setup is not measured.
struct Screen {
    Engine engine;
    UISystem* ui = nullptr;

    Screen() {
        engine.app().screenWidth = 1080;
        engine.app().screenHeight = 1920;
        Canvas* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
        for (int p = 0; p < 20; ++p) {
            RectTransform* panel = RectTransform::Create("Panel" + std::to_string(p), canvas->gameObject());
            panel->SetSizeDelta({900, 300});
            // Panels are 300 tall but only 90 apart, from -900 to 810, so up to four overlap at
            // one height and the passes meet stacked panels.
            panel->SetAnchoredPosition({0, -900.0f + 90.0f * p});
            panel->gameObject()->AddComponent<Image>()->color = Color{0.1f, 0.2f, 0.4f, 0.9f};
            for (int i = 0; i < 20; ++i) {
                RectTransform* icon = RectTransform::Create("Icon", panel->gameObject());
                icon->SetSizeDelta({40, 40});
                icon->SetAnchoredPosition({-420.0f + 44.0f * i, 0});
                auto* img = icon->gameObject()->AddComponent<Image>();
                if (i % 4 == 0) {
                    img->type = Image::Type::Filled;
                    // Icons 0, 4, 8, 12 and 16 get fills of 0, 0.2, 0.4, 0.6 and 0.8, so the first
                    // one is empty.
                    img->fillAmount = 0.05f * i;
                }
                if (i == 19) icon->gameObject()->AddComponent<Button>();
            }
            for (int t = 0; t < 5; ++t) {
                RectTransform* label = RectTransform::Create("Label", panel->gameObject());
                label->SetSizeDelta({400, 60});
                label->SetAnchoredPosition({0, -100.0f + 50.0f * t});
                auto* text = label->gameObject()->AddComponent<Text>();
                // Odd labels mix Korean with a colour tag, so both marked-up and plain text are
                // exercised.
                text->text = t % 2 ? "오늘의 퀘스트 <color=#FFD700>1,200</color> 골드" : "Daily quest reward";
                text->fontSize = 36;
            }
        }
        ui = UISystem::Get();
        // One step before any timing lets first-frame work happen outside the loops.
        engine.Step(1.0 / 30.0);
    }
};

// The benchmark changes nothing between iterations, so this is the cost of laying out a settled
// tree again.
void BM_LayoutAll(benchmark::State& state) {
    Screen s;
    for (auto _ : state) s.ui->LayoutAll();
}
BENCHMARK(BM_LayoutAll);

void BM_DrawPass(benchmark::State& state) {
    Screen s;
    DrawList list;
    for (auto _ : state) {
        // Restarting the list each pass keeps the items counter at the count of a single pass.
        list.Begin(1080, 1920);
        s.ui->Draw(list);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["items"] = static_cast<double>(list.size());
}
BENCHMARK(BM_DrawPass);

void BM_Raycast(benchmark::State& state) {
    Screen s;
    float x = 0;
    for (auto _ : state) {
        // x runs 37, 74 and so on to 1110, then back to 0: 31 points, one of them past the right
        // edge, all at mid-height.
        x = x > 1080 ? 0 : x + 37;
        benchmark::DoNotOptimize(s.ui->Raycast({x, 960}));
    }
}
BENCHMARK(BM_Raycast);

void BM_CopyPanel(benchmark::State& state) {
    Screen s;
    GameObject* panel = GameObject::Find("Canvas/Panel0");
    GameObject* canvas = panel->parent();
    for (auto _ : state) {
        GameObject* copy = GameObject::Instantiate(*panel, canvas);
        // Only Instantiate is timed. The copy is destroyed and the engine stepped while the clock
        // is paused, so copies do not pile up under the canvas and slow later iterations.
        state.PauseTiming();
        GameObject::Destroy(copy);
        s.engine.Step(1.0 / 30.0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopyPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

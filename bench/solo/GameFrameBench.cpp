// One frame of a running solo game: the logic alone (headless, nothing drawn), and drawing it
// with the software renderer at 540 x 960.
#include <benchmark/benchmark.h>

#include "app/Autoplayer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Texture.h"
#include "scenes/GameScenes.h"
#include "services/HouseAdService.h"
#include "solo/GameController.h"
#include "solo/GameScene.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// Boots the game and plays until a round is under way (the gauge draining, blocks on screen).
std::unique_ptr<test::TestDriver> RunningGame(bool draw) {
    test::TestDriver::Options o;
    o.render = draw;
    o.registerScenes = [](Engine& e) {
        SceneSettings s;
        s.networkCheckAddress = "http://127.0.0.1:9/health";
        RegisterGameScenes(e, s);
    };
    auto d = std::make_unique<test::TestDriver>(o);
    InstallHouseAdService(HouseAdMode::None);
    d->LoadScene(0);
    std::string error;
    Autoplayer player(d->engine(), *AutoplayPlan::Parse("timeout-at:2", error), 1, Autoplayer::Then::Home, "Bench");
    for (int i = 0; i < 3000; ++i) {
        player.Tick();
        d->Step();
        GameScene* scene = GameScene::Instance();
        if (scene && scene->_gameController && scene->_gameController->isPatternPlay &&
            scene->_gameController->isTimeFlow() && scene->_gameController->touchTime < 12)
            break;
    }
    return d;
}

void BM_GameFrameLogic(benchmark::State& state) {
    auto d = RunningGame(false);
    Engine& engine = d->engine();
    GameController* round = GameScene::Instance()->_gameController;
    // The round's gauge drains during the measurement; refill it so the game never ends.
    for (auto _ : state) {
        round->touchTime = 10;
        engine.Step(1.0 / 30);
    }
    state.counters["components"] = static_cast<double>(engine.ActiveComponentCount());
}
BENCHMARK(BM_GameFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_GameFrameDraw(benchmark::State& state) {
    auto d = RunningGame(true);
    RenderSystem& render = d->render();
    SoftwareRenderer renderer;
    Texture screen;
    for (auto _ : state) {
        render.BuildFrame();
        renderer.Render(render.drawList(), screen);
        benchmark::DoNotOptimize(screen.width());
    }
    state.counters["items"] = static_cast<double>(render.drawList().size());
}
BENCHMARK(BM_GameFrameDraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ob

BENCHMARK_MAIN();

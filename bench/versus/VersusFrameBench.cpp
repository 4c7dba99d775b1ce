// One frame of a running versus game: the player's own round plus the opponent's view replaying
// his rounds into its texture. The logic alone (headless, nothing drawn), and drawing it with the
// software renderer at 540 x 960, beside the solo figures of bench/solo.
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
#include "versus/MultyController.h"
#include "versus/NetworkController.h"
#include "versus/VersusEvents.h"

namespace ob {
namespace {

constexpr std::uint8_t Code(EventCode c) { return static_cast<std::uint8_t>(c); }

// Boots to the home screen, then starts a versus game as the opponent's START would (no server:
// the events go straight into the controller) and plays until both rounds are under way.
std::unique_ptr<test::TestDriver> RunningVersusGame(bool draw) {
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
    Autoplayer player(d->engine(), *AutoplayPlan::Parse("perfect", error), 1, Autoplayer::Then::Home, "Bench");
    for (int i = 0; i < 3000 && !(GameScene::Instance() && GameObject::Find("Canvas/Home/VersusButton")); ++i) {
        player.Tick();
        d->Step();
    }
    d->Step(10);
    NetworkController* network = NetworkController::Instance();
    network->OnEvent(Code(EventCode::JOIN), versus::JoinContent("Rival", "12102"), 2);
    network->OnEvent(Code(EventCode::START), versus::StartContent(1), 2);
    d->Step(60);
    return d;
}

// Keeps both games going: the own round never runs out, the opponent wins a round whenever the
// view is ready for one.
void KeepPlaying(NetworkController* network, MultyController* view, GameController* round) {
    round->touchTime = 10;
    if (view->isAttackReady) {
        network->OnEvent(Code(EventCode::PATTERNSEND), versus::PatternSendContent(4, {0, 1, 1, 0}), 2);
        network->OnEvent(Code(EventCode::SCORE), versus::ScoreContent(true, false, 800), 2);
    }
}

void BM_VersusFrameLogic(benchmark::State& state) {
    auto d = RunningVersusGame(false);
    Engine& engine = d->engine();
    NetworkController* network = NetworkController::Instance();
    MultyController* view = network->_multyController;
    GameController* round = GameScene::Instance()->_gameController;
    for (auto _ : state) {
        KeepPlaying(network, view, round);
        engine.Step(1.0 / 30);
    }
    state.counters["components"] = static_cast<double>(engine.ActiveComponentCount());
    state.counters["replayed"] = view->localBreakPlanetCount;
}
BENCHMARK(BM_VersusFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_VersusFrameDraw(benchmark::State& state) {
    auto d = RunningVersusGame(true);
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
BENCHMARK(BM_VersusFrameDraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ob

BENCHMARK_MAIN();

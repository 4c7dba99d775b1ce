// One frame of a running solo game: the logic alone (headless, nothing drawn) at a chosen stage,
// and drawing it with the software renderer at 540 x 960 on a chosen number of threads.
// Instructions of one logic frame: see bench/README.md (callgrind collects inside PlayFrame).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <time.h>

#include <cstdlib>
#include <string>

#include "app/Autoplayer.h"
#include "data/DataController.h"
#include "platform/backend/sdl/Letterbox.h"
#include "platform/backend/sdl/SurfacePresenter.h"
#include "platform/render/DrawListStamp.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/render/Texture.h"
#include "scenes/GameScenes.h"
#include "scenes/ScenePaths.h"
#include "services/HouseAdService.h"
#include "solo/GameController.h"
#include "solo/GameScene.h"
#include "support/TestDriver.h"

namespace ob {
namespace {

// The game's scenes on a driver, with no network and no videos.
std::unique_ptr<test::TestDriver> GameDriver(bool draw) {
    test::TestDriver::Options o;
    o.render = draw;
    o.registerScenes = [](Engine& e) {
        SceneSettings s;
        s.networkCheckAddress = "http://127.0.0.1:9/health";
        RegisterGameScenes(e, s);
    };
    auto d = std::make_unique<test::TestDriver>(o);
    InstallHouseAdService(HouseAdMode::None);
    return d;
}

// Boots the game and plays until a round of `stage` is under way (the gauge draining, blocks on
// screen).
std::unique_ptr<test::TestDriver> RunningGame(bool draw, int stage = 1) {
    auto d = GameDriver(draw);
    d->LoadScene(0);
    std::string error;
    Autoplayer player(d->engine(), *AutoplayPlan::Parse("timeout-at:2", error), 1, Autoplayer::Then::Home, "Bench");
    for (int i = 0; i < 3000; ++i) {
        // The stage is read when the round starts: set it until then.
        if (!GameScene::Instance())
            if (DataController* data = DataController::Instance(); data && stage > 1)
                data->playerData.currentStageNumber = stage;
        player.Tick();
        d->Step();
        GameScene* scene = GameScene::Instance();
        if (scene && scene->_gameController && scene->_gameController->isPatternPlay &&
            scene->_gameController->isTimeFlow() && scene->_gameController->touchTime < 12)
            break;
    }
    return d;
}

// One headless frame; its own function so callgrind can collect inside it alone.
[[gnu::noinline]] void PlayFrame(Engine& engine, GameController& round) {
    // The round's gauge drains during the measurement; refill it so the game never ends.
    round.touchTime = 10;
    engine.Step(1.0 / 30);
}

void BM_GameFrameLogic(benchmark::State& state) {
    auto d = RunningGame(false, static_cast<int>(state.range(0)));
    Engine& engine = d->engine();
    GameController* round = GameScene::Instance()->_gameController;
    for (auto _ : state) PlayFrame(engine, *round);
    state.counters["components"] = static_cast<double>(engine.ActiveComponentCount());
    state.counters["stage"] = DataController::Instance()->StageNumber();
}
BENCHMARK(BM_GameFrameLogic)->ArgName("stage")->Arg(1)->Arg(51)->Unit(benchmark::kMicrosecond);

// A whole frame of the headless game: the logic and the draw list built (as `--headless` does
// every frame, for screenshots), without rasterising it.
void BM_GameFrameHeadless(benchmark::State& state) {
    auto d = RunningGame(true, static_cast<int>(state.range(0)));
    Engine& engine = d->engine();
    GameController* round = GameScene::Instance()->_gameController;
    for (auto _ : state) PlayFrame(engine, *round);
    state.counters["items"] = static_cast<double>(d->render().drawList().size());
    state.counters["stage"] = DataController::Instance()->StageNumber();
}
// A fixed number of frames from one start, so that instruction counts compare across builds (each
// start of the game is a different round, and the number of starts would follow the timing).
BENCHMARK(BM_GameFrameHeadless)->ArgName("stage")->Arg(1)->Arg(51)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Boots to the home screen of a player with a nickname, past the intro (its pulses and the
// backdrop still animating).
std::unique_ptr<test::TestDriver> HomeScreen() {
    auto d = GameDriver(true);
    DataController::Instance()->playerData.nickName = "Bench";
    d->LoadScene(0);
    auto shown = [&](const char* path) {
        GameObject* g = d->Find(path);
        return g && g->activeInHierarchy();
    };
    d->StepUntil([&] { return shown(ScenePaths::kSkipPanel) || shown(ScenePaths::kStartButton); }, 3000);
    if (shown(ScenePaths::kSkipPanel)) d->Tap(ScenePaths::kSkipPanel);
    d->Step(60);
    return d;
}

[[gnu::noinline]] void StepHome(Engine& engine) { engine.Step(1.0 / 30); }

// A whole headless frame at home (logic and draw list, not rasterised).
void BM_HomeFrameHeadless(benchmark::State& state) {
    auto d = HomeScreen();
    Engine& engine = d->engine();
    for (auto _ : state) StepHome(engine);
    state.counters["items"] = static_cast<double>(d->render().drawList().size());
}
BENCHMARK(BM_HomeFrameHeadless)->Iterations(600)->Unit(benchmark::kMicrosecond);

// What the window does with a frame after the engine's step, on the software path: the changed
// areas against the frame shown, then the presenter's drawing of them into the window surface.
[[gnu::noinline]] void PresentHome(SurfacePresenter& presenter, SDL_Surface* surface, const DrawList& list,
                                   const Letterbox& box, DrawListStamp& shown, std::vector<Rect>& changed) {
    const bool byArea = shown.ChangedAreas(list, changed);
    if (!byArea || !changed.empty())
        presenter.Draw(surface, list, box, byArea ? &changed : nullptr, byArea ? shown.UnchangedPrefix(list) : 0);
    shown.Capture(list);
}

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The idle home screen as the window redraws it through SurfacePresenter (partial redraws of the
// changed rectangles over the kept under-picture and kept samples, copied into a surface of
// X11's XRGB8888), without a window: the time is the CPU of that part alone, per frame.
void BM_HomeWindowFrame(benchmark::State& state) {
    auto d = HomeScreen();
    Engine& engine = d->engine();
    const DrawList& list = d->render().drawList();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, list.width(), list.height(), 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    Letterbox box;
    box.Update(list.width(), list.height(), list.width(), list.height(),
               static_cast<float>(list.width()) / static_cast<float>(list.height()));
    SurfacePresenter presenter;
    DrawListStamp shown;
    std::vector<Rect> changed;
    // Past the frames the presenter waits before it keeps the still items as a picture.
    for (int i = 0; i < 30; ++i) {
        StepHome(engine);
        PresentHome(presenter, surface, list, box, shown, changed);
    }
    double pixels = 0;
    for (auto _ : state) {
        StepHome(engine);
        const double t0 = ThreadSeconds();
        PresentHome(presenter, surface, list, box, shown, changed);
        state.SetIterationTime(ThreadSeconds() - t0);
        pixels += static_cast<double>(presenter.redrawnPixels());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["redrawn_px"] = pixels / frames;
    state.counters["under_items"] = static_cast<double>(presenter.underItems());
    // OB_DRAW_SHOT=file.png saves the last surface (to compare two builds' pictures).
    if (const char* shot = std::getenv("OB_DRAW_SHOT")) {
        Texture picture(surface->w, surface->h);
        SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGBA32, picture.pixels(), static_cast<int>(picture.stride()));
        picture.SavePng(shot);
    }
    SDL_FreeSurface(surface);
}
// A fixed number of frames from one start, as BM_HomeFrameHeadless.
BENCHMARK(BM_HomeWindowFrame)->Iterations(600)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GameFrameDraw(benchmark::State& state) {
    auto d = RunningGame(true);
    RenderSystem& render = d->render();
    SoftwareRenderer renderer;
    renderer.threads = static_cast<int>(state.range(0));
    Texture screen;
    // Once before timing, the per-texture data the renderer makes on first use (through
    // RenderItems, so that callgrind's count inside Render is of steady frames alone).
    render.BuildFrame();
    {
        Texture warm(render.drawList().width(), render.drawList().height());
        renderer.RenderItems(render.drawList(), render.drawList().Sorted(), warm);
    }
    for (auto _ : state) {
        render.BuildFrame();
        renderer.Render(render.drawList(), screen);
        benchmark::DoNotOptimize(screen.width());
    }
    state.counters["items"] = static_cast<double>(render.drawList().size());
    // OB_DRAW_SHOT=prefix saves the last frame as prefix<threads>.png (to compare two builds' pictures).
    if (const char* shot = std::getenv("OB_DRAW_SHOT"))
        screen.SavePng(std::string(shot) + std::to_string(state.range(0)) + ".png");
}
BENCHMARK(BM_GameFrameDraw)->ArgName("threads")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ob

BENCHMARK_MAIN();

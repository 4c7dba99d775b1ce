// orbit-breaker: the game. Opens a window (SDL2) or runs headless for automation.
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/Autoplayer.h"
#include "app/StateDump.h"
#include "app/VersusAutoplay.h"
#include "platform/audio/IAudioDevice.h"
#include "platform/automation/Script.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/backend/sdl/GlProbe.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/audio/SdlMixerAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/WallClock.h"
#include "platform/io/FrameWrites.h"
#include "platform/io/Resources.h"
#include "platform/io/Settings.h"
#include "platform/io/WebPersistence.h"
#include "platform/render/RenderSystem.h"
#include "scenes/GalleryScene.h"
#include "scenes/GameScenes.h"
#include "services/HouseAdService.h"

namespace {

std::filesystem::path ExecutablePath(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::absolute(argv0) : self;
}

// The scene a run opens with: the game's loading scene, or the gallery.
int FirstScene(const ob::AppOptions& options) { return options.gallery ? ob::kGallerySceneIndex : 0; }

// The backend's part of the run loop: step one frame, show it, wait for the next.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // Input and one engine step; false once the application quits.
    virtual bool Step() = 0;
    // Shows the frame just stepped (a window draws and presents it).
    virtual void Present() {}
    // Waits until the next frame is due (a window keeps the target frame rate).
    virtual void Pace() {}
    // A PNG of the frame just stepped.
    virtual bool Screenshot(const std::filesystem::path& file, std::string& error) = 0;
    virtual uint64_t frames() const = 0;
};

class HeadlessFrames final : public FrameSource {
public:
    explicit HeadlessFrames(ob::Engine& engine) : _backend(engine), _render(engine) {}
    bool Step() override {
        _backend.Step();
        return !_backend.engine().app().quitRequested;
    }
    bool Screenshot(const std::filesystem::path& file, std::string& error) override {
        return ob::HeadlessScreenshot::Save(file, &error);
    }
    // Headless frames run as fast as they can, except while a versus game talks to a peer and
    // a server that live in wall time.
    void Pace() override { _versusPacing.AfterFrame(ob::VersusAutoplay::Active()); }
    uint64_t frames() const override { return _backend.framesRun(); }

private:
    ob::HeadlessBackend _backend;
    ob::RenderSystem _render;
    ob::VersusPacing _versusPacing;
};

class WindowFrames final : public FrameSource {
public:
    explicit WindowFrames(ob::SdlBackend& window) : _window(window) {}
    bool Step() override { return _window.StepFrame(); }
    void Present() override { _window.Present(); }
    void Pace() override { _window.WaitForNextFrame(); }
    // The capture happens as the frame is presented; a failure there is logged by the backend.
    bool Screenshot(const std::filesystem::path& file, std::string&) override {
        _window.RequestScreenshot(file);
        return true;
    }
    uint64_t frames() const override { return _window.frames(); }

private:
    ob::SdlBackend& _window;
};

// What a run does besides the game, on either backend: the script, then the autoplayer's plan,
// the screenshots, the frame limit and the dump.
class RunExtras {
public:
    // False (with the exit code) when the plan or the script cannot be read.
    bool Init(ob::Engine& engine, const ob::AppOptions& options, FrameSource& frames, int& exitCode) {
        _engine = &engine;
        _options = &options;
        _frames = &frames;
        if (!options.script.empty()) {
            std::string error;
            auto script = ob::Script::Load(options.script, error);
            if (!script) {
                std::fprintf(stderr, "orbit-breaker: script %s: %s\n", options.script.c_str(), error.c_str());
                exitCode = 1;
                return false;
            }
            ob::ScriptRunner::Host host;
            host.screenshot = [this](const std::filesystem::path& file, std::string& why) {
                return _frames->Screenshot(file, why);
            };
            host.dump = [this](const std::filesystem::path& file, std::string& why) {
                return ob::WriteStateDump(Dump(), file, why);
            };
            _script = std::make_unique<ob::ScriptRunner>(engine, std::move(*script), std::move(host));
        }
        if (options.autoplay.empty()) return true;
        std::string error;
        auto plan = ob::AutoplayPlan::Parse(options.autoplay, error);
        if (!plan) {
            std::fprintf(stderr, "orbit-breaker: %s\n", error.c_str());
            exitCode = 2;
            return false;
        }
        _autoplayer = std::make_unique<ob::Autoplayer>(engine, *plan, options.games,
                                                       options.then == "home"       ? ob::Autoplayer::Then::Home
                                                       : options.then == "continue" ? ob::Autoplayer::Then::Continue
                                                                                    : ob::Autoplayer::Then::Retry,
                                                       options.nickname);
        if (options.versus) _autoplayer->EnableVersus();
        return true;
    }

    // The frame limit: the flag, else a generous bound per planned game from the plan's start
    // (none while a script runs: its waits bound themselves), else a short demo run headless.
    bool LimitReached(uint64_t frame) const {
        if (_options->maxFrames) return frame >= _options->maxFrames;
        if (_script && !_scriptOver) return false;
        if (_autoplayer) return frame - _planStart >= PlanBound();
        return _options->headless && frame >= 300;
    }

    // Between frames: the script's next lines, then the plan's next input; false once both are done.
    bool Tick(uint64_t frame) {
        if (_script && !_scriptOver) {
            if (_script->Tick()) return true;
            _scriptOver = true;
            _planStart = frame;
            if (_script->failed()) return false;
        }
        if (_autoplayer) return _autoplayer->Tick();
        // A script alone ends the run with its last line; without one the game runs on.
        return !_script;
    }

    // The screenshots wanted of this frame.
    void Screenshots(uint64_t frame) {
        for (const ob::ScreenshotRequest& shot : _options->screenshots) {
            if (shot.frame != frame) continue;
            std::string error;
            if (_frames->Screenshot(shot.file, error)) {
                ob::Log::Info("screenshot of frame " + std::to_string(frame) + ": " + shot.file.string());
            } else {
                ob::Log::Error("screenshot of frame " + std::to_string(frame) + " failed: " + error);
                ++_failures;
            }
        }
    }

    nlohmann::json Dump() const {
        nlohmann::json j = ob::DumpState(*_engine);
        if (_autoplayer) _autoplayer->DumpGames(j);
        return j;
    }

    // After the last frame: missing screenshots, the dump, and the outcome of script and plan.
    int Finish(uint64_t framesRun) {
        for (const ob::ScreenshotRequest& shot : _options->screenshots) {
            if (shot.frame > framesRun) {
                ob::Log::Error("no screenshot at frame " + std::to_string(shot.frame) + ": the run ended at frame " +
                               std::to_string(framesRun));
                ++_failures;
            }
        }
        if (!_options->dumpState.empty()) {
            std::string error;
            if (!ob::WriteStateDump(Dump(), _options->dumpState, error)) {
                std::fprintf(stderr, "orbit-breaker: %s\n", error.c_str());
                ++_failures;
            }
        }
        if (_script && _script->failed()) {
            std::fprintf(stderr, "orbit-breaker: script %s: %s\n", _options->script.c_str(),
                         _script->failure().c_str());
            return 1;
        }
        if (_script && !_script->done()) {
            std::fprintf(stderr, "orbit-breaker: script %s: the run ended at frame %llu, during line %d\n",
                         _options->script.c_str(), static_cast<unsigned long long>(framesRun), _script->currentLine());
            return 1;
        }
        if (_autoplayer && !_autoplayer->failure().empty()) {
            std::fprintf(stderr, "orbit-breaker: the plan stopped: %s\n", _autoplayer->failure().c_str());
            return 1;
        }
        if (_autoplayer && !_autoplayer->done()) {
            std::fprintf(stderr, "orbit-breaker: the plan did not finish within %llu frames\n",
                         static_cast<unsigned long long>(_options->maxFrames ? _options->maxFrames : PlanBound()));
            return 1;
        }
        return _failures == 0 ? 0 : 1;
    }

private:
    uint64_t PlanBound() const { return 30ull * 60 * 20 * static_cast<uint64_t>(_options->games); }

    ob::Engine* _engine = nullptr;
    const ob::AppOptions* _options = nullptr;
    FrameSource* _frames = nullptr;
    std::unique_ptr<ob::ScriptRunner> _script;
    bool _scriptOver = false;
    uint64_t _planStart = 0;
    std::unique_ptr<ob::Autoplayer> _autoplayer;
    int _failures = 0;
};

// --frame-times: the work of each frame (its step and present, not the wait for the next one),
// for finding stalls from outside. Line-buffered, so a run that is killed keeps what it wrote.
class FrameTimes {
public:
    bool Open(const std::filesystem::path& file) {
        if (file.empty()) return true;
        _out = std::fopen(file.c_str(), "w");
        if (_out) std::setvbuf(_out, nullptr, _IOLBF, 0);
        return _out != nullptr;
    }
    ~FrameTimes() {
        if (_out) std::fclose(_out);
    }
    void Start() { _start = std::chrono::steady_clock::now(); }
    void Stop() {
        if (!_out) return;
        const std::chrono::duration<double, std::milli> ms = std::chrono::steady_clock::now() - _start;
        std::fprintf(_out, "%.3f\n", ms.count());
    }

private:
    std::FILE* _out = nullptr;
    std::chrono::steady_clock::time_point _start;
};

// One pass of the run loop, without the wait for the next frame; false once the run is over.
bool RunFrame(RunExtras& extras, FrameSource& frames) {
    if (extras.LimitReached(frames.frames())) return false;
    if (!frames.Step()) return false;
    extras.Screenshots(frames.frames());
    const bool more = extras.Tick(frames.frames());
    frames.Present();
    return more;
}

// The one run loop, for either backend.
int Run(ob::Engine& engine, const ob::AppOptions& options, FrameSource& frames) {
    RunExtras extras;
    int exitCode = 0;
    if (!extras.Init(engine, options, frames, exitCode)) return exitCode;
    FrameTimes times;
    if (!times.Open(options.frameTimes)) {
        std::fprintf(stderr, "orbit-breaker: cannot write %s\n", options.frameTimes.c_str());
        return 1;
    }
    engine.LoadSceneAsync(FirstScene(options));
    for (;;) {
        times.Start();
        const bool more = RunFrame(extras, frames);
        times.Stop();
        if (!more) break;
        frames.Pace();
    }
    ob::Log::Info("run ended after " + std::to_string(frames.frames()) + " frames");
    return extras.Finish(frames.frames());
}

#ifdef __EMSCRIPTEN__
// In the browser the page owns the loop: each animation frame runs one pass. Everything the run
// needs lives on the heap for the page's lifetime; main returns while the loop goes on.
struct WebRun {
    std::unique_ptr<ob::Engine> engine;
    ob::AppOptions options;
    std::unique_ptr<ob::SdlBackend> backend;
    std::unique_ptr<WindowFrames> frames;
    RunExtras extras;
    bool running = false;  // the extras are set up and the loop is on
};
WebRun* g_web = nullptr;

// Tells the page the run is over (tests wait for this), with the exit code a process would have.
void TellPageRunEnded(int code) {
    EM_ASM(
        {
            if (Module.obRunEnded) Module.obRunEnded($0);
        },
        code);
}

void WebFrame(void*) {
    if (RunFrame(g_web->extras, *g_web->frames)) return;
    emscripten_cancel_main_loop();
    ob::Log::Info("run ended after " + std::to_string(g_web->frames->frames()) + " frames");
    const int code = g_web->extras.Finish(g_web->frames->frames());
    ob::FrameWrites::Flush();
    ob::WebPersistence::Sync();
    TellPageRunEnded(code);
}

int StartWeb(std::unique_ptr<ob::Engine> engine, const ob::AppOptions& options) {
    g_web = new WebRun{std::move(engine), options, nullptr, nullptr, {}};
    g_web->backend = std::make_unique<ob::SdlBackend>(*g_web->engine, ob::SdlBackend::Options{});
    std::string error;
    if (!g_web->backend->Init(&error)) {
        std::fprintf(stderr, "orbit-breaker: cannot open the canvas: %s\n", error.c_str());
        TellPageRunEnded(1);
        return 1;
    }
    if (!ob::SdlMixerAudioDevice::InstallDefault()) ob::Log::Warning("no sound device: the game plays silently");
    g_web->frames = std::make_unique<WindowFrames>(*g_web->backend);
    int exitCode = 0;
    if (!g_web->extras.Init(*g_web->engine, g_web->options, *g_web->frames, exitCode)) {
        TellPageRunEnded(exitCode);
        return exitCode;
    }
    g_web->running = true;
    g_web->engine->LoadSceneAsync(FirstScene(g_web->options));
    // 0 frames per second: the browser's animation frames pace the loop.
    emscripten_set_main_loop_arg(WebFrame, nullptr, 0, 0);
    return 0;
}
#endif

int RunHeadless(ob::Engine& engine, const ob::AppOptions& options) {
    HeadlessFrames frames(engine);
    return Run(engine, options, frames);
}

int RunWindow(ob::Engine& engine, const ob::AppOptions& options, const std::filesystem::path& self) {
    ob::SdlBackend::Options windowOptions;
    windowOptions.present = options.present == "software" ? ob::SurfacePresenter::Choice::Software
                            : options.present == "gpu"    ? ob::SurfacePresenter::Choice::Gpu
                                                          : ob::SurfacePresenter::Choice::Auto;
    windowOptions.rendererProbe = {self.string(), ob::GlProbe::kChildFlag};
    auto backend = std::make_unique<ob::SdlBackend>(engine, windowOptions);
    std::string error;
    if (!backend->Init(&error)) {
        std::fprintf(stderr, "orbit-breaker: cannot open a window: %s\n(run with --headless to play without one)\n",
                     error.c_str());
        return 1;
    }
    if (!ob::SdlMixerAudioDevice::InstallDefault()) ob::Log::Warning("no sound device: the game plays silently");
    int code = 0;
    {
        WindowFrames frames(*backend);
        code = Run(engine, options, frames);
    }
    // Sound closes before SDL does; then the window; the engine's teardown then lets every
    // component save on its way out.
    ob::AudioDevice::Install(nullptr);
    backend.reset();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
#ifndef __EMSCRIPTEN__
    // The window's renderer probe: this program again, as a child of the game (SdlBackend).
    if (argc == 2 && std::string(argv[1]) == ob::GlProbe::kChildFlag) return ob::GlProbe::RunChild();
#endif
    const ob::ParseResult parsed = ob::ParseAppOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        return parsed.exitCode;
    }
    const ob::AppOptions& options = *parsed.options;
    // Before anything reads the wall clock: the game starts at the chosen local time.
    if (options.clock) ob::WallClock::Set(*options.clock);

    const auto assets = ob::Resources::Locate(ExecutablePath(argv[0]), options.assets);
    if (!assets) {
        std::fprintf(stderr,
                     "orbit-breaker: cannot find the asset folder (a folder with Datas/ inside); "
                     "give it with --assets DIR or OB_ASSETS\n");
        return 1;
    }
    ob::Resources::SetRoot(*assets);

    const std::filesystem::path dataDir = options.dataDir.empty() ? ob::DefaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::fprintf(stderr, "orbit-breaker: cannot use the data folder %s: %s\n", dataDir.c_str(),
                     ec.message().c_str());
        return 1;
    }
    if (options.seed) ob::Random::InitState(*options.seed);

    // Settings: the given file, else one in the data folder when it exists; flags win over both.
    const std::filesystem::path settingsFile =
        !options.settingsFile.empty() ? std::filesystem::path(options.settingsFile) : dataDir / "settings.json";
    if (!options.settingsFile.empty() || std::filesystem::exists(settingsFile)) {
        std::string error;
        if (!ob::Settings::Load(settingsFile, error)) {
            std::fprintf(stderr, "orbit-breaker: %s\n", error.c_str());
            return 2;
        }
    }
    if (!options.ads.empty()) ob::Settings::Set(ob::Settings::kAdsMode, options.ads);

    auto engine = std::make_unique<ob::Engine>();
    engine->app().persistentDataPath = dataDir;
    engine->app().assetsPath = *assets;
    ob::RegisterGameScenes(*engine);
    // Our rewarded-video service; its mode is a setting (--ads overrides it).
    const std::string adsMode = ob::Settings::Get(ob::Settings::kAdsMode, "ready");
    const auto mode = ob::ParseHouseAdMode(adsMode);
    if (!mode) {
        std::fprintf(stderr, "orbit-breaker: the ads setting must be ready, none or skip, not '%s'\n", adsMode.c_str());
        return 2;
    }
    ob::InstallHouseAdService(*mode);
    if (options.gallery) ob::RegisterGalleryScene(*engine);

#ifdef __EMSCRIPTEN__
    if (!options.headless) return StartWeb(std::move(engine), options);
#endif
    return options.headless ? RunHeadless(*engine, options) : RunWindow(*engine, options, ExecutablePath(argv[0]));
}

#ifdef __EMSCRIPTEN__
// Called by the page: the state dump as JSON (what --dump-state writes), for tests and tools.
extern "C" EMSCRIPTEN_KEEPALIVE const char* ob_web_dump() {
    static std::string text;
    text = g_web && g_web->running ? g_web->extras.Dump().dump() : std::string("null");
    return text.c_str();
}

// Called by the page as it is hidden or left: the teardown that saves never runs in a browser,
// so what is gathered is written now and the data folder stored.
extern "C" EMSCRIPTEN_KEEPALIVE void ob_web_page_hidden() {
    if (!g_web || !g_web->running) return;
    ob::FrameWrites::Flush();
    ob::WebPersistence::Sync();
}
#endif

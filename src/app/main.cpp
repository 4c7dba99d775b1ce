// orbit-breaker: the game. Opens a window (SDL2) or runs headless for automation.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "app/Autoplayer.h"
#include "app/VersusAutoplay.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/audio/IAudioDevice.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/audio/SdlMixerAudioDevice.h"
#include "platform/backend/headless/HeadlessScreenshot.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/io/Resources.h"
#include "platform/io/Settings.h"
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

// What a run does besides the game: the autoplayer and the screenshots, on either backend.
class RunExtras {
public:
    // False (with the exit code) when the plan cannot be read.
    bool Init(ob::Engine& engine, const ob::AppOptions& options, int& exitCode) {
        _options = &options;
        if (options.autoplay.empty()) return true;
        std::string error;
        auto plan = ob::AutoplayPlan::Parse(options.autoplay, error);
        if (!plan) {
            std::fprintf(stderr, "orbit-breaker: %s\n", error.c_str());
            exitCode = 2;
            return false;
        }
        _autoplayer = std::make_unique<ob::Autoplayer>(
            engine, *plan, options.games,
            options.then == "home"       ? ob::Autoplayer::Then::Home
            : options.then == "continue" ? ob::Autoplayer::Then::Continue
                                         : ob::Autoplayer::Then::Retry,
            options.nickname);
        if (options.versus) _autoplayer->EnableVersus();
        return true;
    }

    // The frame limit: the flag, else a generous bound per planned game, else a short demo run.
    uint64_t FrameLimit(uint64_t unlimited) const {
        if (_options->maxFrames) return _options->maxFrames;
        if (_autoplayer) return 30ull * 60 * 20 * static_cast<uint64_t>(_options->games);
        return unlimited;
    }

    // Between frames: the autoplayer's next input; false once its plan is done.
    bool Tick() { return !_autoplayer || _autoplayer->Tick(); }

    // The screenshots wanted of this frame, taken by `take` (which reports success).
    template <class Take>
    void Screenshots(uint64_t frame, Take take) {
        for (const ob::ScreenshotRequest& shot : _options->screenshots) {
            if (shot.frame != frame) continue;
            if (take(shot.file)) {
                ob::Log::Info("screenshot of frame " + std::to_string(frame) + ": " + shot.file.string());
            } else {
                ob::Log::Error("screenshot of frame " + std::to_string(frame) + " failed");
                ++_failures;
            }
        }
    }

    // After the last frame: missing screenshots, the dump, and the plan's outcome.
    int Finish(uint64_t framesRun, uint64_t limit) {
        for (const ob::ScreenshotRequest& shot : _options->screenshots) {
            if (shot.frame > framesRun) {
                ob::Log::Error("no screenshot at frame " + std::to_string(shot.frame) + ": the run ended at frame " +
                               std::to_string(framesRun));
                ++_failures;
            }
        }
        if (!_autoplayer) return _failures == 0 ? 0 : 1;
        if (!_options->dumpState.empty()) {
            std::FILE* f = std::fopen(_options->dumpState.c_str(), "wb");
            const std::string json = _autoplayer->DumpState();
            if (!f || std::fwrite(json.data(), 1, json.size(), f) != json.size()) {
                std::fprintf(stderr, "orbit-breaker: cannot write %s\n", _options->dumpState.c_str());
                ++_failures;
            }
            if (f) std::fclose(f);
        }
        if (!_autoplayer->failure().empty()) {
            std::fprintf(stderr, "orbit-breaker: the plan stopped: %s\n", _autoplayer->failure().c_str());
            return 1;
        }
        if (!_autoplayer->done()) {
            std::fprintf(stderr, "orbit-breaker: the plan did not finish within %llu frames\n",
                         static_cast<unsigned long long>(limit));
            return 1;
        }
        return _failures == 0 ? 0 : 1;
    }

private:
    const ob::AppOptions* _options = nullptr;
    std::unique_ptr<ob::Autoplayer> _autoplayer;
    int _failures = 0;
};

int RunHeadless(ob::Engine& engine, const ob::AppOptions& options) {
    ob::HeadlessBackend backend(engine);
    ob::RenderSystem render(engine);
    RunExtras extras;
    int exitCode = 0;
    if (!extras.Init(engine, options, exitCode)) return exitCode;
    engine.LoadSceneAsync(FirstScene(options));
    const uint64_t limit = extras.FrameLimit(300);
    ob::VersusPacing pacing;
    while (backend.framesRun() < limit && !engine.app().quitRequested) {
        if (!extras.Tick()) break;
        backend.Step();
        pacing.AfterFrame(ob::VersusAutoplay::Active());
        extras.Screenshots(backend.framesRun(), [](const std::filesystem::path& file) {
            std::string error;
            const bool ok = ob::HeadlessScreenshot::Save(file, &error);
            if (!ok) ob::Log::Error(error);
            return ok;
        });
    }
    ob::Log::Info("headless run ended after " + std::to_string(backend.framesRun()) + " frames");
    return extras.Finish(backend.framesRun(), limit);
}

int RunWindow(ob::Engine& engine, const ob::AppOptions& options) {
    RunExtras extras;
    int exitCode = 0;
    if (!extras.Init(engine, options, exitCode)) return exitCode;
    const uint64_t limit = extras.FrameLimit(0);
    ob::SdlBackend::Options windowOptions;
    windowOptions.maxFrames = static_cast<int>(limit);
    auto backend = std::make_unique<ob::SdlBackend>(engine, windowOptions);
    std::string error;
    if (!backend->Init(&error)) {
        std::fprintf(stderr, "orbit-breaker: cannot open a window: %s\n(run with --headless to play without one)\n",
                     error.c_str());
        return 1;
    }
    if (!ob::SdlMixerAudioDevice::InstallDefault()) ob::Log::Warning("no sound device: the game plays silently");
    // At the end of each frame: screenshots of the frame about to be drawn, then the next input.
    ob::SdlBackend* window = backend.get();
    const int hook = engine.AddHook(ob::FramePhase::Render, [&engine, &extras, window] {
        extras.Screenshots(engine.frameCount(), [window](const std::filesystem::path& file) {
            window->RequestScreenshot(file);
            return true;
        });
        if (!extras.Tick()) engine.app().quitRequested = true;
    });
    engine.LoadSceneAsync(FirstScene(options));
    backend->Run();
    engine.RemoveHook(hook);
    const uint64_t frames = engine.frameCount();
    // Sound closes before SDL does; then the window; the engine's teardown then lets every
    // component save on its way out.
    ob::AudioDevice::Install(nullptr);
    backend.reset();
    return extras.Finish(frames, limit);
}

}  // namespace

int main(int argc, char** argv) {
    const ob::ParseResult parsed = ob::ParseAppOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(parsed.exitCode == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        return parsed.exitCode;
    }
    const ob::AppOptions& options = *parsed.options;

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

    return options.headless ? RunHeadless(*engine, options) : RunWindow(*engine, options);
}

// SdlBackend: the desktop (and later web/phone) backend. It opens a resizable portrait window
// (540 x 960 by default, high-DPI aware) with an accelerated SDL renderer (software when none;
// when that renderer is software, GL on llvmpipe included, frames go instead through the window
// surface, drawn by the software renderer, only the changed rectangles shown), letterboxes the game's 9:16 screen
// inside it, owns the main loop (poll events, Engine::Step with real seconds, draw the frame's draw list, present, wait
// for the app's target frame rate), and turns mouse, touch, keys and typed text into the engine's Input (mouse is
// pointer 0, each finger its own id from 1). It installs the SDL text-input service and the gamepad vibrator. Screen
// pixels in ApplicationInfo are the letterboxed area's drawable size. Not done here: sound (SDL2_mixer lives under
// audio/), window icons, fullscreen toggling.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/Letterbox.h"
#include "platform/backend/sdl/SurfacePresenter.h"
#include "platform/render/DrawListStamp.h"
#include "platform/render/PictureMemory.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace ob {

class Engine;
class RenderSystem;
class SdlDrawListRenderer;
class SdlTextInput;
class SdlVibrator;

class SdlBackend {
public:
    struct Options {
        std::string title = "Orbit Breaker";
        int windowWidth = 540;
        int windowHeight = 960;
        float designAspect = 9.0f / 16.0f;
        bool forceSoftware = false;  // skip the accelerated renderer
        bool hidden = false;         // no visible window (tests)
        int maxFrames = 0;           // stop after this many frames (0: until quit)
        // Compose whole frames with the software renderer: by default only without a GPU.
        enum class CpuCompose { Auto, Always, Never } cpuCompose = CpuCompose::Auto;
        // Sprite masks with render targets and blend modes where the renderer has them.
        bool gpuMasks = true;
        // Frames drawn by the software renderer into the window surface (only the changed
        // rectangles shown), or through the SDL renderer; Auto: the surface when the renderer
        // is software, GL included (llvmpipe).
        SurfacePresenter::Choice present = SurfacePresenter::Choice::Auto;
        // With Auto: a program (and its arguments) that tells which renderer the window would
        // get, run as a child (GlProbe), so that a software GL is never loaded here. Empty, or
        // without an answer: the renderer is made here and looked at.
        std::vector<std::string> rendererProbe;
    };

    // Frame intervals of the loop, in seconds, for the last frames.
    struct FrameStats {
        int frames = 0;
        double meanSeconds = 0, minSeconds = 0, maxSeconds = 0, p95Seconds = 0;
        double meanWorkSeconds = 0;  // events, step, draw and present, without the wait
    };

    SdlBackend(Engine& engine, Options options);
    explicit SdlBackend(Engine& engine) : SdlBackend(engine, Options{}) {}
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens the window and renderer; false (and `error`) when there is no display.
    bool Init(std::string* error = nullptr);
    // The loop, until the application asks to quit or maxFrames pass. The engine's teardown is
    // the caller's: destroy the backend, then the engine, and every component gets its
    // OnDisable / OnDestroy after the last frame.
    void Run();
    // One pass of the loop without the wait; false once quitting. A browser build calls this
    // from its animation-frame callback instead of Run.
    bool RunFrame();
    // The two halves of a pass, for a loop of the caller's: events and one engine step (false
    // once quitting), then drawing and presenting that frame.
    bool StepFrame();
    void Present();
    // Waits until the next frame is due at the app's target frame rate.
    void WaitForNextFrame();

    // Captures the next drawn frame (the letterboxed area) to a PNG file.
    void RequestScreenshot(std::filesystem::path png) { _screenshotPath = std::move(png); }
    bool lastScreenshotOk() const { return _screenshotOk; }

    FrameStats Stats() const;
    bool accelerated() const { return _accelerated; }
    // Frames go to the window surface (no SDL renderer: renderer() is null).
    bool surfacePresent() const { return _surface != nullptr; }
    const SurfacePresenter* surfacePresenter() const { return _surface.get(); }
    // The GL renderer's name when the SDL renderer was a GL one (even if then left for the
    // surface), or the one the renderer probe saw.
    const std::string& glRendererName() const { return _glRenderer; }
    bool gpuMasks() const;
    const std::string& rendererName() const { return _rendererName; }
    const Letterbox& letterbox() const { return _box; }
    SDL_Window* window() const { return _window; }
    SDL_Renderer* renderer() const { return _renderer; }
    uint64_t frames() const { return _frames; }
    // Frames not drawn because they would have looked like the one on screen.
    uint64_t framesSkipped() const { return _skipped; }
    // Frames not drawn (the one before stayed on screen) while their pictures were still being
    // decoded on a worker.
    uint64_t framesWaitedForPictures() const { return _framesWaited; }
    const PictureMemory& pictureMemory() const { return _pictureMemory; }
    // Output pixels the last drawn frame drew anew (the rest came from the kept last picture).
    size_t redrawnPixels() const;

    // Translates one SDL event into engine input or window state (exposed for tests).
    void HandleEvent(const SDL_Event& e);

private:
    void UpdateLetterbox();
    void ReleaseAllPointers();
    int FingerPointerId(int64_t fingerId, bool create);
    void CaptureScreenshot();
    void RecordWork();
    void PresentSurface(RenderSystem* rs);
    bool PicturesReady(const DrawList& list);

    Engine& _engine;
    Options _options;
    std::unique_ptr<RenderSystem> _ownRender;
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<SdlDrawListRenderer> _draw;
    std::unique_ptr<SurfacePresenter> _surface;
    std::string _glRenderer;
    std::unique_ptr<SdlTextInput> _textInput;
    std::unique_ptr<SdlVibrator> _vibrator;
    Letterbox _box;
    bool _sdlStarted = false;
    bool _accelerated = false;
    std::string _rendererName;
    bool _mouseDown = false;
    std::unordered_map<int64_t, int> _fingers;  // SDL finger id -> pointer id
    uint64_t _lastCounter = 0;
    double _nextDeadline = 0;
    double _workStart = 0;
    uint64_t _frames = 0;
    std::vector<double> _intervals;  // ring of recent frame intervals
    size_t _intervalNext = 0;
    std::vector<double> _work;
    size_t _workNext = 0;
    std::filesystem::path _screenshotPath;
    bool _screenshotOk = false;
    DrawListStamp _shown;  // what the window shows now
    uint64_t _skipped = 0;
    double _redrawnTotal = 0;    // output pixels drawn anew, over all drawn frames
    std::vector<Rect> _changed;  // scratch of the frame's changed areas
    // Drawn on the CPU: pictures from files are decoded ahead on workers, a frame whose pictures
    // are still being decoded is shown a little later rather than decoded in, and the pixels of
    // pictures not drawn for a while are freed past a budget.
    PictureMemory _pictureMemory;
    int _waitingFrames = 0;
    uint64_t _framesWaited = 0;
};

}  // namespace ob

#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>

#include "platform/backend/sdl/GlProbe.h"
#include "platform/backend/sdl/SdlDrawListRenderer.h"
#include "platform/backend/sdl/SdlKeys.h"
#include "platform/backend/sdl/SdlTextInput.h"
#include "platform/backend/sdl/SdlVibrator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SystemLanguage.h"
#include "platform/input/TextInputService.h"
#include "platform/input/Vibrator.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TextureDecoder.h"

namespace ob {

namespace {

constexpr size_t kStatFrames = 300;
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
// A probe child sets up a GL in well under a second even on a busy machine; past this the
// renderer is made here.
constexpr double kRendererProbeSeconds = 5.0;

double Now() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

SdlBackend::SdlBackend(Engine& engine, Options options) : _engine(engine), _options(std::move(options)) {
    _intervals.reserve(kStatFrames);
}

SdlBackend::~SdlBackend() {
    if (_frames > 0) {
        const double screen = std::max(1.0, static_cast<double>(_box.width()) * _box.height());
        const uint64_t notDrawn = _skipped + _framesWaited;
        const uint64_t drawn = _frames > notDrawn ? _frames - notDrawn : 0;
        const int share = drawn ? static_cast<int>(std::lround(100.0 * _redrawnTotal / screen / drawn)) : 0;
        Log::Info("sdl: " + std::to_string(_frames) + " frames, " + std::to_string(_skipped) +
                  " of them unchanged and not redrawn; the drawn ones redrew " + std::to_string(share) +
                  " % of the screen on average" +
                  (_surface ? "; " + std::to_string(_framesWaited) + " waited for pictures being decoded, " +
                                  std::to_string(_pictureMemory.releases()) + " idle pictures freed"
                            : std::string()));
    }
    if (TextInputService::Current() == _textInput.get()) TextInputService::SetCurrent(nullptr);
    _vibrator.reset();
    Vibrator::SetCurrent(nullptr);
    _draw.reset();
    _surface.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    if (_sdlStarted) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(kSubsystems);
    }
}

namespace {

// The first of the user's preferred locales (on Linux SDL reads the same variables as the C library).
std::string PreferredLanguage() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return SystemLanguage::FromEnvironment();
    std::string locale;
    if (locales[0].language) {
        locale = locales[0].language;
        if (locales[0].country) locale += std::string("_") + locales[0].country;
    }
    SDL_free(locales);
    return locale.empty() ? SystemLanguage::FromEnvironment() : SystemLanguage::FromLocale(locale);
}

}  // namespace

bool SdlBackend::Init(std::string* error) {
    // The probe child starts first: it sets up its GL while this process opens its window.
    GlProbe probe;
    if (_options.present == SurfacePresenter::Choice::Auto && !_options.forceSoftware &&
        !_options.rendererProbe.empty()) {
        std::string why;
        if (!probe.Start(_options.rendererProbe, &why))
            Log::Warning("sdl: cannot probe the window's renderer (" + why + "): it is made here");
    }
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a mouse is no finger
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    // The window surface is the system's own image (XShm on X11), not a texture of yet another
    // GL renderer: that is the whole point of presenting through it.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        if (error) *error = std::string("SDL video: ") + SDL_GetError();
        return false;
    }
    _sdlStarted = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Log::Info(std::string("sdl: no game controller support: ") + SDL_GetError());
    _engine.app().systemLanguage = PreferredLanguage();

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= _options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _window = SDL_CreateWindow(_options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               _options.windowWidth, _options.windowHeight, flags);
    if (!_window) {
        if (error) *error = std::string("SDL window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(_window, 90, 160);
    GlProbe::Plan plan = GlProbe::PlanFor(_options.present, {});
    std::string probed;
    if (probe.started()) {
        const double asked = Now();
        const GlProbe::Result seen = probe.Wait(kRendererProbeSeconds);
        const int waited = static_cast<int>(std::lround((Now() - asked) * 1000));
        plan = GlProbe::PlanFor(_options.present, seen);
        if (!seen.ok) Log::Warning("sdl: the window's renderer probe failed (" + seen.error + "): it is made here");
        if (seen.ok) {
            _glRenderer = seen.gl;
            probed = " (a probe saw " +
                     (seen.renderer.empty() ? std::string("no accelerated renderer") : seen.renderer) +
                     (seen.gl.empty() ? "" : " on " + seen.gl) + "; waited " + std::to_string(waited) + " ms for it)";
        }
    }
    const bool wantRenderer = plan != GlProbe::Plan::Surface;
    if (wantRenderer && !_options.forceSoftware) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED);
    if (wantRenderer && !_renderer) {
        if (!_options.forceSoftware)
            Log::Info(std::string("sdl: no accelerated renderer, using software: ") + SDL_GetError());
        _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (wantRenderer && !_renderer) {
        if (error) *error = std::string("SDL renderer: ") + SDL_GetError();
        return false;
    }
    SDL_RendererInfo info{};
    if (_renderer && SDL_GetRendererInfo(_renderer, &info) == 0) {
        _accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        _rendererName = info.name ? info.name : "";
    }
    if (_renderer) _glRenderer = SurfacePresenter::GlRendererOf(_renderer);
    if (SurfacePresenter::UseSurface(_options.present, info.flags, _rendererName, _glRenderer)) {
        // A software GL costs a whole-window copy and swap per frame: the window surface shows
        // just the changed rectangles.
        if (_renderer) SDL_DestroyRenderer(_renderer);
        _renderer = nullptr;
        _accelerated = false;
        _surface = std::make_unique<SurfacePresenter>();
        // Every frame is drawn: pictures the game announces are decoded before their first frame.
        TextureDecoder::SetPrefetchEnabled(true);
        if (!SDL_GetWindowSurface(_window)) {
            if (error) *error = std::string("SDL window surface: ") + SDL_GetError();
            return false;
        }
    }
    if (_rendererName.empty())
        Log::Info("sdl: frames drawn on the CPU into the window surface" + probed + ", no renderer made");
    else
        Log::Info("sdl: renderer " + _rendererName + (_glRenderer.empty() ? "" : " on " + _glRenderer) +
                  (_accelerated ? " (accelerated)" : " (software)") +
                  (_surface ? ", frames drawn on the CPU into the window surface" : ""));
    // Drawn on the CPU, pictures are wanted premultiplied only; uploads want them straight.
    TextureDecoder::SetDrawnFormAhead(_surface != nullptr);
    if (_renderer) {
        _draw = std::make_unique<SdlDrawListRenderer>(_renderer);
        _draw->SetGpuMasks(_options.gpuMasks);
        _draw->composeOnCpu = _options.cpuCompose == Options::CpuCompose::Always ||
                              (_options.cpuCompose == Options::CpuCompose::Auto && !_accelerated);
    }
    _textInput = std::make_unique<SdlTextInput>(_box);
    TextInputService::SetCurrent(_textInput.get());
    _vibrator = std::make_unique<SdlVibrator>();
    Vibrator::SetCurrent(_vibrator.get());
    // Keys go to the game until an input field asks for text.
    SDL_StopTextInput();
    if (!RenderSystem::Current()) _ownRender = std::make_unique<RenderSystem>(_engine);
    UpdateLetterbox();
    _lastCounter = SDL_GetPerformanceCounter();
    _nextDeadline = Now();
    return true;
}

void SdlBackend::UpdateLetterbox() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &dw, &dh);
    else {
#if SDL_VERSION_ATLEAST(2, 26, 0)
        SDL_GetWindowSizeInPixels(_window, &dw, &dh);
#else
        SDL_GetWindowSize(_window, &dw, &dh);
#endif
    }
    SDL_GetWindowSize(_window, &ww, &wh);
    _box.Update(dw, dh, ww, wh, _options.designAspect);
    _engine.app().screenWidth = _box.width();
    _engine.app().screenHeight = _box.height();
}

int SdlBackend::FingerPointerId(int64_t fingerId, bool create) {
    if (auto it = _fingers.find(fingerId); it != _fingers.end()) return it->second;
    if (!create) return -1;
    // The lowest free id from 1, so ids stay small as fingers come and go.
    int id = 1;
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& f : _fingers)
            if (f.second == id) {
                taken = true;
                ++id;
                break;
            }
    }
    _fingers[fingerId] = id;
    return id;
}

void SdlBackend::ReleaseAllPointers() {
    Input& in = _engine.input();
    if (_mouseDown) in.QueuePointer({PointerPhase::Cancel, 0, in.lastPointerPosition()});
    _mouseDown = false;
    for (const auto& f : _fingers) in.QueuePointer({PointerPhase::Cancel, f.second, in.lastPointerPosition()});
    _fingers.clear();
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
    Input& in = _engine.input();
    switch (e.type) {
        case SDL_QUIT: _engine.app().quitRequested = true; break;
        case SDL_WINDOWEVENT:
            // The window system may have lost or scaled the picture: draw the next frame anew.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_RESIZED) {
                _shown.Clear();
                if (_surface) _surface->Invalidate();
            }
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateLetterbox();
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAllPointers();
            else if (e.window.event == SDL_WINDOWEVENT_CLOSE) _engine.app().quitRequested = true;
            break;
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            const Vec2 p = _box.WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (!_box.Inside(p)) break;
            _mouseDown = true;
            in.QueuePointer({PointerPhase::Down, 0, p});
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !_mouseDown) break;
            in.QueuePointer({PointerPhase::Move, 0,
                             _box.WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !_mouseDown) break;
            _mouseDown = false;
            in.QueuePointer({PointerPhase::Up, 0,
                             _box.WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
            break;
        case SDL_FINGERDOWN: {
            const Vec2 p = _box.NormalizedToScreen(e.tfinger.x, e.tfinger.y);
            if (!_box.Inside(p)) break;
            in.QueuePointer({PointerPhase::Down, FingerPointerId(e.tfinger.fingerId, true), p});
            break;
        }
        case SDL_FINGERMOTION: {
            const int id = FingerPointerId(e.tfinger.fingerId, false);
            if (id > 0) in.QueuePointer({PointerPhase::Move, id, _box.NormalizedToScreen(e.tfinger.x, e.tfinger.y)});
            break;
        }
        case SDL_FINGERUP: {
            const int id = FingerPointerId(e.tfinger.fingerId, false);
            if (id <= 0) break;
            in.QueuePointer({PointerPhase::Up, id, _box.NormalizedToScreen(e.tfinger.x, e.tfinger.y)});
            _fingers.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode k = SdlKeys::FromScancode(e.key.keysym.scancode);
            if (k == KeyCode::None) break;
            // Held keys repeat only where repeating means something (erasing text).
            if (e.key.repeat && k != KeyCode::Backspace && k != KeyCode::Delete) break;
            in.QueueKey({k, e.type == SDL_KEYDOWN});
            break;
        }
        case SDL_TEXTINPUT:
            in.QueueText(e.text.text);
            if (_textInput) _textInput->SetComposition({});
            break;
        case SDL_TEXTEDITING:
            if (_textInput) _textInput->SetComposition(e.edit.text);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (_vibrator) _vibrator->OnControllerAdded(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (_vibrator) _vibrator->OnControllerRemoved(e.cdevice.which);
            break;
        default: break;
    }
}

bool SdlBackend::RunFrame() {
    if (!StepFrame()) return false;
    Present();
    return !_engine.app().quitRequested &&
           (_options.maxFrames <= 0 || _frames < static_cast<uint64_t>(_options.maxFrames));
}

bool SdlBackend::StepFrame() {
    if (!_renderer && !_surface) return false;
    _workStart = Now();
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    if (_engine.app().quitRequested) return false;

    const uint64_t now = SDL_GetPerformanceCounter();
    const double dt = static_cast<double>(now - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    _lastCounter = now;
    if (_frames > 0) {
        if (_intervals.size() < kStatFrames) _intervals.push_back(dt);
        else _intervals[_intervalNext] = dt;
        _intervalNext = (_intervalNext + 1) % kStatFrames;
    }
    if (_vibrator) _vibrator->Update(SDL_GetTicks64());

    _engine.Step(_frames == 0 ? 0.0 : dt);
    ++_frames;
    return true;
}

void SdlBackend::Present() {
    RenderSystem* rs = RenderSystem::Current();
    if (_surface) {
        PresentSurface(rs);
        return;
    }
    // A frame that would look exactly like the one on screen is neither drawn nor presented:
    // an idle screen then costs only the engine step. Else only where it changed is drawn anew
    // (a screenshot always draws the whole frame).
    if (rs && _screenshotPath.empty() && _shown.ChangedAreas(rs->drawList(), _changed)) {
        if (_changed.empty()) {
            ++_skipped;
            RecordWork();
            return;
        }
        _draw->SetChangedAreas(_changed, _shown.UnchangedPrefix(rs->drawList()));
    }
    SDL_SetRenderTarget(_renderer, nullptr);
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    const SDL_Rect viewport{_box.x(), _box.y(), _box.width(), _box.height()};
    // The frame covers the letterboxed area: only the bars around it are cleared (on a software
    // GL a full clear is a fill of the whole window every frame).
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(_renderer, &outW, &outH);
    if (!rs || rs->drawList().width() <= 0 || rs->drawList().height() <= 0) {
        SDL_RenderClear(_renderer);
    } else {
        const SDL_Rect bars[] = {{0, 0, outW, viewport.y},
                                 {0, viewport.y + viewport.h, outW, outH - viewport.y - viewport.h},
                                 {0, viewport.y, viewport.x, viewport.h},
                                 {viewport.x + viewport.w, viewport.y, outW - viewport.x - viewport.w, viewport.h}};
        for (const SDL_Rect& bar : bars)
            if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(_renderer, &bar);
    }
    if (rs) {
        _draw->Draw(rs->drawList(), viewport);
        _redrawnTotal += static_cast<double>(_draw->redrawnPixels());
    }
    if (!_screenshotPath.empty()) CaptureScreenshot();
    SDL_RenderPresent(_renderer);
    if (rs) _shown.Capture(rs->drawList());
    else _shown.Clear();
    RecordWork();
}

bool SdlBackend::PicturesReady(const DrawList& list) {
    if (!TextureDecoder::PrefetchEnabled()) return true;
    bool ready = true;
    auto check = [&ready](const TexturePtr& t) {
        if (!t || t->PixelsReady()) return;
        TextureDecoder::Prefetch(t);  // all of the frame's missing pictures decode side by side
        ready = false;
    };
    for (const DrawItem& item : list.items()) check(item.texture);
    for (const DrawMask& mask : list.masks()) check(mask.texture);
    // A picture slower than this is waited for in the frame (it then decodes or is taken from
    // the worker), so the screen never stands still for long.
    constexpr int kMostFramesWaited = 10;
    if (ready || ++_waitingFrames > kMostFramesWaited) {
        _waitingFrames = 0;
        return true;
    }
    ++_framesWaited;
    return false;
}

void SdlBackend::PresentSurface(RenderSystem* rs) {
    static const DrawList kNothing;
    // Pictures decoded ahead count in the budget from now on, drawn or not.
    for (const TexturePtr& t : TextureDecoder::TakeDecoded(SIZE_MAX)) _pictureMemory.Use(t);
    // Decoding a large picture in the frame would hold the window up for tens of milliseconds:
    // the screen keeps its last picture until the workers have them (a screenshot waits).
    if (rs && _screenshotPath.empty() && !PicturesReady(rs->drawList())) {
        RecordWork();
        return;
    }
    const std::vector<Rect>* changed = nullptr;
    size_t prefix = 0;
    if (rs && _screenshotPath.empty() && _shown.ChangedAreas(rs->drawList(), _changed)) {
        if (_changed.empty()) {
            ++_skipped;
            RecordWork();
            return;
        }
        changed = &_changed;
        prefix = _shown.UnchangedPrefix(rs->drawList());
    }
    _surface->Present(_window, rs ? rs->drawList() : kNothing, _box, changed, prefix);
    _redrawnTotal += static_cast<double>(_surface->redrawnPixels());
    if (!_screenshotPath.empty()) {
        const Texture& frame = _surface->frame();
        Texture shot(frame.width(), frame.height());
        if (frame.width() > 0 && frame.height() > 0)
            std::memcpy(shot.pixels(), frame.pixels(), frame.stride() * static_cast<size_t>(frame.height()));
        for (size_t i = 3; i < shot.stride() * static_cast<size_t>(shot.height()); i += 4) shot.pixels()[i] = 255;
        std::string error;
        _screenshotOk = shot.width() > 0 && shot.SavePng(_screenshotPath, &error);
        if (!_screenshotOk) Log::Error("sdl: screenshot: " + (error.empty() ? std::string("no frame") : error));
        _screenshotPath.clear();
    }
    if (rs) {
        _shown.Capture(rs->drawList());
        // Idle by the game's clock: frames running late must not keep more of the game's pictures.
        _pictureMemory.Frame(rs->drawList(), _engine.clock().time());
    } else {
        _shown.Clear();
    }
    RecordWork();
}

void SdlBackend::RecordWork() {
    const double work = Now() - _workStart;
    if (_work.size() < kStatFrames) _work.push_back(work);
    else _work[_workNext] = work;
    _workNext = (_workNext + 1) % kStatFrames;
}

void SdlBackend::Run() {
    _nextDeadline = Now();
    while (RunFrame()) WaitForNextFrame();
}

void SdlBackend::WaitForNextFrame() {
    const int fps = _engine.app().targetFrameRate;
    if (fps <= 0) return;
    const double period = 1.0 / fps;
    _nextDeadline += period;
    double now = Now();
    // After a stall, pace from now rather than racing to catch up.
    if (now - _nextDeadline > period) _nextDeadline = now;
    // Sleep the whole wait: the kernel wakes us within a fraction of a millisecond, and since the
    // deadline advances by whole periods a late wake-up costs no drift. Spinning here cost a core.
    while ((now = Now()) < _nextDeadline)
        std::this_thread::sleep_for(std::chrono::duration<double>(_nextDeadline - now));
}

void SdlBackend::CaptureScreenshot() {
    const int w = _box.width(), h = _box.height();
    Texture shot(w, h);
    const SDL_Rect area{0, 0, w, h};  // relative to the letterbox viewport
    _screenshotOk = SDL_RenderReadPixels(_renderer, &area, SDL_PIXELFORMAT_RGBA32, shot.pixels(),
                                         static_cast<int>(shot.stride())) == 0;
    if (_screenshotOk) {
        for (size_t i = 3; i < shot.stride() * h; i += 4) shot.pixels()[i] = 255;
        std::string error;
        _screenshotOk = shot.SavePng(_screenshotPath, &error);
        if (!_screenshotOk) Log::Error("sdl: screenshot: " + error);
    } else {
        Log::Error(std::string("sdl: screenshot: ") + SDL_GetError());
    }
    _screenshotPath.clear();
}

size_t SdlBackend::redrawnPixels() const {
    if (_surface) return _surface->redrawnPixels();
    return _draw ? _draw->redrawnPixels() : 0;
}

bool SdlBackend::gpuMasks() const { return _draw && _draw->gpuMasks() && !_draw->composeOnCpu; }

SdlBackend::FrameStats SdlBackend::Stats() const {
    FrameStats s;
    s.frames = static_cast<int>(_intervals.size());
    if (_intervals.empty()) return s;
    std::vector<double> v = _intervals;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double d : v) sum += d;
    s.meanSeconds = sum / v.size();
    s.minSeconds = v.front();
    s.maxSeconds = v.back();
    s.p95Seconds = v[std::min(v.size() - 1, static_cast<size_t>(v.size() * 0.95))];
    double work = 0;
    for (double d : _work) work += d;
    s.meanWorkSeconds = _work.empty() ? 0 : work / _work.size();
    return s;
}

}  // namespace ob

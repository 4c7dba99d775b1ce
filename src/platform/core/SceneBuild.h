// SceneBuild: a scene builder that makes its scene over several frames, so that no frame of a
// load carries the whole build. The builder is a coroutine; each `co_await SceneBuild::NextFrame()`
// ends the part of this frame, and the engine resumes the build in the next frame of the load while
// the scenes already loaded keep running and drawing. Objects made meanwhile belong to the scene
// being built, which nothing sees (walks, look-ups, input) and where nothing wakes until it is
// switched in. `co_await SceneBuild::Activation()` waits for that switch: what follows runs in the
// frame the scene goes live, after the scenes it replaces are gone and before anything in it wakes
// (the place for what reads the player's data, which may change while the scene is being built).
//
//   SceneBuild BuildMenu(Scene&) {
//       GameObject* canvas = MakeCanvas();
//       co_await SceneBuild::NextFrame();
//       Text* name = MakePanels(canvas);
//       co_await SceneBuild::Activation();
//       name->text = CurrentName();
//   }
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace ob {

class SceneBuild {
public:
    enum class Pause { None, NextFrame, Activation };

    struct promise_type {
        Pause pause = Pause::None;
        std::exception_ptr failure;

        SceneBuild get_return_object() { return SceneBuild(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // Nothing runs until the engine resumes the build in the first frame of its load.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    struct Awaiter {
        Pause pause;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) const noexcept { h.promise().pause = pause; }
        void await_resume() const noexcept {}
    };
    // Ends this frame's part of the build.
    static Awaiter NextFrame() { return {Pause::NextFrame}; }
    // Waits for the frame the scene is switched in.
    static Awaiter Activation() { return {Pause::Activation}; }

    SceneBuild() = default;
    explicit SceneBuild(Handle h) : _handle(h) {}
    SceneBuild(SceneBuild&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    SceneBuild& operator=(SceneBuild&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    SceneBuild(const SceneBuild&) = delete;
    SceneBuild& operator=(const SceneBuild&) = delete;
    ~SceneBuild() { Reset(); }

    bool valid() const { return static_cast<bool>(_handle); }
    bool done() const { return !_handle || _handle.done(); }
    // Whether the build has made all it can before its scene is switched in.
    bool waitingForActivation() const {
        return _handle && !_handle.done() && _handle.promise().pause == Pause::Activation;
    }
    // Runs the next part; an exception thrown by the builder ends the build and is rethrown here.
    void Resume() {
        if (done()) return;
        _handle.promise().pause = Pause::None;
        _handle.resume();
        if (std::exception_ptr failure = std::exchange(_handle.promise().failure, nullptr)) {
            Reset();
            std::rethrow_exception(failure);
        }
    }
    // Runs every part left (a build that has to finish in one frame).
    void Finish() {
        while (!done()) Resume();
    }

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

}  // namespace ob

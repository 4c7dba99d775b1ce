// Timed routines: C++20 coroutines hosted by a component, resumed by the engine once per frame.
//
//   Routine Blink(Image* img) {
//       for (int i = 0; i < 3; ++i) { img->SetActive(false); co_await Wait::Seconds(TimeLine::UI, 0.2f); ... }
//   }
//   host->StartRoutine(Blink(img));
//
// A routine runs at once up to its first wait. Waits: NextFrame (resumed after the next frame's
// Update), Seconds on a time line, Until a condition holds, EndOfFrame (after drawing), or another
// Routine (runs nested to its end). A routine ends when its host is disabled or destroyed, or when
// StopRoutine / StopAllRoutines is called. The scheduler lives in Engine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace ob {

// The time lines a wait can count in. Object and UI time are supplied by the game's time
// controller when it exists (pause and speed); Real is the engine's unclamped wall-clock delta.
enum class TimeLine : uint8_t { Engine, Object, UI, Real };

using RoutineId = uint64_t;
inline constexpr RoutineId kNoRoutine = 0;

struct RoutineState;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Until, EndOfFrame };

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _handle(h) {}
    Routine(Routine&& o) noexcept : _handle(std::exchange(o._handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            _handle = std::exchange(o._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(_handle); }
    Handle Release() { return std::exchange(_handle, {}); }

    // Awaiting a routine runs it nested inside the awaiting one, to its end.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

// The scheduler's bookkeeping for one started routine (owned by Engine).
struct RoutineState {
    RoutineId id = kNoRoutine;
    const void* host = nullptr;  // the hosting component
    Routine::Handle root;
    std::coroutine_handle<> resumePoint;  // innermost suspended frame
    WaitKind wait = WaitKind::None;
    TimeLine line = TimeLine::Engine;
    float remaining = 0;
    std::function<bool()> until;
    uint64_t suspendedFrame = 0;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

namespace detail {
void SuspendOn(RoutineState* state, std::coroutine_handle<> h, WaitKind kind);
}

namespace Wait {

struct Awaiter {
    WaitKind kind;
    TimeLine line = TimeLine::Engine;
    float seconds = 0;
    std::function<bool()> until;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        RoutineState* s = h.promise().state;
        s->line = line;
        s->remaining = seconds;
        s->until = std::move(until);
        detail::SuspendOn(s, h, kind);
    }
    void await_resume() const noexcept {}
};

inline Awaiter NextFrame() { return {WaitKind::NextFrame}; }
inline Awaiter EndOfFrame() { return {WaitKind::EndOfFrame}; }
inline Awaiter Seconds(TimeLine line, float seconds) { return {WaitKind::Seconds, line, seconds}; }
inline Awaiter Until(std::function<bool()> condition) {
    return {WaitKind::Until, TimeLine::Engine, 0, std::move(condition)};
}

}  // namespace Wait
}  // namespace ob

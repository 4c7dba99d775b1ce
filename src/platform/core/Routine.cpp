/*
 * Passes control between nested routines and records where a suspended one is to be resumed.
 */
#include "platform/core/Routine.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace ob {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    // A nested routine hands control straight back to its parent; only a root marks the state
    // finished.
    if (p.continuation) return p.continuation;
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown to learn its type. Nothing escapes, so the routine still reaches its final
        // suspend and a waiting parent carries on.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("a routine stopped on an exception: ") + e.what());
    } catch (...) {
        Log::Error("a routine stopped on an unknown exception");
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    // Sharing the parent's state lets a wait inside the child suspend the whole chain.
    _handle.promise().state = parent.promise().state;
    _handle.promise().continuation = parent;
    return _handle;
}

namespace detail {
void SuspendOn(RoutineState* state, std::coroutine_handle<> h, WaitKind kind) {
    state->wait = kind;
    state->resumePoint = h;
    state->suspendedFrame = Engine::Get().frameCount();
}
}  // namespace detail

}  // namespace ob

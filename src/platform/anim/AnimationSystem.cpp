#include "platform/anim/AnimationSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/TweenManager.h"
#include "platform/core/Engine.h"

namespace ob {

namespace {

// Lives inside the hook: when the engine drops its hooks (it is destroyed), the guard dies and
// the system knows to hook the next engine.
struct HookGuard {};

struct State {
    std::vector<Animator*> animators;  // null slots while a tick walks the list
    int walking = 0;
    bool holes = false;
    std::weak_ptr<HookGuard> hooked;
};

State& S() {
    static State s;
    return s;
}

void Compact(State& s) {
    if (!s.holes || s.walking > 0) return;
    s.animators.erase(std::remove(s.animators.begin(), s.animators.end(), nullptr), s.animators.end());
    s.holes = false;
}

}  // namespace

void AnimationSystem::EnsureHook() {
    State& s = S();
    if (!s.hooked.expired() || !Engine::Exists()) return;
    auto guard = std::make_shared<HookGuard>();
    s.hooked = guard;
    Engine& engine = Engine::Get();
    engine.AddHook(FramePhase::AfterUpdate, [guard, &engine] { Tick(engine.clock().deltaTime()); });
}

void AnimationSystem::Add(Animator* animator) {
    EnsureHook();
    State& s = S();
    if (std::find(s.animators.begin(), s.animators.end(), animator) == s.animators.end())
        s.animators.push_back(animator);
}

void AnimationSystem::Remove(Animator* animator) {
    State& s = S();
    auto it = std::find(s.animators.begin(), s.animators.end(), animator);
    if (it == s.animators.end()) return;
    *it = nullptr;
    s.holes = true;
    Compact(s);
}

void AnimationSystem::Tick(float deltaSeconds) {
    State& s = S();
    ++s.walking;
    // Animators enabled during the walk start on the next frame.
    const size_t count = s.animators.size();
    for (size_t i = 0; i < count; ++i) {
        if (Animator* a = s.animators[i]) a->Advance(deltaSeconds);
    }
    --s.walking;
    Compact(s);
    TweenManager::Tick(deltaSeconds);
}

size_t AnimationSystem::AnimatorCount() {
    const State& s = S();
    return static_cast<size_t>(
        std::count_if(s.animators.begin(), s.animators.end(), [](const Animator* a) { return a != nullptr; }));
}

}  // namespace ob

// TweenManager: the running tweens. The animation system ticks it once per frame after the
// animators; tweens started during a tick first move on the next one. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/anim/Tween.h"

namespace ob {

class TweenManager {
public:
    // Starts running a tween (the factories call this).
    static void Add(TweenPtr tween);
    // `engineDelta` is the engine's frame delta; tweens on other time lines read their own.
    static void Tick(float engineDelta);

    // Tweens whose target is `target` (all running tweens when null).
    static int Kill(const GameObject* target, bool complete = false);
    static int Pause(const GameObject* target);
    static int Play(const GameObject* target);
    static size_t Count(const GameObject* target = nullptr);
    static size_t PlayingCount(const GameObject* target = nullptr);
    // Kills every tween without callbacks (tests, engine teardown).
    static void Clear();

    // Calls fn on each live tween with the target (used to hand a running shake over).
    template <class Fn>
    static void ForEach(const GameObject* target, Fn&& fn);

private:
    static std::vector<TweenPtr>& List();
};

template <class Fn>
void TweenManager::ForEach(const GameObject* target, Fn&& fn) {
    for (auto& t : List())
        if (t && t->IsActive() && (!target || t->HasTarget(target))) fn(*t);
}

}  // namespace ob

/*
 * Keeps started tweens in one shared list and moves each active one forward per tick, by the delta
 * of its own time line. A finished or killed tween stays in the list as a dead entry until a sweep
 * at the end of a tick, so the other methods test for activity before they count or touch an
 * entry.
 */
#include "platform/anim/TweenManager.h"

#include <algorithm>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Engine.h"

namespace ob {

namespace {
// Depth of running Tick calls. Entries may be erased only at zero, because an outer loop still
// indexes the list.
int g_walking = 0;
}

std::vector<TweenPtr>& TweenManager::List() {
    static std::vector<TweenPtr> list;
    return list;
}

void TweenManager::Add(TweenPtr tween) {
    if (!tween) return;
    AnimationSystem::EnsureHook();
    List().push_back(std::move(tween));
}

void TweenManager::Tick(float engineDelta) {
    auto& list = List();
    ++g_walking;
    // Fixing the count here keeps tweens added by callbacks out of this pass.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        // Held by value: a callback may add tweens and move the list's storage.
        TweenPtr t = list[i];
        if (!t || !t->IsActive()) continue;
        float d = engineDelta;
        if (t->timeLine() != TimeLine::Engine && Engine::Exists()) d = Engine::Get().Delta(t->timeLine());
        t->Advance(d);
    }
    --g_walking;
    if (g_walking == 0)
        list.erase(std::remove_if(list.begin(), list.end(), [](const TweenPtr& t) { return !t || !t->IsActive(); }),
                   list.end());
}

int TweenManager::Kill(const GameObject* target, bool complete) {
    // Copies keep the tweens alive and the loop valid if a callback adds to the list during a
    // kill.
    std::vector<TweenPtr> hits;
    for (auto& t : List())
        if (t && t->IsActive() && (!target || t->HasTarget(target))) hits.push_back(t);
    for (auto& t : hits) t->Kill(complete);
    return static_cast<int>(hits.size());
}

int TweenManager::Pause(const GameObject* target) {
    int n = 0;
    for (auto& t : List())
        if (t && t->IsActive() && (!target || t->HasTarget(target))) {
            t->Pause();
            ++n;
        }
    return n;
}

int TweenManager::Play(const GameObject* target) {
    int n = 0;
    for (auto& t : List())
        if (t && t->IsActive() && (!target || t->HasTarget(target))) {
            t->Play();
            ++n;
        }
    return n;
}

size_t TweenManager::Count(const GameObject* target) {
    size_t n = 0;
    for (auto& t : List())
        if (t && t->IsActive() && (!target || t->HasTarget(target))) ++n;
    return n;
}

size_t TweenManager::PlayingCount(const GameObject* target) {
    size_t n = 0;
    for (auto& t : List())
        if (t && t->IsPlaying() && (!target || t->HasTarget(target))) ++n;
    return n;
}

void TweenManager::Clear() {
    auto& list = List();
    for (auto& t : list)
        if (t) t->OnComplete(nullptr).OnKill(nullptr).Kill(false);
    // Inside a tick the dead entries stay, since Tick still indexes up to its saved count; its
    // sweep removes them.
    if (g_walking == 0) list.clear();
}

}  // namespace ob

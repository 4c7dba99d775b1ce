// Checks that the interface's layout pass, which lays out only what was marked as changed, left
// every rectangle where a pass over everything puts it: a difference is a change that was not
// marked. Reads the state of every RectTransform of the loaded scenes, runs the whole pass, and
// names what moved, and any rectangle kept from before that differs from one worked out afresh.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace ob::test {

struct RectState {
    RectTransform* rt;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, position, world, reference;
    Rect rect;
    bool operator==(const RectState&) const = default;
};

inline std::vector<RectState> RectStates(Engine& engine) {
    std::vector<Scene*> scenes = engine.LoadedScenes();
    scenes.push_back(&engine.persistentScene());
    std::vector<RectTransform*> all;
    for (Scene* s : scenes)
        for (const auto& root : s->roots()) root->GetComponentsInChildren(all, true);
    std::vector<RectState> out;
    out.reserve(all.size());
    for (RectTransform* rt : all) {
        const Vec3 p = rt->transform().localPosition;
        const Vec3 w = rt->transform().position();
        out.push_back({rt,
                       rt->anchorMin(),
                       rt->anchorMax(),
                       rt->pivot(),
                       rt->sizeDelta(),
                       {p.x, p.y},
                       {w.x, w.y},
                       rt->anchorReference(),
                       rt->rect()});
    }
    return out;
}

// The rectangle worked out afresh from the canvas down, without any kept result.
inline Rect FreshRect(const RectTransform& rt) {
    const GameObject* p = rt.gameObject()->parent();
    const RectTransform* prt = p ? p->GetComponent<RectTransform>() : nullptr;
    return rt.RectIn(prt ? FreshRect(*prt) : Rect{});
}

inline std::string Describe(const RectState& s) {
    std::ostringstream o;
    o << "pos " << s.position.x << "," << s.position.y << " size " << s.sizeDelta.x << "," << s.sizeDelta.y << " rect "
      << s.rect.x << "," << s.rect.y << " " << s.rect.width << "x" << s.rect.height;
    return o.str();
}

// "" when a pass over everything changes nothing, else the first differences.
inline std::string LayoutMismatch(Engine& engine) {
    UISystem* ui = UISystem::Existing();
    if (!ui) return "";
    const std::vector<RectState> before = RectStates(engine);
    ui->LayoutEverything();
    const std::vector<RectState> after = RectStates(engine);
    if (before.size() != after.size()) return "the pass changed the number of elements";
    std::string out;
    int shown = 0;
    for (size_t i = 0; i < before.size() && shown < 5; ++i) {
        if (before[i] == after[i]) continue;
        out += before[i].rt->gameObject()->Path() + ": " + Describe(before[i]) + " -> " + Describe(after[i]) + "\n";
        ++shown;
    }
    for (size_t i = 0; i < after.size() && shown < 5; ++i) {
        if (after[i].rect == FreshRect(*after[i].rt)) continue;
        out += after[i].rt->gameObject()->Path() + ": a kept rectangle that no longer holds\n";
        ++shown;
    }
    return out;
}

}  // namespace ob::test

// EventSystem: turns the frame's raw pointer events (Engine input, screen pixels) into interface
// events: it hit-tests each pointer against the canvases front to back and sends enter/exit,
// down, up, click, begin-drag/drag/end-drag to the first handler on the hit object or above it.
// Each pointer (mouse 0, touches 1..) has its own press and drag, so several can be held at
// once. A click is sent on release only to the object that took the press, if the release is
// over it (or its children) and no drag by another object took the pointer over. The UISystem
// owns the one instance and runs it at the engine's EarlyUpdate.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/PointerEventData.h"

namespace ob {

class EventSystem {
public:
    // The running instance (of the UISystem), or nullptr.
    static EventSystem* current();

    // Screen pixels a pointer must move before a drag starts.
    float pixelDragThreshold = 10;
    // Two clicks within this many real seconds count as a double click.
    double doubleClickSeconds = 0.3;

    // Finds the front-most touch target at a screen point (set by the UISystem).
    std::function<GameObject*(Vec2)> raycaster;

    void Process(const std::vector<PointerEvent>& events);

    GameObject* currentSelectedGameObject() const { return _selected.get(); }
    void SetSelectedGameObject(GameObject* object);
    // Whether the pointer (any pointer for -1) is over an interface touch target.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    const PointerEventData* GetPointer(int pointerId) const;
    // Releases every pressed pointer without clicks (when input is lost).
    void CancelAll();

    // --- dispatch helpers ---
    // The first object from `object` up whose active components implement I.
    template <class I>
    static GameObject* GetEventHandler(GameObject* object) {
        for (GameObject* o = object; o; o = o->parent())
            if (HasHandler<I>(o)) return o;
        return nullptr;
    }
    template <class I>
    static bool HasHandler(const GameObject* o) {
        for (auto& c : o->components())
            if (c->isActiveAndEnabled() && c->template As<I>()) return true;
        return false;
    }
    // Calls `fn` on every active component of `object` implementing I; false when there is none.
    template <class I, class F>
    static bool Execute(GameObject* object, F&& fn) {
        if (!object) return false;
        std::vector<WeakRef<Component>> targets;
        for (auto& c : object->components())
            if (c->isActiveAndEnabled() && c->template As<I>()) targets.emplace_back(c.get());
        for (auto& w : targets)
            if (Component* c = w.get(); c && c->isActiveAndEnabled())
                if (I* h = c->template As<I>()) fn(*h);
        return !targets.empty();
    }
    // Execute on the first handler from `object` up; returns the object that took it.
    template <class I, class F>
    static GameObject* ExecuteHierarchy(GameObject* object, F&& fn) {
        GameObject* target = GetEventHandler<I>(object);
        if (target) Execute<I>(target, fn);
        return target;
    }

private:
    void Down(PointerEventData& d, Vec2 pos);
    void Move(PointerEventData& d, Vec2 pos);
    void Up(PointerEventData& d, Vec2 pos, bool cancel);
    void Drag(PointerEventData& d);
    void UpdateHover(PointerEventData& d, GameObject* target);
    GameObject* Hit(Vec2 pos) const { return raycaster ? raycaster(pos) : nullptr; }

    std::map<int, PointerEventData> _pointers;
    WeakRef<GameObject> _selected;
    bool _selecting = false;
};

}  // namespace ob

// Singleton<T>: the base of the long-lived services. `Instance()` creates the service on first
// use (a new object named after T, kept across scene loads) and hands out the one instance; if
// the engine has destroyed it, the next read creates a fresh one, which reloads its data in Awake.
// A T placed in a scene by hand does not register itself; only this creation path sets it.
#pragma once

#include <typeinfo>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace ob {

template <class T>
class Singleton : public Component {
public:
    static T* Instance() {
        if (instance) return instance.get();
        // An Awake that reads Instance() while its own creation is under way finds itself.
        if (_pending) return static_cast<T*>(_pending);
        CreateNewObject();
        return instance.get();
    }
    // Forces creation at a chosen moment (the start-up uses it to fix the order of loading).
    static T* Create() { return Instance(); }
    // True when an instance is alive (without creating one).
    static bool Exists() { return static_cast<bool>(instance); }

protected:
    Singleton() {
        if (_creating) _pending = this;
    }

    static inline WeakRef<T> instance;

private:
    static void CreateNewObject() {
        GameObject* object = GameObject::Create(ShortTypeName(typeid(T)));
        GameObject::DontDestroyOnLoad(object);
        _creating = true;
        T* component = nullptr;
        try {
            component = object->AddComponent<T>();
        } catch (...) {
            // A creation that fails (a table defect) leaves no half-made service behind.
            _creating = false;
            _pending = nullptr;
            GameObject::Destroy(object);
            throw;
        }
        _creating = false;
        _pending = nullptr;
        instance = component;
    }

    static inline bool _creating = false;
    static inline Component* _pending = nullptr;
};

}  // namespace ob

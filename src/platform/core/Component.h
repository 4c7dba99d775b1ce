// Component: behaviour attached to a GameObject. The engine calls, in this order:
//   Awake      once, when the object is first active in the hierarchy (at AddComponent if it is);
//   OnEnable   each time the component becomes enabled on an active object;
//   Start      once, at the start of the first frame in which it is enabled, before its first Update;
//   Update / LateUpdate  every frame while enabled and active;
//   OnDisable  when it stops being enabled or its object stops being active (also before destruction);
//   OnDestroy  when it is destroyed (only if Awake ran).
// Components are owned by their GameObject. To be copied by Instantiate, derive through
// Copyable<Derived> (or override Clone). Hold references to objects and components as Ref<T>
// members: a copy then points at its own parts without further code (see Ref.h).
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "platform/core/CloneMap.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace ob {

class GameObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform& transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and its OnEnable has run.
    bool isActiveAndEnabled() const { return _isOn; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Timed routines hosted by this component. Starting on a component that is not active and
    // enabled logs an error and returns kNoRoutine (the routine never runs).
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // A copy of this component for Instantiate; the default is "not copyable" (nullptr, logged).
    virtual std::unique_ptr<Component> Clone() const;
    // After a hierarchy is copied and its Ref members fixed: for what a copy must do beyond that
    // (plain pointers, state that must not carry over).
    virtual void RemapReferences(const CloneMap&) {}

    // Type name for logs and the object that Singleton creates.
    virtual std::string TypeName() const;

    // This component as a T (a base or interface of its class), or nullptr; like dynamic_cast,
    // but a table look-up after the first time for each concrete class.
    template <class T>
    T* As() const {
        if (!_concreteType) _concreteType = component_cast::ConcreteTypeNumber(typeid(*this));
        return component_cast::Cast<T>(this, _concreteType);
    }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The object was given another parent (its children keep theirs).
    virtual void OnTransformParentChanged() {}

private:
    friend class GameObject;
    friend class Engine;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _isOn = false;
    bool _destroying = false;
    bool _startQueued = false;
    size_t _slot = static_cast<size_t>(-1);  // index in the engine's update list while on
    mutable uint32_t _concreteType = 0;      // number of the concrete class (0: not known yet)
};

// CRTP helper: gives a component the copy that Instantiate needs, through its copy constructor.
template <class Derived, class Base = Component>
class Copyable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// Demangled type name without namespaces (for example "TimeController").
std::string ShortTypeName(const std::type_info& info);

}  // namespace ob

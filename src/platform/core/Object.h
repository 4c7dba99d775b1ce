// Base of everything the engine owns (game objects and components), and a weak reference that
// turns empty when its target is destroyed. The engine marks an object dead when it frees it;
// a WeakRef read after that gives nullptr instead of a dangling pointer.
#pragma once

#include <cstdint>
#include <memory>

namespace ob {

class Object {
public:
    Object();
    // A copy is a new object with its own identity (templates are copied this way).
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    uint64_t GetInstanceID() const { return _instanceId; }
    bool IsAlive() const { return *_alive; }
    const std::shared_ptr<bool>& AliveToken() const { return _alive; }

private:
    std::shared_ptr<bool> _alive;
    uint64_t _instanceId;
};

template <class T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(std::nullptr_t) {}
    WeakRef(T* p) { Reset(p); }
    WeakRef& operator=(T* p) {
        Reset(p);
        return *this;
    }

    void Reset(T* p = nullptr) {
        _ptr = p;
        _alive = p ? std::weak_ptr<bool>(static_cast<const Object*>(p)->AliveToken()) : std::weak_ptr<bool>();
    }
    T* get() const {
        if (!_ptr) return nullptr;
        auto alive = _alive.lock();
        return alive && *alive ? _ptr : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // The pointer as stored, alive or not (only for identity comparisons).
    T* raw() const { return _ptr; }

private:
    T* _ptr = nullptr;
    std::weak_ptr<bool> _alive;
};

}  // namespace ob

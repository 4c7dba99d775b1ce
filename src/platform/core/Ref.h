// Ref<T>: a component's reference to a GameObject or Component (its own parts or anything else).
// It reads like a pointer and turns empty when its target is destroyed, as WeakRef does. When
// Instantiate copies a hierarchy, every Ref made as part of the copy (member, struct member, vector
// element) enters itself for fixing: once the whole copy stands, a Ref into the copied hierarchy
// points at the copy's part, and one outside it stays as it is. No per-class remapping code.
#pragma once

#include <cstddef>

#include "platform/core/CloneMap.h"
#include "platform/core/Object.h"

namespace ob {

template <class T>
class Ref : public WeakRef<T> {
public:
    Ref() { Enter(); }
    Ref(std::nullptr_t) { Enter(); }
    Ref(T* p) {
        Reset(p);
        Enter();
    }
    Ref(const Ref& o) : WeakRef<T>(o), _fix(o._fix) { Enter(); }
    // A move is a copy: the source keeps its target, so nothing is left half-moved in a copy.
    Ref(Ref&& o) noexcept : WeakRef<T>(o), _fix(o._fix) { Enter(); }
    ~Ref() { CloneFixups::Leave(this); }

    Ref& operator=(const Ref& o) {
        WeakRef<T>::operator=(o);
        _fix = o._fix;
        return *this;
    }
    Ref& operator=(T* p) {
        Reset(p);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        WeakRef<T>::operator=(WeakRef<T>());
        _fix = nullptr;
        return *this;
    }
    void Reset(T* p = nullptr) {
        WeakRef<T>::Reset(p);
        _fix = p ? &FixTyped : nullptr;
    }

    // Reads as the pointer (nullptr once the target is destroyed).
    operator T*() const { return this->get(); }

private:
    using TypedFix = void (*)(Ref& ref, const CloneMap& map);

    // Copying and fixing go through `_fix`, chosen where a target was set (and T was a complete
    // type), so a Ref to a type only declared where it is copied still compiles.
    void Enter() { CloneFixups::Enter(this, &Fix, CloneFixups::kReferences); }
    static void Fix(void* self, const CloneMap& map) {
        auto& ref = *static_cast<Ref*>(self);
        if (ref._fix) ref._fix(ref, map);
    }
    static void FixTyped(Ref& ref, const CloneMap& map) {
        if (T* p = ref.get()) ref.Reset(map.Map(p));
    }

    TypedFix _fix = nullptr;
};

}  // namespace ob

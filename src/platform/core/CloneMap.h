// What Instantiate needs to keep a copy pointing at its own parts: the map from the objects of the
// copied hierarchy to their copies, and the list of reference members and listener lists that were
// built while the copy was made (CloneFixups). Those enter themselves from their own constructors,
// so a component needs no per-class remapping code for them.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"

namespace ob {

// Maps the objects of a copied hierarchy to their copies, for reference remapping.
class CloneMap {
public:
    void Add(const Object* from, Object* to) { _map[from] = to; }
    // The copy of `from`, or nullptr when it is not part of the copied hierarchy.
    Object* Find(const Object* from) const {
        auto it = _map.find(from);
        return it == _map.end() ? nullptr : it->second;
    }
    // The copy of `p` when it is inside the copied hierarchy, else `p` itself.
    template <class T>
    T* Map(T* p) const {
        if (!p) return p;
        Object* to = Find(static_cast<const Object*>(p));
        return to ? static_cast<T*>(to) : p;
    }
    template <class T>
    void Remap(T*& p) const {
        p = Map(p);
    }
    // A reference whose target is gone stays empty (its stale address is never looked at).
    template <class T>
    void Remap(WeakRef<T>& r) const {
        if (T* p = r.get()) r = Map(p);
    }

private:
    std::unordered_map<const Object*, Object*> _map;
};

// The members to fix once a copied hierarchy is complete. Only one collection is active at a
// time on a thread (Instantiate opens it around the copying); a member made while none is active
// costs one check of a thread-local pointer.
class CloneFixups {
public:
    using Fix = void (*)(void* self, const CloneMap& map);
    // References are fixed before listener lists, whose fixes may free listeners holding references.
    enum Phase { kReferences = 0, kListeners = 1 };

    CloneFixups() = default;
    CloneFixups(const CloneFixups&) = delete;
    CloneFixups& operator=(const CloneFixups&) = delete;

    static void Enter(void* self, Fix fix, Phase phase) {
        if (CloneFixups* c = t_active; c && !c->_applying) c->Insert(self, fix, phase);
    }
    static void Leave(void* self) {
        if (CloneFixups* c = t_active) c->Erase(self);
    }

    // Collects into `fixups` while alive; the previous collection (if any) comes back after.
    class Scope {
    public:
        explicit Scope(CloneFixups& fixups) : _previous(t_active) { t_active = &fixups; }
        ~Scope() { t_active = _previous; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CloneFixups* _previous;
    };

    // Runs every fix. Members freed by an earlier fix are skipped; nothing new enters meanwhile.
    void Apply(const CloneMap& map) {
        Scope scope(*this);
        _applying = true;
        for (int phase = kReferences; phase <= kListeners; ++phase) {
            for (size_t i = 0; i < _entries.size(); ++i) {
                const Entry e = _entries[i];
                if (e.fix && e.phase == phase) e.fix(e.self, map);
            }
        }
        _applying = false;
        _entries.clear();
        _index.clear();
    }
    size_t size() const { return _index.size(); }

private:
    struct Entry {
        void* self;
        Fix fix;
        Phase phase;
    };

    void Insert(void* self, Fix fix, Phase phase) {
        auto [it, fresh] = _index.try_emplace(self, _entries.size());
        if (fresh) _entries.push_back(Entry{self, fix, phase});
        else _entries[it->second] = Entry{self, fix, phase};
    }
    void Erase(void* self) {
        auto it = _index.find(self);
        if (it == _index.end()) return;
        _entries[it->second].fix = nullptr;
        _index.erase(it);
    }

    static inline thread_local CloneFixups* t_active = nullptr;
    std::vector<Entry> _entries;
    std::unordered_map<const void*, size_t> _index;
    bool _applying = false;
};

}  // namespace ob

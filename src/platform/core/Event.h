// Event<Args...>: a listener list. Listeners are added as functions (removed by the id that Add
// returns) or as an object and member function (removed by the same pair, like a delegate).
// The list may change while it is invoked: a listener added during an invoke is first called by
// the next invoke; a listener removed during an invoke is not called after its removal.
//
// A listener may have an owner, an engine Object (Add(owner, fn); a member-function listener of an
// Object is owned by that object): once the owner is destroyed the listener is skipped and dropped.
// When Instantiate copies a hierarchy, a copied list drops the function listeners owned by parts of
// the template (the copy's own Awake binds its own) and rebinds member-function listeners of such
// parts to their copies; listeners owned outside the copy or by no one are kept.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/CloneMap.h"
#include "platform/core/Object.h"

namespace ob {

using ListenerId = uint64_t;

template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& o) : _listeners(o._listeners), _nextId(o._nextId), _dead(o._dead) {
        if (_dead > 0) Compact();
        CloneFixups::Enter(this, &FixCopy, CloneFixups::kListeners);
    }
    Event& operator=(const Event& o) {
        if (this == &o) return *this;
        Clear();
        for (const auto& l : o._listeners)
            if (l.live) _listeners.push_back(l);
        _nextId = o._nextId;
        return *this;
    }
    ~Event() { CloneFixups::Leave(this); }

    ListenerId Add(Function fn) { return Insert(std::move(fn), nullptr, {}); }

    // A listener that lives only as long as `owner`.
    ListenerId Add(const Object* owner, Function fn) {
        const ListenerId id = Insert(std::move(fn), nullptr, {});
        if (owner) SetOwner(_listeners.back(), owner, nullptr);
        return id;
    }

    template <class C>
    ListenerId Add(C* object, void (C::*method)(Args...)) {
        const ListenerId id = Insert(Bind(object, method), object, MethodKey(method));
        if constexpr (std::is_base_of_v<Object, C>) SetOwner(_listeners.back(), object, &Rebind<C>);
        return id;
    }

    bool Remove(ListenerId id) {
        for (auto& l : _listeners) {
            if (l.id == id && l.live) return Kill(l);
        }
        return false;
    }

    // Removes the most recently added listener with this object and method, as a delegate removal does.
    template <class C>
    bool Remove(C* object, void (C::*method)(Args...)) {
        const Key key = MethodKey(method);
        for (auto it = _listeners.rbegin(); it != _listeners.rend(); ++it) {
            if (it->live && it->object == object && it->key == key) return Kill(*it);
        }
        return false;
    }

    void Clear() {
        // Compacting after each kill would erase under the walk and skip every other listener.
        ++_depth;
        for (auto& l : _listeners) Kill(l);
        if (--_depth == 0 && _dead > 0) Compact();
    }

    void Invoke(Args... args) {
        ++_depth;
        const size_t count = _listeners.size();
        for (size_t i = 0; i < count; ++i) {
            if (!_listeners[i].live) continue;
            if (!OwnerAlive(_listeners[i])) {
                Kill(_listeners[i]);
                continue;
            }
            // A deque keeps this element in place if the listener adds others while it runs; removals
            // during the walk only mark entries, which are dropped when the outermost invoke ends.
            _listeners[i].fn(args...);
        }
        if (--_depth == 0 && _dead > 0) Compact();
    }

    size_t Count() const {
        size_t n = 0;
        for (auto& l : _listeners) n += l.live && OwnerAlive(l) ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Key {
        unsigned char bytes[sizeof(void(Event::*)())] = {};
        bool operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    };
    struct Listener;
    using RebindFn = void (*)(Listener& l, Object* copy);
    struct Listener {
        ListenerId id;
        Function fn;
        const void* object;
        Key key;
        bool live;
        bool owned = false;
        const Object* owner = nullptr;  // compared only while `ownerAlive` says it exists
        std::weak_ptr<bool> ownerAlive;
        RebindFn rebind = nullptr;  // member-function listeners: bind the same method on a copy
    };

    template <class C>
    static Function Bind(C* object, void (C::*method)(Args...)) {
        return [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
    }
    template <class C>
    static void Rebind(Listener& l, Object* copy) {
        void (C::*method)(Args...) = nullptr;
        std::memcpy(&method, l.key.bytes, sizeof method);
        C* object = static_cast<C*>(copy);
        l.fn = Bind(object, method);
        l.object = object;
        SetOwner(l, copy, &Rebind<C>);
    }
    static void SetOwner(Listener& l, const Object* owner, RebindFn rebind) {
        l.owned = true;
        l.owner = owner;
        l.ownerAlive = owner->AliveToken();
        l.rebind = rebind;
    }
    static bool OwnerAlive(const Listener& l) {
        if (!l.owned) return true;
        auto alive = l.ownerAlive.lock();
        return alive && *alive;
    }

    // A list copied with a hierarchy: its listeners owned by the template's parts follow the copy.
    static void FixCopy(void* self, const CloneMap& map) {
        auto& e = *static_cast<Event*>(self);
        ++e._depth;  // kills only mark while we walk
        for (auto& l : e._listeners) {
            if (!l.live || !l.owned) continue;
            if (!OwnerAlive(l)) {
                e.Kill(l);
                continue;
            }
            Object* copy = map.Find(l.owner);
            if (!copy) continue;
            if (l.rebind) l.rebind(l, copy);
            else e.Kill(l);
        }
        if (--e._depth == 0 && e._dead > 0) e.Compact();
    }

    template <class M>
    static Key MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key::bytes));
        Key k;
        std::memcpy(k.bytes, &method, sizeof(M));
        return k;
    }

    ListenerId Insert(Function fn, const void* object, Key key) {
        const ListenerId id = ++_nextId;
        _listeners.push_back(Listener{id, std::move(fn), object, key, true});
        return id;
    }

    bool Kill(Listener& l) {
        if (!l.live) return false;
        l.live = false;
        ++_dead;
        if (_depth == 0) Compact();
        return true;
    }

    void Compact() {
        std::erase_if(_listeners, [](const Listener& l) { return !l.live; });
        _dead = 0;
    }

    std::deque<Listener> _listeners;
    ListenerId _nextId = 0;
    int _depth = 0;
    size_t _dead = 0;
};

}  // namespace ob

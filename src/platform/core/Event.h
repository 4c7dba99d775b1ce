// Event<Args...>: a listener list. Listeners are added as functions (removed by the id that Add
// returns) or as an object and member function (removed by the same pair, like a delegate).
// The list may change while it is invoked: a listener added during an invoke is first called by
// the next invoke; a listener removed during an invoke is not called after its removal.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <deque>
#include <utility>

namespace ob {

using ListenerId = uint64_t;

template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    ListenerId Add(Function fn) { return Insert(std::move(fn), nullptr, {}); }

    template <class C>
    ListenerId Add(C* object, void (C::*method)(Args...)) {
        return Insert([object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); },
                      object, MethodKey(method));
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
            // A deque keeps this element in place if the listener adds others while it runs; removals
            // during the walk only mark entries, which are dropped when the outermost invoke ends.
            _listeners[i].fn(args...);
        }
        if (--_depth == 0 && _dead > 0) Compact();
    }

    size_t Count() const {
        size_t n = 0;
        for (auto& l : _listeners) n += l.live ? 1 : 0;
        return n;
    }
    bool Empty() const { return Count() == 0; }

private:
    struct Key {
        unsigned char bytes[sizeof(void (Event::*)())] = {};
        bool operator==(const Key& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
    };
    struct Listener {
        ListenerId id;
        Function fn;
        const void* object;
        Key key;
        bool live;
    };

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

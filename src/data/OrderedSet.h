// A set that enumerates in insertion order: the stored hash sets are written in the order their
// elements were added, as the runtime that defined the save files does when nothing was removed.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace ob {

template <class T, class Hash = std::hash<T>>
class OrderedSet {
public:
    using const_iterator = typename std::vector<T>::const_iterator;

    OrderedSet() = default;
    OrderedSet(std::initializer_list<T> items) {
        for (const auto& item : items) insert(item);
    }

    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    bool contains(const T& v) const { return _index.count(v) != 0; }
    std::size_t count(const T& v) const { return _index.count(v); }
    const std::vector<T>& items() const { return _items; }

    // Returns false when the element was already there.
    bool insert(const T& v) {
        if (!_index.emplace(v, _items.size()).second) return false;
        _items.push_back(v);
        return true;
    }
    std::size_t erase(const T& v) {
        auto it = _index.find(v);
        if (it == _index.end()) return 0;
        const std::size_t at = it->second;
        _index.erase(it);
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < _items.size(); ++i) _index[_items[i]] = i;
        return 1;
    }
    void clear() {
        _items.clear();
        _index.clear();
    }

    // Same elements, whatever the order (a set's meaning).
    bool operator==(const OrderedSet& o) const {
        if (size() != o.size()) return false;
        for (const auto& v : _items)
            if (!o.contains(v)) return false;
        return true;
    }

private:
    std::vector<T> _items;
    std::unordered_map<T, std::size_t, Hash> _index;
};

}  // namespace ob

// A map that enumerates in insertion order, as the tables and the stored dictionaries need:
// "all rows" of a table come in file order, and a dictionary is written in the order it grew.
// Look-ups go through a hash index; erase is linear (rare in this game).
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ob {

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> items) {
        for (const auto& item : items) insert(item.first, item.second);
    }

    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }
    std::size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }
    void reserve(std::size_t n) {
        _items.reserve(n);
        _index.reserve(n);
    }
    void clear() {
        _items.clear();
        _index.clear();
    }

    iterator find(const K& key) {
        auto it = _index.find(key);
        return it == _index.end() ? _items.end() : _items.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    const_iterator find(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? _items.end() : _items.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    bool contains(const K& key) const { return _index.count(key) != 0; }
    std::size_t count(const K& key) const { return _index.count(key); }

    V& at(const K& key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedMap: key not found");
        return it->second;
    }
    const V& at(const K& key) const {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("OrderedMap: key not found");
        return it->second;
    }
    // Inserts a default value at the end when the key is new.
    V& operator[](const K& key) { return insert(key, V{}).first->second; }

    // Adds at the end; an existing key keeps its value and place (second = false).
    std::pair<iterator, bool> insert(const K& key, V value) {
        auto it = _index.find(key);
        if (it != _index.end()) return {_items.begin() + static_cast<std::ptrdiff_t>(it->second), false};
        _index.emplace(key, _items.size());
        _items.emplace_back(key, std::move(value));
        return {_items.end() - 1, true};
    }
    // Replaces the value of an existing key in place, or adds at the end.
    iterator insert_or_assign(const K& key, V value) {
        auto [it, added] = insert(key, V{});
        it->second = std::move(value);
        (void)added;
        return it;
    }

    std::size_t erase(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return 0;
        const std::size_t at = it->second;
        _index.erase(it);
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < _items.size(); ++i) _index[_items[i].first] = i;
        return 1;
    }

    bool operator==(const OrderedMap& o) const { return _items == o._items; }

private:
    std::vector<value_type> _items;
    std::unordered_map<K, std::size_t, Hash> _index;
};

}  // namespace ob

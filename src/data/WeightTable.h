// WeightTable<T>: items with integer weights, from which one is drawn with probability
// proportional to its weight. Used by every favoured random choice of the game (draw prizes,
// the character offered, decoration items, boss planets). Draws take their number from the
// shared generator (platform/core/Random.h), so a fixed seed repeats them.
// Items compare with operator==: texts by value; store records as pointers to compare by identity.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/Random.h"

namespace ob {

template <class T>
class WeightTable {
public:
    WeightTable() = default;

    void Add(const T& item, int32_t weight) {
        _targetList.push_back(item);
        _weightList.push_back(weight);
    }
    void Insert(int idx, const T& item, int32_t weight) {
        if (idx < 0 || static_cast<size_t>(idx) > _targetList.size())
            throw std::out_of_range("WeightTable::Insert: position out of range");
        _targetList.insert(_targetList.begin() + idx, item);
        _weightList.insert(_weightList.begin() + idx, weight);
    }
    // Removes the first entry equal to `item`; an item that is not there is the caller's error.
    void Remove(const T& item) {
        int idx = IndexOf(item);
        if (idx < 0) throw std::invalid_argument("WeightTable::Remove: item not in the table");
        RemoveAt(idx);
    }
    void RemoveAt(int count) {
        if (count < 0 || static_cast<size_t>(count) >= _targetList.size())
            throw std::out_of_range("WeightTable::RemoveAt: position out of range");
        _targetList.erase(_targetList.begin() + count);
        _weightList.erase(_weightList.begin() + count);
    }
    bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    void Clear() {
        _targetList.clear();
        _weightList.clear();
    }

    int Count() const { return static_cast<int>(_targetList.size()); }
    int32_t TotalWeight() const {
        int64_t sum = 0;
        for (int32_t w : _weightList) sum += w;
        return static_cast<int32_t>(sum);
    }
    // Copies of both lists in table order; later changes of the table do not show in them.
    std::pair<std::vector<T>, std::vector<int32_t>> TableData() const { return {_targetList, _weightList}; }

    // The entry that the roll r (0 <= r < TotalWeight) falls on, or -1 when none does.
    int SearchIndex(int32_t r) const {
        int64_t s = 0;
        const int64_t total = TotalWeight();
        for (size_t i = 0; i < _weightList.size(); ++i) {
            const int64_t upper = i + 1 == _weightList.size() ? total : s + _weightList[i];
            if (s <= r && r < upper) return static_cast<int>(i);
            s += _weightList[i];
        }
        return -1;
    }

    // Draws an item and leaves the table as it is; an empty table gives T{}.
    T RandomPeek() const {
        if (_targetList.empty()) return T{};
        return _targetList[static_cast<size_t>(DrawIndex())];
    }
    // Draws an item and removes the first entry equal to it (which, with repeated items, may be
    // an earlier entry than the one drawn, with that entry's weight). An empty table gives T{}.
    T RandomPop() {
        if (_targetList.empty()) return T{};
        T item = _targetList[static_cast<size_t>(DrawIndex())];
        Remove(item);
        return item;
    }

private:
    int IndexOf(const T& item) const {
        for (size_t i = 0; i < _targetList.size(); ++i)
            if (_targetList[i] == item) return static_cast<int>(i);
        return -1;
    }
    int DrawIndex() const {
        const int32_t total = TotalWeight();
        const int32_t r = total > 0 ? Random::Range(0, total) : 0;
        const int idx = SearchIndex(r);
        // Only weights of zero (or below) lead here: such a table has nothing that can be drawn.
        if (idx < 0) throw std::logic_error("WeightTable: no entry has a positive weight");
        return idx;
    }

    std::vector<T> _targetList;
    std::vector<int32_t> _weightList;
};

}  // namespace ob

// The buffs of the placed decoration items (and of a completed set), collected for one timed
// round: every contribution per buff type in the order added, and their totals.
#pragma once

#include <vector>

#include "data/BuffType.h"
#include "data/OrderedMap.h"

namespace ob {

struct BuffTypeHash {
    std::size_t operator()(BuffType t) const { return static_cast<std::size_t>(t); }
};

class ItemBuffArgs {
public:
    using BuffMap = OrderedMap<BuffType, float, BuffTypeHash>;

    void Add(BuffType key, float value) { _buffData[key].push_back(value); }

    // Per type present, in the order its first value came: the values added one by one in
    // 32-bit floating point, starting from 0.
    BuffMap BuffData() const {
        BuffMap totals;
        for (const auto& [type, values] : _buffData) {
            float total = 0.0f;
            for (float v : values) total += v;
            totals.insert(type, total);
        }
        return totals;
    }

    // The total of one type, or 0 when nothing was added for it.
    float Total(BuffType type) const {
        auto it = _buffData.find(type);
        if (it == _buffData.end()) return 0.0f;
        float total = 0.0f;
        for (float v : it->second) total += v;
        return total;
    }
    bool Has(BuffType type) const { return _buffData.contains(type); }

private:
    OrderedMap<BuffType, std::vector<float>, BuffTypeHash> _buffData;
};

}  // namespace ob

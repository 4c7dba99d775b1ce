/*
 * Draws an entry by rolling a number and walking the running sum of the percentages; the key draw
 * strips off the keys, has an index drawn and maps it back.
 */
#include "data/RandomTable.h"

#include <stdexcept>

#include "platform/core/Random.h"

namespace ob {

// With {10, 30, 60}, roll 9 gives 0, rolls 10 to 39 give 1 and 40 upwards gives 2.
int RandomTable::IndexForRoll(const std::vector<float>& percentages, float b) {
    if (percentages.empty()) throw std::invalid_argument("RandomTable: empty table");
    const int n = static_cast<int>(percentages.size());
    if (percentages[0] > b) return 0;
    float s = percentages[0];
    // Stops before the last entry, which is the fallback below; with one or two entries the loop
    // does not run.
    for (int i = 1; i <= n - 2; ++i) {
        if (s <= b && b < s + percentages[static_cast<size_t>(i)]) return i;
        s += percentages[static_cast<size_t>(i)];
    }
    return n - 1;
}

int RandomTable::GetRandomIndexInTable(const std::vector<float>& randomTable) {
    if (randomTable.empty()) throw std::invalid_argument("RandomTable: empty table");
    return IndexForRoll(randomTable, static_cast<float>(Random::Range(0, 100)));
}

std::string RandomTable::GetRandomKeyInTable(const std::vector<std::pair<std::string, float>>& randomTable) {
    if (randomTable.empty()) throw std::invalid_argument("RandomTable: empty table");
    std::vector<float> percentages;
    percentages.reserve(randomTable.size());
    for (const auto& entry : randomTable) percentages.push_back(entry.second);
    return randomTable[static_cast<size_t>(GetRandomIndexInTable(percentages))].first;
}

}  // namespace ob

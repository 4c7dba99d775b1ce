// RandomTable: one-call draws over percentages (0-100). The last entry takes whatever the
// earlier ones leave up to 100, whatever its own percentage. Rolls come from the shared
// generator (platform/core/Random.h).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ob {

class RandomTable {
public:
    // Keys with their percentages, in the table's own order. An empty table is an error.
    static std::string GetRandomKeyInTable(const std::vector<std::pair<std::string, float>>& randomTable);
    static int GetRandomIndexInTable(const std::vector<float>& randomTable);

    // The position that the roll b (a whole number 0-99 as a float) selects.
    static int IndexForRoll(const std::vector<float>& percentages, float b);
};

}  // namespace ob

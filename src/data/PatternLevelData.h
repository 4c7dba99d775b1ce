// One row of the "PatternLevelData" table: the block counts of a stage's ten cycles for a range
// of stages. A "Max" of -1 leaves the range open upwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/CellReader.h"
#include "data/DataForm.h"

namespace ob {

class PatternLevelData : public DataForm {
public:
    PatternLevelData() = default;
    explicit PatternLevelData(const CellReader& row);

    bool IsMatchedStage(int stageNum) const {
        if (max == -1) return stageNum >= min;
        return stageNum >= min && stageNum <= max;
    }

    std::string number;
    int32_t min = 0;
    int32_t max = 0;
    std::vector<int32_t> patternList;
};

}  // namespace ob

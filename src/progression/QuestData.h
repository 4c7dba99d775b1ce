// One row of the "QuestData" table: a daily quest (cycle 'D') or an achievement tier ('O'),
// its target key, goal, reward and title code. A reward type other than "Gold" or "Token"
// leaves Character, and such a quest pays nothing.
#pragma once

#include <cstdint>
#include <string>

#include "data/CellReader.h"
#include "data/DataForm.h"
#include "data/ItemType.h"

namespace ob {

class QuestData : public DataForm {
public:
    QuestData() = default;
    explicit QuestData(const CellReader& row);

    bool IsDaily() const { return cycle == 'D'; }
    std::string ToString() const;

    std::string number;
    std::string target;
    int32_t count = 0;
    char cycle = '\0';
    int32_t reward = 0;
    ItemType rewardType = ItemType::Character;
    std::string localizeCode;
};

}  // namespace ob

/*
 * Builds a quest from one table row and formats it as a tab-separated line of text.
 */
#include "progression/QuestData.h"

namespace ob {

QuestData::QuestData(const CellReader& row)
    : number(row.Text("Number")),
      target(row.Text("Target")),
      count(row.Int("Count")),
      reward(row.Int("Reward")),
      localizeCode(row.Text("LocalizeCode")) {
    const std::string& cycleCell = row.Cell("Cycle");
    // Checked before the first character is read. Only that character counts, so "Daily" works as
    // 'D'; any other letter loads but appears in neither quest list.
    if (cycleCell.empty()) throw TableError("", "", "Cycle", "empty cycle (expected D or O)");
    cycle = cycleCell[0];
    const std::string& type = row.Cell("Rewardtype");
    if (type == "Gold") rewardType = ItemType::Gold;
    else if (type == "Token") rewardType = ItemType::Token;
}

std::string QuestData::ToString() const {
    return "idx : " + number + "\ttarget : " + target + "\tcount : " + std::to_string(count) +
           "\tcycle : " + std::string(1, cycle) + "\treward : " + std::to_string(reward);
}

}  // namespace ob

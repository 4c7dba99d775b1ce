/*
 * Adds the "quests" and "achievements" sections by asking QuestController for its lists and
 * working out from progress and goal what could be claimed now. Without a controller neither key
 * is written.
 */
#include "app/QuestsDump.h"

#include "progression/QuestController.h"

namespace ob {

void DumpQuests(nlohmann::json& j) {
    if (!QuestController::Exists()) return;
    QuestController* quests = QuestController::Instance();
    nlohmann::json daily = nlohmann::json::array();
    for (const QuestData* q : quests->GetQuestList()) {
        const int progress = quests->GetDailyProgress(QuestController::GetQuestType(q->target));
        const bool claimed = quests->IsTodayClear(q->number);
        daily.push_back({{"number", q->number},
                         {"target", q->target},
                         {"goal", q->count},
                         {"progress", progress},
                         {"claimable", !claimed && progress >= q->count},
                         {"claimed", claimed}});
    }
    j["quests"] = std::move(daily);
    nlohmann::json chains = nlohmann::json::array();
    for (const auto& [key, tiers] : quests->GetAchieveList()) {
        // An empty chain has no front tier to read, so it is skipped. Otherwise only the first
        // tier stands for the chain.
        if (tiers.empty()) continue;
        const QuestData* shown = tiers.front();
        const int progress = QuestController::GetAchieveProgress(QuestController::GetAchieveType(key));
        chains.push_back({{"target", key},
                          {"tier", shown->number},
                          {"goal", shown->count},
                          {"progress", progress},
                          {"claimable", progress >= shown->count}});
    }
    j["achievements"] = std::move(chains);
}

}  // namespace ob

// The quest section of the automation mode's state dump: today's quests and the achievement chains.
#pragma once

#include <nlohmann/json.hpp>

namespace ob {

void DumpQuests(nlohmann::json& j);

}  // namespace ob

// The decoration's part of --dump-state: owned items, placed items by location, the complete
// set, the buffs in force (what the next round takes), and the "new" marks of decoration items.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace ob {

void DumpDecoration(nlohmann::json& j);

}  // namespace ob

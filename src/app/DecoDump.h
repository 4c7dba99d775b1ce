// The decoration's part of --dump-state: owned items, placed items by location, the complete
// set, the buffs in force (what the next round takes), the "new" marks of decoration items, and
// the album's collected count.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace ob {

void DumpDecoration(nlohmann::json& j);

}  // namespace ob

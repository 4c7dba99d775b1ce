// The characters' part of --dump-state: owned characters, the "new" marks, the chosen one, the
// held extra draw pick, and the character draw's current (or last) prize table and picks.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace ob {

void DumpCharacters(nlohmann::json& j);

}  // namespace ob

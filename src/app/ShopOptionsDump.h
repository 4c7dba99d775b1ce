// The --dump-state section of the shop's video offer and of the options.
#pragma once

#include <nlohmann/json.hpp>

namespace ob {

// "shopVideo": videos left today and whole seconds until the next may be watched (0: open now);
// "options": the volumes (0..100), the language code (23 Korean, else English) and vibration.
void DumpShopAndOptions(nlohmann::json& j);

}  // namespace ob

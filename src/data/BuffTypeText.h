// The "Buff" cell of the decoration tables as a BuffType; an unknown text counts as Gold.
#pragma once

#include <string>

#include "data/BuffType.h"

namespace ob {

inline BuffType BuffTypeFromText(const std::string& cell) {
    if (cell == "Point") return BuffType::Point;
    if (cell == "Timedown") return BuffType::Timedown;
    if (cell == "Timeup") return BuffType::Timeup;
    return BuffType::Gold;
}

}  // namespace ob

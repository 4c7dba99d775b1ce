// What a reward, a shop row or a drawn prize gives. Stored and compared as integers.
#pragma once

namespace ob {

enum class ItemType : int { Character = 0, Token = 1, DecoItem = 2, Gold = 3 };

}  // namespace ob

// What an achievement chain measures (its "Target" key), each read from a lifetime value.
#pragma once

namespace ob {

enum class AchieveType : int { Perfect = 0, Score = 1, Planet = 2, Break = 3, Play = 4, Money = 5, Lotto = 6 };

}  // namespace ob

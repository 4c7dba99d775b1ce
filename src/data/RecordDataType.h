// Which lifetime counter of the player's record a DataController::RecordPlayerData call changes.
// The values 2 and 5 are not used.
#pragma once

namespace ob {

enum class RecordDataType : int {
    EarnGold = 0,
    UseGold = 1,
    EarnToken = 3,
    UseToken = 4,
    PlanetBreak = 6,
    PlanetFail = 7,
    PlayCount = 8,
    GachaCount = 9,
    MaximumScore = 10,
    MaxCombo = 11,
};

}  // namespace ob

// What a daily quest measures (its "Target" key), each read from one counter of today's record.
#pragma once

namespace ob {

enum class QuestType : int {
    Quest = 0,
    Perfect = 1,
    Score = 2,
    Ad = 3,
    Break = 4,
    Play = 5,
    Money = 6,
    Success = 7,
    Fail = 8
};

}  // namespace ob

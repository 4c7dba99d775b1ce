// The comparison QuestController::CheckValueQuery applies to quest goals.
#pragma once

namespace ob {

enum class SelectType : int {
    Equal = 0,
    NotEqual = 1,
    Greater = 2,
    Less = 3,
    GreaterEqual = 4,
    LessEqual = 5,
    All = 6
};

}  // namespace ob

/*
 * Finds states and parameters by exact name with a linear scan that returns the index of the first
 * match, or -1 when there is none.
 */
#include "platform/anim/RuntimeAnimatorController.h"

namespace ob {

int RuntimeAnimatorController::FindState(const std::string& stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int RuntimeAnimatorController::FindParameter(const std::string& parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

}  // namespace ob

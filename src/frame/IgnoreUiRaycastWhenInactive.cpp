/*
 * Answers from the object's active state alone; the touched point plays no part.
 */
#include "frame/IgnoreUiRaycastWhenInactive.h"

#include "platform/core/GameObject.h"

namespace ob {

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(Vec2) { return gameObject()->activeInHierarchy(); }

}  // namespace ob

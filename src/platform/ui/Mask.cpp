/*
 * Accepts a touch inside the object's rectangle, or anywhere without a RectTransform.
 */
#include "platform/ui/Mask.h"

#include "platform/ui/RectTransform.h"

namespace ob {

bool Mask::IsRaycastLocationValid(Vec2 screenPoint) {
    RectTransform* rt = GetComponent<RectTransform>();
    return !rt || rt->ContainsScreenPoint(screenPoint);
}

}  // namespace ob

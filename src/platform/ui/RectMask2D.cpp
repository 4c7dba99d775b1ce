/*
 * Lets touches through inside the object's rectangle, or everywhere when it has no RectTransform.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/ui/RectTransform.h"

namespace ob {

bool RectMask2D::IsRaycastLocationValid(Vec2 screenPoint) {
    RectTransform* rt = GetComponent<RectTransform>();
    return !rt || rt->ContainsScreenPoint(screenPoint);
}

}  // namespace ob

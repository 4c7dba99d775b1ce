/*
 * Returns a list to its start, stopping leftover motion before the content is moved.
 */
#include "frame/CustomScrollView.h"

namespace ob {

void CustomScrollView::ResetScroll() {
    if (ScrollRect* s = scrollRect.get()) s->StopMovement();
    if (RectTransform* c = content.get()) c->transform().localPosition = Vec3{0, 0, 0};
}

}  // namespace ob

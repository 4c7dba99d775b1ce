#include "frame/CustomScrollView.h"

namespace ob {

void CustomScrollView::RemapReferences(const CloneMap& map) {
    map.Remap(scrollRect);
    map.Remap(content);
}

void CustomScrollView::ResetScroll() {
    if (ScrollRect* s = scrollRect.get()) s->StopMovement();
    if (RectTransform* c = content.get()) c->transform().localPosition = Vec3{0, 0, 0};
}

}  // namespace ob

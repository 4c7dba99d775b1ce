/*
 * Decides whether a control may react by asking the active groups from its own object upward.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"

namespace ob {

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (const GameObject* o = object; o; o = o->parent()) {
        const CanvasGroup* g = o->GetComponent<CanvasGroup>();
        if (!g || !g->isActiveAndEnabled()) continue;
        // Tested before ignoreParentGroups, so a group that ignores its parents can still block by
        // itself.
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) return true;
    }
    return true;
}

}  // namespace ob

// CanvasGroup: fades a whole subtree (alpha multiplies every graphic below) and can make it
// non-interactable (its controls ignore touches) or transparent to touches (`blocksRaycasts`
// false: touches fall through to what is under it).
#pragma once

#include "platform/core/Component.h"

namespace ob {

class CanvasGroup : public Copyable<CanvasGroup> {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether controls on `object` may react, as the groups above it decide.
    static bool AllowsInteraction(const class GameObject* object);
    std::string TypeName() const override { return "CanvasGroup"; }
};

}  // namespace ob

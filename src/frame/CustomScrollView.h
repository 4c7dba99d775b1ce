// CustomScrollView: the plain scroll view that the pooled list views (quests, achievements,
// decorations, collection, shop, matching log) derive from: a scroll rectangle and the content
// object that holds the entries.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

namespace ob {

class CustomScrollView : public Copyable<CustomScrollView> {
public:
    Ref<ScrollRect> scrollRect;
    Ref<RectTransform> content;

    // Stops the motion and puts the content back at its origin.
    void ResetScroll();

    std::string TypeName() const override { return "CustomScrollView"; }
};

}  // namespace ob
